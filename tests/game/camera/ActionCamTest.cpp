// The action camera's slow-motion cinematic: its timeline in real time, what enters and leaves
// the zone, and a pause in the middle.

#include "game/camera/CameraRig.h"

#include "game/camera/ActionCam.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/SmoothFollowCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/UIController.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

/// Counts fixed steps.
class StepCounter : public ScriptComponent {
public:
    void onPhysicsStep() override { ++steps; }
    int steps = 0;
};

// Builds by hand the objects that the action camera refers to. Most tests call its trigger
// handlers directly, which leaves the physics world out of the timing; the last one goes through
// the world.
class ActionZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 20 s the music outlasts the 6 s sequence, so when it falls silent the sequence has
        // stopped it and the clip has not run out.
        AudioClips::shared().add(AudioClip{"ActionMusic", 20.0f, {}});
        AudioClips::shared().add(AudioClip{"Flash", 0.2f, {}});

        // The controller is only read here; an inactive object keeps its own set-up out of it.
        SceneNode& manager = rig.node("GameManager");
        manager.setActive(false);
        gc = &manager.addComponent<GameController>();

        SceneNode& boat = rig.node("JetSki");
        // Kept inactive until the controller is disabled. The boat is then active for its engine
        // sound while the controller stays off.
        boat.setActive(false);
        rider = &boat.addComponent<JetSkiController>();
        rider->setEnabled(false);
        engineSound = &rig.node("EngineSound", &boat).addComponent<SoundSource>();
        rider->engineSound = *engineSound;
        boat.setActive(true);
        gc->currentBoat = boat;

        SceneNode& chase = rig.node("Chase");
        follow = &chase.addComponent<SmoothFollowCamera>();
        // A distance that the sequence never sets itself, so the timeline can tell an untouched
        // camera from one already moved to 20, 15, 10 or 25.
        follow->setDistance(8.0f);
        blur = &chase.addComponent<MotionBlur>();
        gc->motionBlur = *blur;

        SceneNode& uiRoot = rig.node("UI");
        ui = &uiRoot.addComponent<UIController>();
        inGame = &rig.node("InGame", &uiRoot);
        ui->InGame = *inGame;
        flashPanel = &rig.node("Flash", &uiRoot).addComponent<TweenPanel>();
        ui->ActionFlash = *flashPanel;
        for (const char* name : {"TopBar", "BottomBar"}) {
            bars.push_back(&rig.node(name, &uiRoot).addComponent<TweenPanel>());
            ui->ActionBars.emplace_back(*bars.back());
        }

        SceneNode& zoneNode = rig.node("ActionZone");
        // Inactive until its references are assigned, so that the zone does not become active half
        // wired.
        zoneNode.setActive(false);
        volume = &zoneNode.addComponent<BoxCollider>();
        volume->setTrigger(true);
        volume->setSize({10.0f, 10.0f, 10.0f});
        zone = &zoneNode.addComponent<ActionCam>();
        music = &rig.node("Music", &zoneNode).addComponent<SoundSource>();
        music->setClip("ActionMusic");
        flashSound = &rig.node("FlashSound", &zoneNode).addComponent<SoundSource>();
        flashSound->setClip("Flash");
        zone->Cam = *follow;
        zone->PlayMusic = *music;
        zone->ActionFlash = *flashSound;
        zone->uicontroller = *ui;
        zone->gm = *gc;
        zoneNode.setActive(true);

        // For the zone the two hulls differ by their tag: PlayerMesh starts and stops the
        // sequence, AI does neither.
        hull = &makeHull("Hull", "PlayerMesh", 100.0f);
        rivalHull = &makeHull("RivalHull", "AI", 200.0f);
        rig.frames(1);
    }

    /// A hull at rest at x (well outside the zone).
    BoxCollider& makeHull(const char* name, const char* tag, float x)
    {
        SceneNode& n = rig.node(name);
        n.setPosition({x, 0.0f, 0.0f});
        auto& body = n.addComponent<RigidBody>();
        // Without this the hull would fall and not stay where the test puts it.
        body.setUseGravity(false);
        n.setTag(tag);
        return n.addComponent<BoxCollider>();
    }

    // Not the same as isActive: after an exit in the middle no sequence runs, yet isActive stays
    // true.
    [[nodiscard]] int running() const { return zone->runningSequences(ActionCam::kSequenceName); }
    [[nodiscard]] Time& time() { return rig.engine.time(); }

    CameraRig rig;
    // Non-owning pointers to components and nodes made through the rig, null until SetUp has run.
    GameController* gc = nullptr;
    JetSkiController* rider = nullptr;
    SoundSource* engineSound = nullptr;
    SmoothFollowCamera* follow = nullptr;
    MotionBlur* blur = nullptr;
    UIController* ui = nullptr;
    SceneNode* inGame = nullptr;
    TweenPanel* flashPanel = nullptr;
    std::vector<TweenPanel*> bars;
    BoxCollider* volume = nullptr;
    ActionCam* zone = nullptr;
    SoundSource* music = nullptr;
    SoundSource* flashSound = nullptr;
    BoxCollider* hull = nullptr;
    BoxCollider* rivalHull = nullptr;
};

