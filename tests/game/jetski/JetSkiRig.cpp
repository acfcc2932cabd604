/*
 * Builds a small one-level scene in code around a single player jet ski and drives it frame by
 * frame for the tests. The constructor registers the game modules, starts recording analytics
 * event names, loads the scene through build and runs one frame, so a test begins after start-up.
 * build creates the shared objects first and then wires the jet ski, the level and an optional
 * computer rider to them. Tests then move time on with frames or runFor, reset the pose with
 * place, and deliver contacts by hand through hit and splash. failures picks the reasons for a
 * failed level out of the recorded events.
 */
#include "game/jetski/JetSkiRig.h"

#include "app/GameComposition.h"
#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "ui/ingame/UIController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wf::test {

namespace {

// The level number is part of the prefix, so only failures of level 1, the one level this rig
// builds, are picked up.
constexpr std::string_view kFailurePrefix = "Level Failed : 1 => Reason : ";

// The minimum and maximum start equal, so the emission is a single known value until the game
// changes it.
ParticleSpray& spray(Scene& s, SceneNode& parent, const char* name, bool emitting)
{
    auto& p = s.createNode(name, &parent).addComponent<ParticleSpray>();
    p.setEmitting(emitting);
    p.setMinEmission(JetSkiController::kIdleEmission);
    p.setMaxEmission(JetSkiController::kIdleEmission);
    return p;
}

/// A jet ski as the prefab builds it: body on the root, hull collider below the root.
JetSkiController& jetSki(Scene& s, SceneNode& root, const RigSetup& setup)
{
    // Used for the player and the computer rider alike. It sets only what both need; the caller
    // adds the game controller and, for the player, the sounds and sprays of a crash or splash.
    auto& body = root.addComponent<RigidBody>();
    body.setMass(setup.mass);
    body.setUseGravity(setup.gravity);
    auto& ski = root.addComponent<JetSkiController>();
    ski.rb = body;
    ski._cacheTransform = root;
    ski.MeshBody = s.createNode("MeshBody", &root);
    auto& hull = s.createNode("Hull", &root).addComponent<BoxCollider>();
    hull.setSize({1.2f, 0.6f, 3.0f});
    // With a height of 0.6 the box reaches from 0.6 m below the root up to the root itself.
    hull.setCenter({0.0f, -0.3f, 0.0f});
    ski.engineSound = s.createNode("EngineSound", &root).addComponent<SoundSource>();
    ski.particleEngine = spray(s, root, "Wake", true);
    return ski;
}

} // namespace

JetSkiRig::JetSkiRig(RigSetup setup) : engine(EngineOptions{true, 5, setup.autopilot})
{
    registerGameModules(engine.registry());
    AudioClips::shared().add(AudioClip{"Splash", 0.8f, {}});
    // Observing starts before the scene loads, so events sent during loading are recorded too.
    engine.analytics().addObserver([this](const AnalyticsEvent& e) { events.emplace_back(e.name); });
    // The setup is copied into the builder, but the rig is held by its address, so the rig must
    // stay where it is for as long as the builder may run.
    engine.setSceneBuilder(1, "jetski", [this, setup](Scene& s) {
        build(s, setup);
        return true;
    });
    EXPECT_TRUE(engine.loadSceneNow(1));
    frames(1);
}

