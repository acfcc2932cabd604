/*
 * Takes a level's gates in order and checks what each one changes: the count, the hint, the next
 * gate's activity and the jet ski's waypoint. Taking a gate raises currentCheckPoint and activates
 * the following one; the last gate has the level decided by its stunt count and cuts the engine.
 * Some tests hand a collider straight to a gate, while one moves the hull into the volume and lets
 * the physics report the entry. Computer riders are pointed at the next gate and leave the count
 * alone.
 */
#include "game/level/GameplaySceneFixture.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/Checkpoint.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TextLabel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

const std::string kStuntsMissingEvent =
    "Level Failed : 1 => Reason : You did not perform all the stunts. Use arrow keys to perform 360 flips";

TEST(CheckpointChain, GatesAreTakenInOrder)
{
    GameplayScene scene;
    scene.load();
    auto& sound = *scene.gc().CheckPointSound;
    // Counted from here, so a sound played during the load would not upset the checks below.
    const std::uint32_t playsBefore = sound.playCount();

    // A gate that is not active yet is not there.
    scene.enter(2);
    EXPECT_FALSE(scene.checkpoint(1, 2).isTaken);
    EXPECT_EQ(scene.label("UI/InGame/CheckPoints").text(), "0 / 3");

    scene.enter(1);
    EXPECT_TRUE(scene.checkpoint(1, 1).isTaken);
    EXPECT_FALSE(scene.node("Levels/Level1/CheckPoint_1/Marker").activeSelf());
    EXPECT_TRUE(scene.node("Levels/Level1/CheckPoint_2").activeSelf());
    EXPECT_FALSE(scene.node("Levels/Level1/CheckPoint_3").activeSelf());
    EXPECT_EQ(scene.player().Waypoint.get(), &scene.node("Levels/Level1/CheckPoint_2"));
    EXPECT_EQ(scene.label("UI/InGame/CheckPoints").text(), "1 / 3");
    EXPECT_EQ(scene.label("UI/InGame/Hint").text(), "Task 1");
    EXPECT_EQ(sound.playCount(), playsBefore + 1);

    // A second entry into a taken gate changes nothing.
    scene.enter(1);
    EXPECT_EQ(scene.level(1).currentCheckPoint, 1);
    EXPECT_EQ(sound.playCount(), playsBefore + 1);

    scene.enter(2);
    EXPECT_TRUE(scene.node("Levels/Level1/CheckPoint_3").activeSelf());
    EXPECT_EQ(scene.label("UI/InGame/CheckPoints").text(), "2 / 3");
    EXPECT_EQ(scene.label("UI/InGame/Hint").text(), "Task 2");
}

TEST(CheckpointChain, TheHullTakesAGateByEnteringItsVolume)
{
    GameplayScene scene;
    scene.load();
    SceneNode& boat = *scene.gc().currentBoat;
    // Only the transform is moved; the entry has to come from the physics steps that follow.
    boat.setPosition(scene.node("Levels/Level1/CheckPoint_1").position());
    scene.runFor(0.1f);
    EXPECT_TRUE(scene.checkpoint(1, 1).isTaken);
    EXPECT_EQ(scene.level(1).currentCheckPoint, 1);

    // Staying inside is no second entry; the next gate lies elsewhere.
    scene.runFor(0.5f);
    EXPECT_EQ(scene.level(1).currentCheckPoint, 1);
}

TEST(CheckpointChain, OnlyThePlayerTakesAGate)
{
    GameplayScene scene;
    scene.load();
    SceneNode& buoy = scene.engine.activeScene().createNode("Buoy");
    // A collider that belongs to no jet ski, handed to a gate that is active and not yet taken, so
    // who enters is the only ground for turning it away.
    auto& stranger = buoy.addComponent<BoxCollider>();
    scene.checkpoint(1, 1).onTriggerEnter(stranger);
    EXPECT_FALSE(scene.checkpoint(1, 1).isTaken);
    EXPECT_EQ(scene.level(1).currentCheckPoint, 0);
}

