/*
 * Builds a small gameplay scene in code and gives tests short ways to drive and inspect it. load()
 * hands the engine a builder for scene 1, loads it and runs one frame; build() creates the
 * manager, UI, cameras, water, riders and levels and links them to each other. The accessors look
 * nodes up by path or through the controller's current boat, so they work only after load(), while
 * store() has to come before it to affect what the scene reads. Log lines and analytics reports
 * are copied into vectors from construction on, and names() and logged() search those copies.
 */
#include "game/level/GameplaySceneFixture.h"

#include "app/GameComposition.h"
#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/Checkpoint.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/UIController.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace wf::test {

namespace {

// The node is switched on or off before the label is added, so the label joins a node already in
// its starting state.
TextLabel& addLabel(Scene& s, SceneNode& parent, const char* name, bool active = true)
{
    SceneNode& n = s.createNode(name, &parent);
    n.setActive(active);
    return n.addComponent<TextLabel>();
}

SceneNode& addPanel(Scene& s, SceneNode& parent, const char* name)
{
    SceneNode& n = s.createNode(name, &parent);
    n.addComponent<TweenPanel>();
    return n;
}

// The root carries the body and the controller, while the collider sits on a child "Hull". The tag
// goes on that child, since it is the hull's collider that enters triggers; playerHull() and
// rivalHull() find it by this name.
SceneNode& addRider(Scene& s, const std::string& name, const char* hullTag, bool isAI)
{
    SceneNode& root = s.createNode(name);
    auto& body = root.addComponent<RigidBody>();
    body.setUseGravity(false); // no water to float on here
    auto& rider = root.addComponent<JetSkiController>();
    rider.isAI = isAI;
    rider.rb = body;
    rider.engineSound = s.createNode("EngineSound", &root).addComponent<SoundSource>();
    rider.particleEngine = s.createNode("Wake", &root).addComponent<ParticleSpray>();
    SceneNode& hull = s.createNode("Hull", &root);
    hull.setTag(hullTag);
    hull.addComponent<BoxCollider>();
    return root;
}

} // namespace

GameplayScene::GameplayScene()
{
    registerGameModules(engine.registry());
    // Both callbacks hold this object's address, so the fixture must stay where it was built while
    // the engine can still call them. The line arrives as a view and is stored as a string of its
    // own.
    engine.log().setSink([this](std::string_view line) { logLines.emplace_back(line); });
    engine.analytics().addObserver([this](const AnalyticsEvent& e) {
        // The fields are copied into strings, so a test can read the report long after the event
        // itself is gone.
        events.push_back({e.sink, std::string(e.name), std::string(e.parameterName), std::string(e.parameterValue)});
    });
}

void GameplayScene::store(std::string_view key, int value) { engine.store().setInt(key, value); }

void GameplayScene::load(std::vector<LevelData> levels)
{
    // The builder captures the levels by value because the engine keeps it beyond this call; a
    // reference would dangle once load() returns.
    engine.setSceneBuilder(1, "Gameplay", [this, levels](Scene& s) {
        build(s, levels);
        return true;
    });
    // A failure here returns from load() only. The calling test carries on, and its first node
    // lookup then stops it.
    ASSERT_TRUE(engine.loadSceneNow(1));
    engine.frame(1.0f / 60.0f); // first-frame setups
}

