// The shipped gameplay scene file: it loads, and its level data keeps the rules the level code
// relies on without checking them.

#include "app/GameComposition.h"
#include "game/camera/LookAtTarget.h"
#include "game/level/Checkpoint.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "game/level/StuntBox.h"
#include "game/level/StuntManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/effects/SkySettings.h"
#include "save/ProgressKeys.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/ui/TextLabel.h"
#include "ui/ingame/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wf {
namespace {

// Each test gets its own engine and a freshly loaded scene, so nothing one test does reaches the
// next. SetUp finds the GameController on "GameManager", and the tests reach the levels, jet skis
// and labels from there.
class GameplaySceneFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loader reads the file through this registry, so the game's types go in before it is
        // built.
        registerGameModules(engine.registry());
        SceneLoader loader(engine.registry(), WF_DATA_ROOT);
        const auto error = loader.load(scene, "scenes/gameplay.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an
        // unloaded scene or a null gc.
        ASSERT_FALSE(error) << error->describe();
        gc = scene.findPath("GameManager")->getComponent<GameController>();
        ASSERT_NE(gc, nullptr);
    }

    // Declared before scene, which takes it in its constructor: members are built in this order
    // and destroyed in reverse, so the engine outlives the scene.
    Engine engine;
    Scene scene{engine, 1, "gameplay"}; // never goes live: the file is inspected as written
    // Points at a component that belongs to scene, so it is valid only as long as the scene is.
    GameController* gc = nullptr;
};

TEST_F(GameplaySceneFile, ThreeJetSkisAndAtLeastThreeLevelsAllStartInactive)
{
    ASSERT_EQ(gc->PlayerBoats.size(), 3u);
    for (const auto& boat : gc->PlayerBoats) {
        // ASSERT where the next lines dereference the value, EXPECT where the test can go on and
        // report more.
        ASSERT_TRUE(boat);
        EXPECT_FALSE(boat->activeSelf()) << boat->path();
        SceneNode* hull = boat->findChild("Hull");
        ASSERT_NE(hull, nullptr) << boat->path();
        EXPECT_EQ(hull->tag(), Checkpoint::kPlayerTag);
    }
    // Every level button of the front end leads to a level of its own.
    ASSERT_EQ(gc->Levels.size(), static_cast<std::size_t>(save::kLevelCount));
    for (const auto& level : gc->Levels) {
        ASSERT_TRUE(level);
        EXPECT_FALSE(level->node().activeSelf()) << level->node().path();
        EXPECT_EQ(level->gc.get(), gc);
        EXPECT_TRUE(level->uic);
        EXPECT_TRUE(level->SpawnPosition) << level->node().path();
    }
}

TEST_F(GameplaySceneFile, EveryChainStartsAtCheckPointOneAndHoldsTotalCheckPointGates)
{
    for (const auto& level : gc->Levels) {
        const std::string where = level->node().path();
        SCOPED_TRACE(where);
        // One task text for each number of gates taken, zero included: a level with 3 gates needs
        // 4 texts.
        EXPECT_EQ(level->checkPointTask.size(), static_cast<std::size_t>(level->TotalCheckPoint) + 1);
        SceneNode* gate = level->node().findChild(Checkpoint::kFirstName);
        ASSERT_NE(gate, nullptr);
        int count = 0;
        // The bound on count stops a chain that is too long or loops back. With 3 gates promised,
        // such a chain leaves the loop with count at 4 and a short one with less than 3, so the
        // check after the loop fails either way.
        for (; gate && count <= level->TotalCheckPoint; ++count) {
            auto* cp = gate->getComponent<Checkpoint>();
            ASSERT_NE(cp, nullptr) << gate->path();
            EXPECT_EQ(cp->lm.get(), level.get()) << gate->path();
            // Only the first gate of the chain, at count 0, may start active.
            EXPECT_EQ(gate->activeSelf(), count == 0) << gate->path();
            EXPECT_GT(gate->childCount(), 0u) << gate->path() << " has no marker";
            gate = cp->NextCheckPoint.get();
        }
        EXPECT_EQ(count, level->TotalCheckPoint);
    }
}