TEST(CheckpointChain, LastGateDecidesTheLevelAndStopsTheEngine)
{
    struct Case {
        const char* what;
        int stuntTotal, stuntsDone;
        std::string ending;
    };
    // 3 of 3 and 2 of 3 sit on either side of the limit, and 0 of 0 passes without a stunt.
    const Case cases[] = {
        {"no stunts required", 0, 0, "Level Completed : 1"},
        {"every stunt done", 3, 3, "Level Completed : 1"},
        {"a stunt missing", 3, 2, kStuntsMissingEvent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayScene scene;
        LevelData data;
        data.stuntTotal = c.stuntTotal;
        scene.load({data});
        for (int i = 0; i < c.stuntsDone; ++i) scene.level(1).StuntDone();
        scene.enter(1);
        scene.enter(2);
        JetSkiController& rider = scene.player();
        // Each value is set away from what the engine stop leaves behind, so an untouched field
        // would show: volume 0.5 goes to 0, emission 80 and 90 to 5, drag 0.5 to 1.
        rider.Accelerate = true;
        rider.moveVertical = 1.0f;
        rider.engineSound->setVolume(0.5f);
        rider.particleEngine->setMinEmission(80.0f);
        rider.particleEngine->setMaxEmission(90.0f);
        rider.rb->setDrag(0.5f);
        // Gates 1 and 2 leave the level undecided, so the ending below can only come from gate 3.
        EXPECT_THAT(scene.names(AnalyticsSink::Custom), ElementsAre("Level Started : 1"));

        scene.enter(3);
        EXPECT_THAT(scene.names(AnalyticsSink::Custom), ElementsAre("Level Started : 1", c.ending));
        EXPECT_EQ(scene.label("UI/InGame/CheckPoints").text(), "3 / 3");
        EXPECT_EQ(scene.label("UI/InGame/Hint").text(), "Task 3");
        // The engine is cut whichever way the level ends.
        EXPECT_FALSE(rider.Accelerate);
        EXPECT_EQ(rider.moveVertical, 0.0f);
        EXPECT_EQ(rider.engineSound->volume(), 0.0f);
        EXPECT_EQ(rider.particleEngine->minEmission(), 5.0f);
        EXPECT_EQ(rider.particleEngine->maxEmission(), 5.0f);
        EXPECT_EQ(rider.rb->drag(), 1.0f);
    }
}

// At gate 3 the level is judged with 0 of 1 stunts and fails, then the action raises the count to
// 1. Were the action run first, the count would be 1 of 1 and the level would complete.
TEST(CheckpointChain, ActionsRunAfterTheGateIsCounted)
{
    GameplayScene scene;
    LevelData data;
    data.stuntTotal = 1;
    scene.load({data});
    // The action credits a stunt; at the last gate it comes after the level was decided.
    for (int gate = 1; gate <= 3; ++gate) {
        scene.checkpoint(1, gate).OnCheckpointTaken.add(scene.level(1).node(), "StuntDone");
    }
    scene.enter(1);
    EXPECT_EQ(scene.level(1).stuntCurrent, 1);
    // Takes back the stunt just credited; left in place it would meet the total of 1 at gate 3 and
    // hide the order.
    scene.level(1).stuntCurrent = 0;
    scene.enter(2);
    scene.level(1).stuntCurrent = 0;
    scene.enter(3);
    EXPECT_EQ(scene.names(AnalyticsSink::Custom).back(),
              "Level Failed : 1 => Reason : You did not perform all the stunts. Use arrow keys to perform 360 flips");
    EXPECT_EQ(scene.level(1).stuntCurrent, 1);
}

TEST(CheckpointChain, ComputerRidersAreSentOnAlongTheChain)
{
    GameplayScene scene;
    scene.load();
    JetSkiController& rival = scene.rival();
    SceneNode& second = scene.node("Levels/Level1/CheckPoint_2");
    SceneNode& third = scene.node("Levels/Level1/CheckPoint_3");

    // At an active gate not yet taken: sent on, the gate stays untaken.
    scene.checkpoint(1, 1).onTriggerEnter(scene.rivalHull());
    EXPECT_EQ(rival.Waypoint.get(), &second);
    EXPECT_FALSE(scene.checkpoint(1, 1).isTaken);
    EXPECT_FALSE(second.activeSelf());

    // At a gate that is still inactive: nothing.
    rival.Waypoint.reset();
    // The waypoint was cleared first, so a target set by this entry would show.
    scene.checkpoint(1, 2).onTriggerEnter(scene.rivalHull());
    EXPECT_FALSE(rival.Waypoint);

    // At a taken gate: sent on all the same.
    scene.enter(1);
    scene.checkpoint(1, 1).onTriggerEnter(scene.rivalHull());
    EXPECT_EQ(rival.Waypoint.get(), &second);

    // At the last gate: keeps its target.
    scene.enter(2);
    // Gate 3 is active by now, since the player took gate 2, so its being last is what keeps the
    // target unchanged.
    rival.Waypoint = third;
    scene.checkpoint(1, 3).onTriggerEnter(scene.rivalHull());
    EXPECT_EQ(rival.Waypoint.get(), &third);
    EXPECT_EQ(scene.level(1).currentCheckPoint, 2) << "computer riders take no gate";
}

} // namespace
} // namespace wf::test