void JetSkiRig::build(Scene& s, const RigSetup& setup)
{
    SceneNode& manager = s.createNode("GameManager");
    // The controller comes first because the panels, the jet skis and the level all take a
    // reference to it.
    gc = &manager.addComponent<GameController>();

    SceneNode& ui = s.createNode("UI");
    auto& panels = ui.addComponent<UIController>();
    panels.gm = *gc;
    healthBar = &s.createNode("Health", &ui).addComponent<ImageWidget>();
    panels.healthFiller = *healthBar;
    flipButton = &s.createNode("FlipButton", &ui);
    flipButton->setActive(false);
    panels.BF_button = *flipButton;
    gc->uic = panels;

    SceneNode& cameras = s.createNode("Cameras");
    chase = &s.createNode("Chase", &cameras).addComponent<AutoFollowCamera>();
    sideCam = &s.createNode("Side", &cameras).addComponent<LookAtTarget>();
    gc->PlayerCamera = *chase;
    gc->SideCam = *sideCam;
    gc->forceDirection = s.createNode("ForceDirection");
    gc->stuntParent = s.createNode("StuntParent");

    SceneNode& waterNode = s.createNode("Water");
    waterNode.setTag(std::string(JetSkiController::kWaterTag));
    // The trigger volume lies 100 m down, far below the heights the tests ride at. Its contact is
    // delivered by splash() when a test wants one.
    waterNode.setPosition({0.0f, -100.0f, 0.0f});
    auto& volume = waterNode.addComponent<BoxCollider>();
    volume.setTrigger(true);
    water = &volume;
    gc->waterOcean = waterNode;

    barrel = &s.createNode("Barrel");
    barrel->setTag(std::string(JetSkiController::kExplosionTag));
    barrel->setPosition({50.0f, 0.0f, 50.0f});
    barrel->addComponent<CapsuleCollider>();

    SceneNode& boats = s.createNode("JetSkis");
    root = &s.createNode("JetSki", &boats);
    // Switched off before its components are added and wired. build doesn't switch it on again, so
    // that is left to the game's own start-up.
    root->setActive(false);
    ski = &jetSki(s, *root, setup);
    body = ski->rb.get();
    mesh = ski->MeshBody.get();
    ski->gc = *gc;
    ski->camWork = *sideCam;
    ski->isRealistic = setup.realistic;
    ski->hasStuntFeature = setup.stuntFeature;
    engineSound = ski->engineSound.get();
    wake = ski->particleEngine.get();
    splashSound = &s.createNode("Splash", root).addComponent<SoundSource>();
    splashSound->setClip("Splash");
    ski->waterSplash = *splashSound;
    splashSpray = &spray(s, *root, "SplashSpray", false);
    ski->waterHitSplash = *splashSpray;
    sparks = &spray(s, *root, "Sparks", false);
    ski->collisionSparkle = *sparks;
    smoke = &spray(s, *root, "Smoke", false);
    ski->smokeParticle = *smoke;
    explosion = &s.createNode("Explosion", root);
    explosion->setActive(false);
    ski->Explosion = *explosion;
    gc->PlayerBoats.emplace_back(*root);

    SceneNode& levels = s.createNode("Levels");
    SceneNode& levelNode = s.createNode("Level1", &levels);
    levelNode.setActive(false);
    level = &levelNode.addComponent<LevelManager>();
    level->gc = *gc;
    // Well above the two flips that the flip tests count at most, so they don't reach the total.
    level->stuntTotal = 10;
    level->TotalCheckPoint = 1;
    level->checkPointTask = {"Go", "Done"};
    SceneNode& spawn = s.createNode("Spawn", &levelNode);
    spawn.setPosition({0.0f, 0.2f, 0.0f});
    spawn.setRotation(eulerToQuat({0.0f, setup.spawnYaw, 0.0f}));
    level->SpawnPosition = spawn;
    checkpoint = &s.createNode("CheckPoint_1", &levelNode);
    // Straight ahead of a spawn with no yaw, so the bearing to it starts at 0.
    checkpoint->setPosition({0.0f, 0.0f, 40.0f});
    gc->Levels.emplace_back(*level);

    if (setup.rider) {
        // The rider belongs to the level node and stands 20 m to the side of the player. No
        // waypoint is set here; the tests choose one.
        SceneNode& riderNode = s.createNode("Rider", &levelNode);
        riderNode.setPosition({20.0f, 0.2f, 0.0f});
        rider = &jetSki(s, riderNode, setup);
        rider->gc = *gc;
        rider->isAI = true;
    }
}

void JetSkiRig::frames(int count)
{
    for (int i = 0; i < count; ++i) engine.frame(kFrame);
}

// Rounds to the nearest whole frame, so the time really run can differ from the request by up to
// half a frame.
void JetSkiRig::runFor(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

void JetSkiRig::place(Vec3 position, Vec3 euler)
{
    root->setPositionAndRotation(position, eulerToQuat(euler));
    // Without clearing both velocities, motion from before the move would carry on at the new
    // place.
    body->setVelocity(Vec3{0.0f});
    body->setAngularVelocity(Vec3{0.0f});
}

Collision JetSkiRig::hit(std::string_view tag, SceneNode* other, Vec3 point) const
{
    Collision c;
    c.tag = std::string(tag);
    c.node = other;
    c.addContact(ContactPoint{point, {0.0f, 1.0f, 0.0f}, 0.0f});
    return c;
}

void JetSkiRig::splash() { ski->onTriggerEnter(*water); }

std::vector<std::string> JetSkiRig::failures() const
{
    std::vector<std::string> out;
    for (const std::string& e : events) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. What follows the prefix is the reason.
        if (e.rfind(kFailurePrefix, 0) == 0) out.push_back(e.substr(kFailurePrefix.size()));
    }
    return out;
}

float signedAngle(float degrees)
{
    // fmod keeps the sign, so the value is between -360 and 360 and one shift is enough: 350
    // becomes -10 and -190 becomes 170. The result lies above -180 and up to 180, so -180 itself
    // comes back as 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

} // namespace wf::test