TEST_F(ActionZone, WholeTimelineRunsInRealTime)
{
    struct State {
        double at; ///< real seconds after the hull entered
        float timeScale, physicsStep, distance;
        bool inGame, barsOpen, extraBlur, engineOn, volumeOn, active, musicOn, flashOpen;
        std::uint32_t flashes;
    };
    // The steps come at 0, 1, 2, 3, 5 and 6 s, and the rows sample about 0.1 s to either side of
    // them. The flash panel toggles at 1, 2 and 3 s, so it ends up open, while the distance goes
    // 20, 15, 10. Normal speed returns at 5 s, but the engine sound, the volume and the re-arming
    // wait until 6 s.
    const State timeline[] = {
        {0.0, 0.25f, 0.005f, 8.0f, false, true, true, false, false, true, true, false, 0},
        {0.9, 0.25f, 0.005f, 8.0f, false, true, true, false, false, true, true, false, 0},
        {1.1, 0.25f, 0.005f, 20.0f, false, true, true, false, false, true, true, true, 1},
        {2.1, 0.25f, 0.005f, 15.0f, false, true, true, false, false, true, true, false, 2},
        {3.1, 0.25f, 0.005f, 10.0f, false, true, true, false, false, true, true, true, 3},
        {4.9, 0.25f, 0.005f, 10.0f, false, true, true, false, false, true, true, true, 3},
        {5.1, 1.0f, 0.02f, 25.0f, true, false, false, false, false, true, true, true, 3},
        {5.9, 1.0f, 0.02f, 25.0f, true, false, false, false, false, true, true, true, 3},
        {6.1, 1.0f, 0.02f, 25.0f, true, false, false, true, true, false, false, true, 3},
    };

    zone->onTriggerEnter(*hull);
    double elapsed = 0.0;
    for (const State& s : timeline) {
        // The rows hold times since the entry, so only the difference is run: from 0.9 to 1.1 that
        // is 0.2 s.
        rig.runFor(s.at - elapsed);
        elapsed = s.at;
        SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
        EXPECT_FLOAT_EQ(time().timeScale(), s.timeScale);
        EXPECT_FLOAT_EQ(time().fixedDeltaTime(), s.physicsStep);
        EXPECT_FLOAT_EQ(follow->distance(), s.distance);
        EXPECT_EQ(inGame->activeSelf(), s.inGame);
        EXPECT_EQ(bars[0]->isOpen(), s.barsOpen);
        EXPECT_EQ(bars[1]->isOpen(), s.barsOpen);
        EXPECT_EQ(blur->extraBlur(), s.extraBlur);
        EXPECT_EQ(engineSound->enabled(), s.engineOn);
        EXPECT_EQ(volume->enabled(), s.volumeOn);
        EXPECT_EQ(zone->isActive, s.active);
        EXPECT_EQ(music->isPlaying(), s.musicOn);
        EXPECT_EQ(flashPanel->isOpen(), s.flashOpen);
        EXPECT_EQ(flashSound->playCount(), s.flashes);
    }
    EXPECT_EQ(running(), 0);
}

TEST_F(ActionZone, SlowMotionStillStepsPhysicsEveryFiftiethOfARealSecond)
{
    auto& counter = rig.node("Counter").addComponent<StepCounter>();
    rig.runFor(0.5);
    // Zeroed after half a second of running, so that start-up does not count towards the baseline.
    counter.steps = 0;
    rig.runFor(1.0);
    // One second in steps of 0.02 s gives about 50. In slow motion a real second is 0.25 s of game
    // time, and in steps of 0.005 s that is 50 again.
    const int normal = counter.steps;
    zone->onTriggerEnter(*hull);
    rig.runFor(0.5); // the time left over from the longer step is spent in short ones first
    counter.steps = 0;
    rig.runFor(1.0);
    EXPECT_NEAR(normal, 50, 1);
    EXPECT_NEAR(counter.steps, normal, 1) << "0.25 s of game time in 0.005 s steps";
    const double gameBefore = time().time();
    // Covers 1.5 to 2.5 s of the sequence, well before normal speed returns at 5 s.
    rig.runFor(1.0);
    EXPECT_NEAR(time().time() - gameBefore, 0.25, 1e-3);
}