void GameplayScene::build(Scene& s, const std::vector<LevelData>& levels)
{
    SceneNode& manager = s.createNode("GameManager");
    auto& controller = manager.addComponent<GameController>();

    SceneNode& uiRoot = s.createNode("UI");
    auto& ui = uiRoot.addComponent<UIController>();
    SceneNode& inGame = s.createNode("InGame", &uiRoot);
    // The UI and the controller point at each other; the link back is set further down, once the
    // controller's other parts exist.
    ui.gm = controller;
    ui.InGame = inGame;
    ui.timerText = addLabel(s, inGame, "Timer", false);
    ui.CheckPoints = addLabel(s, inGame, "CheckPoints");
    ui.hintText = addLabel(s, inGame, "Hint");
    ui.stuntCountText = addLabel(s, inGame, "Stunts", false);
    ui.levelBriefText = addLabel(s, uiRoot, "Brief");
    SceneNode& complete = addPanel(s, uiRoot, "LevelComplete");
    ui.LevelComplete = complete;
    ui.levelRewardText = addLabel(s, complete, "Reward");
    SceneNode& failed = addPanel(s, uiRoot, "LevelFailed");
    ui.LevelFailed = failed;
    ui.levelFailedText = addLabel(s, failed, "Reason");
    // One panel and one picture serve all the levels: every LevelManager below gets references to
    // the same two.
    SceneNode& recommended = addPanel(s, uiRoot, "Recommended");
    SceneNode& picture = s.createNode("Image", &recommended);
    auto& image = picture.addComponent<ImageWidget>();

    SceneNode& cameras = s.createNode("Cameras");
    controller.PlayerCamera = s.createNode("Chase", &cameras).addComponent<AutoFollowCamera>();
    controller.SideCam = s.createNode("Side", &cameras).addComponent<LookAtTarget>();
    controller.waterOcean = s.createNode("Water");
    controller.waterOcean->setPosition({0.0f, -0.25f, 0.0f});
    // Far below the jet skis: it only shows where the controller keeps it.
    SceneNode& volume = s.createNode("WaterVolume");
    volume.setPosition({0.0f, -100.0f, 0.0f});
    auto& volumeBox = volume.addComponent<BoxCollider>();
    volumeBox.setTrigger(true);
    volumeBox.setSize({400.0f, 20.0f, 400.0f});
    controller.waterVolume = volumeBox;
    controller.forceDirection = s.createNode("ForceDirection");
    controller.stuntParent = s.createNode("StuntParent");
    auto& sound = s.createNode("CheckPointSound").addComponent<SoundSource>();
    // The clip goes into the shared list before the source asks for it by name.
    AudioClips::shared().add(AudioClip{"CheckPoint", 0.5f, {}});
    sound.setClip("CheckPoint");
    controller.CheckPointSound = sound;
    controller.uic = ui;

    for (int model = 1; model <= 3; ++model) {
        SceneNode& boat = addRider(s, fmt::format("JetSki{}", model), "PlayerMesh", false);
        // The controller link is set while the boat is still active, then the boat is switched
        // off, as in the scene file. PlayerBoats keeps the order of the names, so index 0 is
        // "JetSki1".
        boat.getComponent<JetSkiController>()->gc = controller;
        boat.setActive(false);
        controller.PlayerBoats.emplace_back(boat);
    }
    // Unlike the three boats above, the rival is left active and is not in PlayerBoats.
    addRider(s, "Rival", "AI", true).getComponent<JetSkiController>()->gc = controller;

    SceneNode& levelsRoot = s.createNode("Levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelData& data = levels[i];
        // Level names count from 1 and the vector from 0: levels[0] becomes "Level1".
        const int number = static_cast<int>(i) + 1;
        SceneNode& levelNode = s.createNode(fmt::format("Level{}", number), &levelsRoot);
        levelNode.setActive(false);
        auto& lm = levelNode.addComponent<LevelManager>();
        lm.TotalCheckPoint = data.checkpoints;
        lm.stuntTotal = data.stuntTotal;
        lm.TimeToDrop = data.timeToDrop;
        lm.RecommendedJetSki = data.recommendedJetSki;
        lm.LevelRewardCoins = data.reward;
        lm.levelBrief = fmt::format("Brief of level {}", number);
        lm.recommendedSprite = "JetSkiPicture";
        lm.RecommendedPanel = recommended;
        lm.RecommendedImage = image;
        lm.uic = ui;
        lm.gc = controller;
        // The bound is inclusive, as there is a text for no gate taken as well: 3 checkpoints give
        // "Task 0" to "Task 3".
        for (int taken = 0; taken <= data.checkpoints; ++taken) {
            lm.checkPointTask.push_back(fmt::format("Task {}", taken));
        }
        SceneNode& spawn = s.createNode("Spawn", &levelNode);
        // Place and heading differ from level to level, so a test can tell which spawn was used:
        // level 2 has x 20 and a turn of 60 degrees.
        spawn.setPosition({10.0f * static_cast<float>(number), 0.0f, 5.0f});
        spawn.setRotation(eulerToQuat({0.0f, 30.0f * static_cast<float>(number), 0.0f}));
        lm.SpawnPosition = spawn;

        // Links the gates into a chain. Each new gate becomes the previous one's NextCheckPoint,
        // so 3 checkpoints give 1 to 2 to 3, and the last keeps an empty link that marks the end.
        // With 0 checkpoints no gate is made.
        SceneNode* previous = nullptr;
        for (int c = 1; c <= data.checkpoints; ++c) {
            SceneNode& gate = s.createNode(fmt::format("CheckPoint_{}", c), &levelNode);
            // Gates stand 20 apart along z in line with the spawn's x. The spawn is at z 5, so
            // gate 5 at z 100 is 95 away, within a quarter of the 400 wide water volume, while
            // gate 6 would be 115 away and outside it.
            gate.setPosition({10.0f * static_cast<float>(number), 0.0f, 20.0f * static_cast<float>(c)});
            auto& trigger = gate.addComponent<BoxCollider>();
            trigger.setTrigger(true);
            trigger.setSize({8.0f, 4.0f, 2.0f});
            gate.addComponent<Checkpoint>().lm = lm;
            s.createNode("Marker", &gate);
            // Only the first gate starts active, the same rule the scene file is tested for.
            gate.setActive(c == 1);
            if (previous) previous->getComponent<Checkpoint>()->NextCheckPoint = gate;
            previous = &gate;
        }
        controller.Levels.emplace_back(lm);
    }
}

