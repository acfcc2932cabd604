// Start-up, the per-frame step, the engine stop and a computer rider's steering. Handling on
// the water is in JetSkiHandling.cpp, contacts in JetSkiContacts.cpp, flips in JetSkiFlips.cpp.

#include "game/jetski/JetSkiController.h"

#include "game/camera/LookAtTarget.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/RadialBlur.h"
#include "platform/core/Random.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/TintedSprite.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ButtonWidget.h"
#include "ui/ingame/UIController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstring>

namespace wf {

namespace {

/// a + (b - a) × (3u² - 2u³), u = t clamped to 0..1.
float smoothStep(float a, float b, float t)
{
    const float u = clamp01(t);
    return a + (b - a) * (u * u * (3.0f - 2.0f * u));
}

/// `current` blended by `t` toward the tilt `aim` (a pitch and roll, no heading) at the heading
/// whose turn is `heading` (yawTurn). The heading itself is never blended: only the yaw torque
/// on the water turns the jet ski.
Quat blendTilt(Quat current, Quat heading, Quat aim, float t)
{
    return heading * tiltTurn(lerpRotation(glm::conjugate(heading) * current, aim, t));
}

constexpr float kComputerThrottle = 0.8f;
constexpr float kSteerGain = 3.0f;
constexpr float kRampPitch = -30.0f;
constexpr float kThrottlePitch = -10.0f;
constexpr float kLeanPerTurnRate = -15.0f;
constexpr float kRampBlend = 6.0f;
constexpr float kWaterBlend = 5.0f;
constexpr float kAirPitchTorque = 500.0f;
constexpr float kAirMaxAngularSpeed = 6.0f;
constexpr float kWaypointScatter = 3.0f;
/// The autopilot's landing attitude (degrees, nose down positive) and how hard it works toward
/// it: input per degree off, and per rad/s of pitch rate.
constexpr float kLandingPitch = 5.0f;
constexpr float kPitchGain = 1.0f / 20.0f;
constexpr float kPitchDamping = 0.4f;

// Refused at load beyond these: a jet ski driven by 1e20 flies off to infinity.
constexpr FieldRange kThrust{0.0, 1e6};
constexpr FieldRange kTopSpeed{0.0, 1e3};
constexpr FieldRange kTurnRate{0.0, 100.0};
constexpr FieldRange kResponse{0.0, 1e3};

} // namespace

void JetSkiController::describe(TypeBuilder<JetSkiController>& t)
{
    t.field("rb", &JetSkiController::rb)
        .field("MeshBody", &JetSkiController::MeshBody)
        .field("_cacheTransform", &JetSkiController::_cacheTransform)
        .field("camWork", &JetSkiController::camWork)
        .field("isRealistic", &JetSkiController::isRealistic)
        .field("MaxHealth", &JetSkiController::MaxHealth)
        .field("currentHealth", &JetSkiController::currentHealth)
        .field("thrust", &JetSkiController::thrust, kThrust)
        .field("topSpeed", &JetSkiController::topSpeed, kTopSpeed)
        .field("currentVelocity", &JetSkiController::currentVelocity)
        .field("Accelerate", &JetSkiController::Accelerate)
        .field("inAir", &JetSkiController::inAir)
        .field("inStunt", &JetSkiController::inStunt)
        .field("hasStuntFeature", &JetSkiController::hasStuntFeature)
        .field("engineSound", &JetSkiController::engineSound)
        .field("waterSplash", &JetSkiController::waterSplash)
        .field("waterHitSplash", &JetSkiController::waterHitSplash)
        .field("particleEngine", &JetSkiController::particleEngine)
        .field("waterDrops", &JetSkiController::waterDrops)
        .field("collisionSparkle", &JetSkiController::collisionSparkle)
        .field("smokeParticle", &JetSkiController::smokeParticle)
        .field("Explosion", &JetSkiController::Explosion)
        .field("moveVertical", &JetSkiController::moveVertical)
        .field("moveHorizontal", &JetSkiController::moveHorizontal)
        .field("startingAngle", &JetSkiController::startingAngle)
        .field("targetAngle", &JetSkiController::targetAngle)
        .field("isRamp", &JetSkiController::isRamp)
        .field("gc", &JetSkiController::gc)
        .field("joystick_LR", &JetSkiController::joystick_LR)
        .field("joystick_FB", &JetSkiController::joystick_FB)
        .field("isAI", &JetSkiController::isAI)
        .field("AI_Steer", &JetSkiController::AI_Steer)
        .field("Waypoint", &JetSkiController::Waypoint)
        .field("relativeVector", &JetSkiController::relativeVector)
        .field("waypointOffset", &JetSkiController::waypointOffset)
        .field("turnRate", &JetSkiController::turnRate, kTurnRate)
        .field("turnResponse", &JetSkiController::turnResponse, kResponse)
        .field("grip", &JetSkiController::grip, kResponse)
        .operation("JetSkiStopEngine", &JetSkiController::JetSkiStopEngine)
        .operation("ApplySteer", &JetSkiController::ApplySteer)
        .operation("SelectWaypointOffset", &JetSkiController::SelectWaypointOffset)
        .operation("LeaveRamp", &JetSkiController::LeaveRamp)
        .operation("BackToDefaultCamera", &JetSkiController::BackToDefaultCamera)
        .operation("XFlipStunt", &JetSkiController::XFlipStunt)
        .operation("YFlipStunt", &JetSkiController::YFlipStunt)
        .operation("ZFlipStunt", &JetSkiController::ZFlipStunt)
        .operation("RotateX", &JetSkiController::RotateX)
        .operation("RotateY", &JetSkiController::RotateY)
        .operation("RotateZ", &JetSkiController::RotateZ)
        .operation("StuntSuccessful", &JetSkiController::StuntSuccessful);
}

// ---------------------------------------------------------------- start-up

void JetSkiController::onStart()
{
    Log& log = engine().log();
    if (!rb) {
        rb = node().getComponent<RigidBody>();
        log.writef("{}: no rb set; {}", node().path(), rb ? "using the body on its own node" : "it cannot ride");
    }
    if (!_cacheTransform) {
        _cacheTransform = node();
        log.writef("{}: no _cacheTransform set; its own node carries the hull's attitude", node().path());
    }

    currentHealth = MaxHealth;
    if (!isAI) ridingOptions_ = RidingOptions::read(engine().store());
    if (hasStuntFeature) {
        if (SceneNode* flip = gc && gc->uic ? gc->uic->BF_button.get() : nullptr) flip->setActive(true);
    }
    SceneNode* spawn = gc ? gc->SpawnPositon.get() : nullptr;
    startingAngle = (spawn ? *spawn : node()).heading();
    Waypoint = engine().find(kFirstWaypoint);
    holdHeading(headingTurn(node()));
    if (!isAI && engine().options().autopilot) autopilot_.survey(engine().activeScene(), node());
}

// ---------------------------------------------------------------- each frame

void JetSkiController::onFrame()
{
    RigidBody* body = rb.get();
    if (!body) return;
    const float dt = engine().time().deltaTime();

    // 1. Airborne: an absolute world height, not a height above the water.
    inAir = node().position().y >= kAirborneHeight;
    if (ParticleSpray* wake = particleEngine.get()) wake->setEnabled(!inAir);
    if (inAir && isRealistic) body->setConstraints(kAirConstraints);
    // Back on the water with the air's constraints still set (a splash-down while still above
    // the airborne height, or one forgiven on a ramp): free the yaw again, or it could never
    // turn.
    if (!inAir && isRealistic && body->constraints() == kAirConstraints) body->setConstraints(kWaterConstraints);

    readInput();
    currentVelocity = glm::length(body->velocity());
    applyThrottle(dt);
    holdAttitude(dt);
}

void JetSkiController::readInput()
{
    if (isAI) {
        ApplySteer();
        moveVertical = kComputerThrottle;
        moveHorizontal = AI_Steer;
        return;
    }
    if (engine().options().autopilot) {
        rideAutopilot();
    } else {
        const Input& input = engine().input();
        const RiderSticks sticks = applyRidingOptions(
            {input.axis(Input::Axis::Vertical), input.axis(Input::Axis::Horizontal)}, input.tilt(), ridingOptions_);
        moveVertical = sticks.vertical;
        moveHorizontal = sticks.horizontal;
    }
    if (SoundSource* sound = engineSound.get()) sound->setVolume(clamp01(0.5f * moveVertical));
    const float speed = rb ? glm::length(rb->velocity()) : 0.0f;
    const float full = topSpeed > 0.0f ? speed / topSpeed : 0.0f;
    RadialBlur::setStrength(full / 5.0f);
    if (TintedSprite* drops = waterDrops.get()) drops->setColor(1.0f, 1.0f, 1.0f, full);
}

void JetSkiController::rideAutopilot()
{
    // Full throttle for the waypoint, round what is in the way, with a stick's full lock.
    ApplySteer();
    // Once let go at the level's end, the bot no longer looks for a line at all.
    const SceneNode* waypoint = Waypoint.get();
    float steer = 0.0f;
    if (!autopilotReleased_) {
        steer = waypoint ? autopilot_.steer(node(), waypoint->position(), currentVelocity) : std::clamp(AI_Steer, -1.0f, 1.0f);
    }
    moveVertical = autopilotReleased_ ? 0.0f : 1.0f;
    moveHorizontal = steer;
    // In the air the horizontal input pitches a realistic jet ski: the bot uses it, as a
    // careful rider does, to bring the hull level for the landing.
    if (inAir && isRealistic && !isRamp && rb) {
        const RigidBody& body = *rb;
        const float pitch = deltaAngle(0.0f, pitchOf(body.rotation()));
        const float pitchRate = glm::dot(body.angularVelocity(), rightOf(body.rotation()));
        moveHorizontal = std::clamp((kLandingPitch - pitch) * kPitchGain - pitchRate * kPitchDamping, -1.0f, 1.0f);
    }
    if (autopilot_.flipNow(inAir, isRamp, inStunt) && hasStuntFeature && !autopilotReleased_) {
        // The flip button as a player presses it, through its scene binding.
        SceneNode* button = gc && gc->uic ? gc->uic->BF_button.get() : nullptr;
        if (ButtonWidget* flip = button ? button->getComponent<ButtonWidget>() : nullptr) flip->press();
    }
}

void JetSkiController::applyThrottle(float dt)
{
    RigidBody& body = *rb;
    if (moveVertical > 0.0f) {
        body.addForce(thrustDirection() * (thrust * dt));
        Accelerate = true;
        setWakeEmission(kFullEmission, 5.0f * dt);
        body.setDrag(kThrottleDrag);
    } else if (moveVertical < 0.0f) {
        // The level thrust direction reused as a direction of the body's own frame: straight
        // ahead at heading 0, sideways at 90, backward at 180.
        body.addRelativeForce(thrustDirection() * (thrust / 2.0f * dt));
    } else {
        Accelerate = false;
        setWakeEmission(kIdleEmission, 10.0f * dt);
        body.setDrag(kIdleDrag);
    }
}

void JetSkiController::holdAttitude(float dt)
{
    RigidBody& body = *rb;
    SceneNode* hull = _cacheTransform.get();
    const Quat heading = headingTurn(body.node());
    if (isRamp) {
        const Quat rampPitch = pitchTurn(kRampPitch);
        targetAngle = heading * rampPitch;
        if (hull) tiltHull(*hull, body.node(), blendTilt(hull->localRotation(), heading, rampPitch, kRampBlend * dt));
        return;
    }
    // The throttle's pitch, shared by the attitude aimed at and the hull's blend on the water.
    const Quat pitch = throttlePitch();
    targetAngle = pitch;
    if (inAir) {
        if (!isRealistic) return;
        body.setMaxAngularVelocity(kAirMaxAngularSpeed);
        body.addRelativeTorque({moveHorizontal * kAirPitchTorque * dt, 0.0f, 0.0f});
        return;
    }
    if (!hull) return;
    const float lean = kLeanPerTurnRate * body.angularVelocity().y;
    tiltHull(*hull, body.node(), blendTilt(hull->localRotation(), heading, pitch * rollTurn(lean), kWaterBlend * dt));
}

Quat JetSkiController::headingTurn(const SceneNode& body)
{
    const Quat now = body.rotation();
    if (!headingTurnKnown_ || std::memcmp(&now, &headingTurnOf_, sizeof(Quat)) != 0) {
        headingTurn_ = yawTurn(body.heading());
        headingTurnOf_ = now;
        headingTurnKnown_ = true;
    }
    return headingTurn_;
}

void JetSkiController::tiltHull(SceneNode& hull, const SceneNode& body, Quat attitude)
{
    hull.setLocalRotation(attitude);
    if (&hull == &body && headingTurnKnown_) headingTurnOf_ = hull.rotation();
}

Quat JetSkiController::throttlePitch()
{
    // By the bits: -0 turns by -0 degrees, which is not the identity's bits.
    if (!throttlePitchKnown_ || std::memcmp(&moveVertical, &throttlePitchOf_, sizeof(float)) != 0) {
        throttlePitch_ = pitchTurn(kThrottlePitch * moveVertical);
        throttlePitchOf_ = moveVertical;
        throttlePitchKnown_ = true;
    }
    return throttlePitch_;
}

void JetSkiController::setWakeEmission(float target, float t)
{
    ParticleSpray* wake = particleEngine.get();
    if (!wake) return;
    wake->setMinEmission(smoothStep(wake->minEmission(), target, t));
    wake->setMaxEmission(smoothStep(wake->maxEmission(), target, t));
}

Vec3 JetSkiController::thrustDirection()
{
    // The player's jet ski pushes along the gameplay controller's guide; a computer rider
    // along its own heading, which it holds the same way while airborne.
    if (isPlayersJetSki()) {
        if (const SceneNode* guide = gc->forceDirection.get()) return guide->forward();
    }
    if (pendingHeading_) holdHeading(*pendingHeading_);
    return ownThrust_;
}

void JetSkiController::holdHeading(Quat turn)
{
    ownThrust_ = forwardOf(turn);
    pendingHeading_.reset();
}

bool JetSkiController::isPlayersJetSki() const { return gc && gc->currentBoat.get() == &node(); }

// ---------------------------------------------------------------- engine stop

void JetSkiController::JetSkiStopEngine()
{
    moveVertical = 0.0f;
    moveHorizontal = 0.0f;
    if (engineSound) engineSound->setVolume(0.0f);
    Accelerate = false;
    if (particleEngine) {
        particleEngine->setMinEmission(kIdleEmission);
        particleEngine->setMaxEmission(kIdleEmission);
    }
    if (rb) rb->setDrag(kIdleDrag);
    if (!isAI && engine().options().autopilot) autopilotReleased_ = true;
    // Auto-throttle must not ride on past the level's end.
    ridingOptions_.autoThrottle = false;
}

// ---------------------------------------------------------------- computer riders

void JetSkiController::ApplySteer()
{
    const SceneNode* waypoint = Waypoint.get();
    if (!waypoint) {
        AI_Steer = 0.0f;
        if (!warnedNoWaypoint_) engine().log().writef("{}: no waypoint to steer for; riding straight on", node().path());
        warnedNoWaypoint_ = true;
        return;
    }
    warnedNoWaypoint_ = false;
    const SceneNode& hull = _cacheTransform ? *_cacheTransform : node();
    const Vec3 target = waypoint->position();
    const Vec3 aim{target.x, hull.position().y, target.z};
    const SceneNode& self = node();
    relativeVector = glm::conjugate(self.rotation()) * (aim - self.position());
    const float distance = glm::length(relativeVector);
    AI_Steer = distance > 1e-6f ? relativeVector.x / distance * kSteerGain : 0.0f;
}

void JetSkiController::SelectWaypointOffset()
{
    const SceneNode* waypoint = Waypoint.get();
    if (!waypoint) {
        engine().log().writef("{}: no waypoint to pick an aim point beside", node().path());
        return;
    }
    waypointOffset = waypoint->position();
    waypointOffset.x += engine().random().range(-kWaypointScatter, kWaypointScatter);
}

// ---------------------------------------------------------------- stunts

void JetSkiController::StuntSuccessful()
{
    LevelManager* level = gc ? gc->activeLevel() : nullptr;
    if (!level) {
        engine().log().writef("{}: a stunt was performed but there is no active level to credit", node().path());
        return;
    }
    level->StuntDone();
}

} // namespace wf