TEST_F(ActionZone, OnlyThePlayersHullStartsItAndOnlyOnce)
{
    zone->onTriggerEnter(*rivalHull);
    EXPECT_FALSE(zone->isActive);
    EXPECT_EQ(running(), 0);
    EXPECT_FLOAT_EQ(time().timeScale(), 1.0f);
    EXPECT_TRUE(volume->enabled());

    zone->onTriggerEnter(*hull);
    rig.runFor(0.5);
    // The volume is already off at this point. Calling the handler directly goes past that and
    // tests the zone's own guard.
    zone->onTriggerEnter(*hull);
    EXPECT_EQ(running(), 1) << "a second entry while it runs starts nothing";
    // Now 1.1 s after the first entry, just past the flash at 1 s. A restart at 0.5 s would have
    // moved that flash to 1.5 s, and the count would still be 0.
    rig.runFor(0.6);
    EXPECT_EQ(flashSound->playCount(), 1u);

    rig.runFor(5.0);
    EXPECT_FALSE(zone->isActive);
    zone->onTriggerEnter(*hull);
    EXPECT_EQ(running(), 1) << "armed again once the sequence has finished";
}

TEST_F(ActionZone, LeavingStopsTheSequenceWhereItStands)
{
    zone->onTriggerEnter(*hull);
    // Between the steps at 1 s and 2 s: the distance is 20 and one flash has played.
    rig.runFor(1.5);
    zone->onTriggerExit(*rivalHull);
    EXPECT_EQ(running(), 1) << "a computer rider leaving aborts nothing";
    zone->onTriggerExit(*hull);
    EXPECT_EQ(running(), 0);

    // Long enough for the remaining steps to have come due. An exit only stops the sequence and
    // restores nothing, so slow motion, the hidden InGame node and the disabled volume all stay.
    rig.runFor(6.0);
    EXPECT_FLOAT_EQ(follow->distance(), 20.0f);
    EXPECT_FLOAT_EQ(time().timeScale(), 0.25f);
    EXPECT_FALSE(inGame->activeSelf());
    EXPECT_TRUE(zone->isActive);
    EXPECT_FALSE(volume->enabled());

    zone->onTriggerExit(*hull); // idle exits are harmless
    EXPECT_EQ(running(), 0);
}

TEST_F(ActionZone, PauseInTheMiddleDoesNotHoldTheSequence)
{
    zone->onTriggerEnter(*hull);
    rig.runFor(1.5);
    ui->GamePause(true);
    EXPECT_FLOAT_EQ(time().timeScale(), 0.0f);
    // Brings the sequence to 3.5 s, past the step at 3 s that sets the distance to 10.
    rig.runFor(2.0);
    EXPECT_FLOAT_EQ(follow->distance(), 10.0f) << "real-time waits run on while paused";
    // Now at 5.5 s, past the step at 5 s. It sets the time scale to 1 without regard to the pause.
    rig.runFor(2.0);
    EXPECT_FLOAT_EQ(time().timeScale(), 1.0f) << "step 4 ends the freeze with the pause panel still up";
    EXPECT_TRUE(inGame->activeSelf());
    rig.runFor(1.0);
    EXPECT_FALSE(zone->isActive);
}

TEST_F(ActionZone, ResumingDuringTheSlowMotionEndsItEarly)
{
    zone->onTriggerEnter(*hull);
    rig.runFor(0.5);
    ui->GamePause(true);
    rig.runFor(0.5);
    // Resuming sets the time scale to 1 but does not touch the physics step or the sequence, which
    // is 1 s in and goes on.
    ui->GamePause(false);
    EXPECT_FLOAT_EQ(time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time().fixedDeltaTime(), 0.005f) << "the short step stays until step 4";
    // From 1 s to 5.2 s, just past the step that restores the physics step of 0.02 s.
    rig.runFor(4.2);
    EXPECT_FLOAT_EQ(time().fixedDeltaTime(), 0.02f);
}

TEST_F(ActionZone, ThroughTheWorldTheZoneFiresOnEntryAndArmsAgainAfterwards)
{
    SceneNode& player = hull->node();
    player.setPosition({0.0f, 0.0f, 0.0f});
    // Frames have to run before the world can notice the overlap and report the entry.
    rig.frames(2);
    ASSERT_TRUE(zone->isActive) << "the world reported the hull inside the volume";
    // Moved out while the volume is off. A reported exit would stop the sequence here and leave
    // the slow motion on.
    player.setPosition({100.0f, 0.0f, 0.0f});
    rig.runFor(6.5);
    EXPECT_FALSE(zone->isActive) << "no exit was reported while the volume was off";
    EXPECT_TRUE(volume->enabled());
    EXPECT_FLOAT_EQ(time().timeScale(), 1.0f);

    // A second entry from outside, after the volume came back at 6 s, has to start the slow motion
    // afresh.
    player.setPosition({0.0f, 0.0f, 0.0f});
    rig.frames(2);
    EXPECT_TRUE(zone->isActive);
    EXPECT_FLOAT_EQ(time().timeScale(), 0.25f);
}

} // namespace
} // namespace wf::test