TEST_F(GameplaySceneFile, EveryLevelHasACountdownAndSomeNeedStunts)
{
    // How the countdowns tighten along the game is the level curve's test (tests/app).
    bool stunts = false;
    for (const auto& level : gc->Levels) {
        // One level that asks for stunts is enough; the flag gathers over the whole list and is
        // checked after the loop.
        stunts |= level->stuntTotal > 0;
        EXPECT_GT(level->TimeToDrop, 0) << level->node().path();
    }
    EXPECT_TRUE(stunts);
}

TEST_F(GameplaySceneFile, EveryJetSkiCarriesAStuntBoxGroupWithAFlipBoxToStartIt)
{
    for (const auto& boat : gc->PlayerBoats) {
        SCOPED_TRACE(boat->path());
        auto* group = boat->findPath("StuntTip")->getComponent<StuntManager>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->gc.get(), gc);
        ASSERT_EQ(group->allPoints.size(), StuntManager::kBoxesPerStunt);
        bool flipBox = false;
        for (const auto& point : group->allPoints) {
            // An empty entry gives a null box, so it fails the next check just as a node without a
            // StuntBox does.
            auto* box = point ? point->getComponent<StuntBox>() : nullptr;
            ASSERT_NE(box, nullptr);
            // Any type other than General counts as a flip box, and one in the group is enough.
            flipBox |= box->pointType != StuntBox::Type::General;
        }
        EXPECT_TRUE(flipBox);
    }
}

TEST_F(GameplaySceneFile, EveryGateIsWithinTheWaterVolumesReachOfItsLevelsSpawn)
{
    // The controller sets the volume under the spawn and moves it only once the jet ski is a
    // quarter of its width out: a whole ride stays inside, and the volume never moves on it.
    BoxCollider* volume = gc->waterVolume.get();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());
    EXPECT_EQ(volume->node().tag(), JetSkiController::kWaterTag);
    // With no parent, no other node's transform can carry the volume along.
    EXPECT_EQ(volume->node().parent(), nullptr);
    // The smaller horizontal side sets the limit for both axes: a box 400 by 400 gives a reach of
    // 100 each way from the spawn. Height plays no part.
    const float reach = 0.25f * std::min(volume->size().x, volume->size().z);
    for (const auto& level : gc->Levels) {
        const Vec3 spawn = level->SpawnPosition->position();
        for (SceneNode* gate = level->node().findChild(Checkpoint::kFirstName); gate;
             gate = gate->getComponent<Checkpoint>()->NextCheckPoint.get()) {
            const Vec3 at = gate->position();
            // Each axis is compared on its own, so the allowed area is a square around the spawn
            // and not a circle.
            EXPECT_LE(std::abs(at.x - spawn.x), reach) << gate->path();
            EXPECT_LE(std::abs(at.z - spawn.z), reach) << gate->path();
        }
    }
}

// These checks show that each reference is set, not what the label says or where it stands.
TEST_F(GameplaySceneFile, TheInGameLabelsAreWired)
{
    UIController* ui = gc->uic.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->levelRewardText);
    EXPECT_TRUE(ui->levelFailedText);
    EXPECT_TRUE(ui->timerText);
    EXPECT_TRUE(ui->CheckPoints);
    EXPECT_TRUE(ui->hintText);
    EXPECT_TRUE(ui->stuntCountText);
    EXPECT_TRUE(ui->levelBriefText);
    EXPECT_TRUE(ui->LevelComplete);
    EXPECT_TRUE(ui->LevelFailed);
    EXPECT_TRUE(gc->PlayerCamera);
    EXPECT_TRUE(gc->SideCam);
    EXPECT_TRUE(gc->waterOcean);
    EXPECT_TRUE(gc->forceDirection);
    EXPECT_TRUE(gc->stuntParent);
    EXPECT_FALSE(gc->skyBox.empty());
    EXPECT_TRUE(gc->sky);
}

} // namespace
} // namespace wf