void GameplayScene::runFor(float seconds)
{
    // Rounds to the nearest whole frame, so a product that lands just under a whole number loses
    // no frame: 0.5 s runs 30 frames, 0.01 s (0.6 of a frame) runs one and 0.005 s (0.3) runs
    // none.
    const auto frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
}

GameController& GameplayScene::gc() { return *node("GameManager").getComponent<GameController>(); }

LevelManager& GameplayScene::level(int number)
{
    return *node(fmt::format("Levels/Level{}", number)).getComponent<LevelManager>();
}

Checkpoint& GameplayScene::checkpoint(int levelNumber, int index)
{
    return *node(fmt::format("Levels/Level{}/CheckPoint_{}", levelNumber, index)).getComponent<Checkpoint>();
}

SceneNode& GameplayScene::node(std::string_view path)
{
    SceneNode* n = engine.findPath(path);
    // The function returns a reference and so has no way to report a missing node. It records the
    // path as a test failure first, then ends the whole test program.
    if (!n) {
        ADD_FAILURE() << "no node " << path;
        std::abort();
    }
    return *n;
}

TextLabel& GameplayScene::label(std::string_view path) { return *node(path).getComponent<TextLabel>(); }

TweenPanel& GameplayScene::panel(std::string_view path) { return *node(path).getComponent<TweenPanel>(); }

// Goes through currentBoat, so the result follows the controller's choice of jet ski and is usable
// only once it has chosen.
JetSkiController& GameplayScene::player() { return *gc().currentBoat->getComponent<JetSkiController>(); }

Collider& GameplayScene::playerHull() { return *gc().currentBoat->findChild("Hull")->getComponent<Collider>(); }

JetSkiController& GameplayScene::rival() { return *node("Rival").getComponent<JetSkiController>(); }

Collider& GameplayScene::rivalHull() { return *node("Rival/Hull").getComponent<Collider>(); }

// Calls the checkpoint's handler directly, with no physics step and without moving the jet ski.
// The index is not compared with the gate that is due, so a test can also enter gates out of
// order.
void GameplayScene::enter(int index) { checkpoint(gc().LevelNo, index).onTriggerEnter(playerHull()); }

std::vector<std::string> GameplayScene::names(AnalyticsSink sink) const
{
    std::vector<std::string> out;
    for (const RecordedEvent& e : events) {
        // Keeps the order of the reports and any repeats, so a test can compare whole sequences.
        if (e.sink == sink) out.push_back(e.name);
    }
    return out;
}

bool GameplayScene::logged(std::string_view part) const
{
    for (const std::string& line : logLines) {
        // Matches any part of a line, with case. An empty part matches as soon as one line has
        // been logged.
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

} // namespace wf::test
