/*
 * Runs the gameplay controller in a small built scene and checks it from creation to the end of a
 * level. Where a stored choice matters it is written before the load, because the controller reads
 * the level, jet ski and balance while the scene is created. The follow tests then move the jet
 * ski and step the physics to see the water and guides catch up. The end-of-level tests call
 * LevelComplete and LevelFailed directly: payment and event are there at once, while the panels
 * open later.
 */
#include "game/level/GameplaySceneFixture.h"

#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/core/Browser.h"
#include "platform/effects/SkySettings.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/UIController.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

constexpr float kEps = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

// ---------------------------------------------------------------- scene creation

TEST(GameControllerSetup, StoredChoiceMakesLevelAndJetSkiLive)
{
    struct Case {
        const char* what;
        std::optional<int> storedLevel, storedBoat, storedCoins;
        std::vector<int> bought; // jet skis stored as owned besides jet ski 1
        int level, boat, coins;
        bool clampLogged;
    };
    // The scene has two levels and three jet skis. Level 99 becomes 2 and level -5 becomes 1. Jet
    // ski 4 falls to 3 when 3 is owned, and jet ski 3 falls to 2 when only 2 was bought. Jet ski 1
    // is the floor, as it needs no purchase.
    const Case cases[] = {
        {"empty store", {}, {}, {}, {}, 1, 1, 0, false},
        {"stored choice", 2, 3, 700, {3}, 2, 3, 700, false},
        {"hand-edited level above the list", 99, 2, {}, {2}, 2, 2, 0, true},
        {"jet ski 0", 1, 0, {}, {}, 1, 1, 0, true},
        {"negative level, jet ski above the list", -5, 4, {}, {2, 3}, 1, 3, 0, true},
        {"jet ski not owned: the last owned one", 1, 3, {}, {2}, 1, 2, 0, true},
        {"jet ski not owned, none bought", 1, 2, {}, {}, 1, 1, 0, true},
        {"negative balance", 1, 1, -40, {}, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayScene scene;
        if (c.storedLevel) scene.store("LevelNo", *c.storedLevel);
        if (c.storedBoat) scene.store("SelectedBoat", *c.storedBoat);
        if (c.storedCoins) scene.store("EarnedCoins", *c.storedCoins);
        // A stored 0 marks the jet ski as bought; one without a key counts as not owned.
        for (int n : c.bought) scene.store(fmt::format("JetSki{}", n), 0);
        // Set to half speed beforehand, so the check for 1 proves that the load resets it.
        scene.engine.time().setTimeScale(0.5f);
        scene.load({LevelData{}, LevelData{}});
        GameController& gc = scene.gc();

        EXPECT_EQ(scene.engine.time().timeScale(), 1.0f);
        EXPECT_EQ(gc.LevelNo, c.level);
        EXPECT_EQ(gc.selectedBoat, c.boat);
        EXPECT_EQ(gc.EarnedCoins, c.coins);
        EXPECT_EQ(scene.logged("LevelNo") || scene.logged("SelectedBoat") || scene.logged("EarnedCoins"),
                  c.clampLogged);

        for (int model = 1; model <= 3; ++model) {
            EXPECT_EQ(scene.node(fmt::format("JetSki{}", model)).activeSelf(), model == c.boat) << model;
        }
        for (int number = 1; number <= 2; ++number) {
            EXPECT_EQ(scene.node(fmt::format("Levels/Level{}", number)).activeSelf(), number == c.level) << number;
        }
        SceneNode& boat = scene.node(fmt::format("JetSki{}", c.boat));
        SceneNode& spawn = scene.node(fmt::format("Levels/Level{}/Spawn", c.level));
        EXPECT_EQ(gc.currentBoat.get(), &boat);
        EXPECT_EQ(gc.SpawnPositon.get(), &spawn);
        expectNear(boat.position(), spawn.position());
        // Compared by angle because a quaternion and its negative are the same rotation yet would
        // not compare equal.
        EXPECT_LT(angleBetween(boat.rotation(), spawn.rotation()), 0.01f);
        EXPECT_EQ(gc.PlayerCamera->target(), &boat);
        EXPECT_EQ(scene.node("Cameras/Side").getComponent<LookAtTarget>()->target.get(), &boat);
        EXPECT_THAT(scene.names(AnalyticsSink::Custom), ElementsAre(fmt::format("Level Started : {}", c.level)));
    }
}

TEST(GameControllerSetup, LevelSetupSeesTheChosenJetSkiAlready)
{
    // The level reads the chosen model in its first-frame setup: jet ski 1 is below the
    // recommended 2, so the recommendation opens only if the model was read first.
    GameplayScene scene;
    scene.store("SelectedBoat", 1);
    LevelData data;
    data.recommendedJetSki = 2;
    scene.load({data});
    EXPECT_TRUE(scene.panel("UI/Recommended").isOpen());
}

// With even draws, the chance that 40 seeds all miss a given sky is (2/3)^40, about one in ten
// million, and fixed seeds make the outcome repeat. An index range that stops one short would
// leave Dusk out of the set.
TEST(GameControllerSetup, SkyIsDrawnFromEveryCandidate)
{
    std::set<std::string> seen;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        GameplayScene scene;
        // Seeded before the load, since the sky is drawn during it; no frame is run before the
        // material is read.
        scene.engine.random().seed(seed);
        // Stands in for the fixture's scene with the controller and a sky alone, so creation has
        // to cope without levels, cameras or jet skis.
        scene.engine.setSceneBuilder(1, "Sky", [](Scene& s) {
            auto& gc = s.createNode("GameManager").addComponent<GameController>();
            gc.skyBox = {"Dawn", "Noon", "Dusk"};
            // Created after the controller, as in the scene file.
            gc.sky = s.createNode("Sky").addComponent<SkySettings>();
            return true;
        });
        ASSERT_TRUE(scene.engine.loadSceneNow(1));
        seen.insert(scene.node("Sky").getComponent<SkySettings>()->material());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Dawn", "Noon", "Dusk"}));
}

// ---------------------------------------------------------------- each physics step

TEST(GameControllerFollow, WaterAndGuidesFollowTheJetSki)
{
    GameplayScene scene;
    scene.load();
    GameController& gc = scene.gc();
    SceneNode& boat = *gc.currentBoat;

    // On the water: the guides take the heading only, whatever the pitch and roll.
    boat.setPosition({5.0f, 0.3f, 7.0f});
    boat.setRotation(eulerToQuat({12.0f, 40.0f, -8.0f}));
    scene.runFor(0.05f);
    // x and z come from the jet ski, while y stays at the water's own -0.25 and does not become
    // 0.3.
    expectNear(gc.waterOcean->position(), {5.0f, -0.25f, 7.0f});
    expectNear(gc.stuntParent->position(), {5.0f, 0.3f, 7.0f});
    for (SceneNode* guide : {gc.forceDirection.get(), gc.stuntParent.get()}) {
        EXPECT_LT(angleBetween(guide->rotation(), eulerToQuat({0.0f, 40.0f, 0.0f})), 0.01f);
    }

    // In the air both keep the take-off heading; the stunt parent still follows the position,
    // the water keeps its height.
    scene.player().inAir = true;
    boat.setPosition({6.0f, 4.0f, 12.0f});
    boat.setRotation(eulerToQuat({-20.0f, 95.0f, 0.0f}));
    scene.runFor(0.05f);
    expectNear(gc.waterOcean->position(), {6.0f, -0.25f, 12.0f});
    expectNear(gc.stuntParent->position(), {6.0f, 4.0f, 12.0f});
    for (SceneNode* guide : {gc.forceDirection.get(), gc.stuntParent.get()}) {
        EXPECT_LT(angleBetween(guide->rotation(), eulerToQuat({0.0f, 40.0f, 0.0f})), 0.01f);
    }

    // Back on the water the guides take the current heading within these few steps, from 40 to 95,
    // and still leave out the pitch of -20.
    scene.player().inAir = false;
    scene.runFor(0.05f);
    EXPECT_LT(angleBetween(gc.forceDirection->rotation(), eulerToQuat({0.0f, 95.0f, 0.0f})), 0.01f);
}

TEST(GameControllerFollow, TheWaterVolumeStaysPutUntilTheJetSkiIsAQuarterOfItsWidthOut)
{
    GameplayScene scene;
    scene.load();
    GameController& gc = scene.gc();
    SceneNode& boat = *gc.currentBoat;
    SceneNode& volume = gc.waterVolume->node();

    // Set under the spawn at creation, at its own height.
    expectNear(volume.position(), {10.0f, -100.0f, 5.0f});

    // The 400 m box reaches 100 m. The jet ski is put at each place in turn (x, z), and the
    // volume's centre (x, z) is checked after a few steps.
    struct Case {
        float boatX, boatZ;
        float volumeX, volumeZ;
    };
    // The rows share one scene and build on each other, so their order matters. From centre (10,
    // 5), the first place is 99 m out on both axes and stays, though it is 140 m away in a
    // straight line: the axes are measured separately. Then 111 - 10 = 101 moves the centre; 11.5
    // is 99.5 from 111 and stays. Last, 106.5 - 5 = 101.5 is past the limit in z alone, yet x is
    // centred again too.
    const Case cases[] = {
        {109.0f, -94.0f, 10.0f, 5.0f},   // just inside on both axes: stays
        {111.0f, 5.0f, 111.0f, 5.0f},    // out along x: set under the jet ski
        {11.5f, 5.0f, 111.0f, 5.0f},     // back inside the new reach: stays
        {11.5f, 106.5f, 11.5f, 106.5f},  // out along z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "jet ski at " << c.boatX << ", " << c.boatZ);
        boat.setPosition({c.boatX, 0.3f, c.boatZ});
        scene.runFor(0.05f);
        const Vec3 at = volume.position();
        EXPECT_NEAR(at.x, c.volumeX, 0.05f);
        EXPECT_NEAR(at.y, -100.0f, 1e-4f);
        EXPECT_NEAR(at.z, c.volumeZ, 0.05f);
    }
}

// ---------------------------------------------------------------- completion

/// Level N pays 100 * N on its first completion.
std::vector<LevelData> fifteenLevels()
{
    std::vector<LevelData> levels(15);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].reward = 100 * static_cast<int>(i + 1);
    return levels;
}

// Completing a level pays its own reward and opens the next only when its number equals the stored
// count. Level 3 with a count of 3 pays 300 and stores 4; with a count of 4 it pays the flat 250
// and the count stays. Level 15 has no next level, so it pays 250 even when the count is 15.
TEST(GameControllerCompletion, PaysAndUnlocksOnlyAtTheFrontier)
{
    struct Case {
        const char* what;
        std::optional<int> unlocked;
        int level;
        int storedUnlocked;
        int paid;
    };
    // Level N pays 100 * N on its first completion.
    const Case cases[] = {
        {"first completion on an empty store", {}, 1, 2, 100},
        {"level 3 at the frontier", 3, 3, 4, 300},
        {"level 3 replayed", 4, 3, 4, 250},
        {"level 3 long after", 6, 3, 6, 250},
        {"level 14 opens the last level", 14, 14, 15, 1400},
        {"level 15 never unlocks", 15, 15, 15, 250},
        {"level 15 with a low stored count", 2, 15, 2, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayScene scene;
        if (c.unlocked) scene.store("LevelsUnlocked", *c.unlocked);
        scene.store("LevelNo", c.level);
        scene.store("EarnedCoins", 1000);
        scene.load(fifteenLevels());

        scene.gc().LevelComplete();
        const KeyValueStore& store = scene.engine.store();
        EXPECT_EQ(store.getInt("LevelsUnlocked", 1), c.storedUnlocked);
        // The reward goes to the store alone: with 1000 held, 1100 is stored after level 1 and the
        // controller still says 1000. A reader that needs the new balance has to ask the store.
        EXPECT_EQ(store.getInt("EarnedCoins", 0), 1000 + c.paid);
        EXPECT_EQ(scene.label("UI/LevelComplete/Reward").text(), fmt::format("{} COINS", c.paid));
        EXPECT_EQ(scene.gc().EarnedCoins, 1000) << "the held balance is not updated by the payment";
        EXPECT_EQ(scene.names(AnalyticsSink::Custom).back(), fmt::format("Level Completed : {}", c.level));
    }
}

// From the highest value less 99, a reward of 100 would go one too far, so it is cut to 99; less
// 100, it fits exactly. A count below 1 acts as 1, which puts level 1 at the frontier: 5 + 100 =
// 105 and level 2 opens. With the highest count the level is a replay, so the count is not raised.
TEST(GameControllerCompletion, HandEditedCountsNeitherWrapNorGoBelowOne)
{
    // Adding past this value is undefined for a signed int, so the reward has to be limited
    // without forming that sum in an int.
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        int storedCoins, storedUnlocked, level;
        int coinsAfter, unlockedAfter;
    };
    // Level 1 pays 100 on its first completion, 250 on a replay.
    const Case cases[] = {
        {"a reward that just fits", kMax - 100, 1, 1, kMax, 2},
        {"a reward past the limit stops at it", kMax - 99, 1, 1, kMax, 2},
        {"a balance at the limit stays there", kMax, 5, 1, kMax, 5},
        {"a negative balance is paid from 0", -500, 5, 1, 250, 5},
        {"a count below 1 opens level 2", 5, -7, 1, 105, 2},
        {"a count at the lowest int opens level 2", 0, std::numeric_limits<std::int32_t>::min(), 1, 100, 2},
        {"a count at the highest int opens nothing", 0, kMax, 1, 250, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayScene scene;
        scene.store("EarnedCoins", c.storedCoins);
        scene.store("LevelsUnlocked", c.storedUnlocked);
        scene.store("LevelNo", c.level);
        scene.load(fifteenLevels());

        scene.gc().LevelComplete();
        const KeyValueStore& store = scene.engine.store();
        EXPECT_EQ(store.getInt("EarnedCoins", 0), c.coinsAfter);
        EXPECT_EQ(store.getInt("LevelsUnlocked", 1), c.unlockedAfter);
    }
}

TEST(GameControllerCompletion, StopsTheCountdownAndOpensThePanelTwoSecondsLater)
{
    GameplayScene scene;
    scene.load();
    scene.gc().GameStart();
    // Proves the countdown was running, or the 0 after completion would show nothing. The sequence
    // is looked up by name, so the spelling must match the level's.
    ASSERT_EQ(scene.level(1).runningSequences("PasengerTimeCo"), 1);

    scene.gc().LevelComplete();
    EXPECT_EQ(scene.level(1).runningSequences("PasengerTimeCo"), 0);
    EXPECT_FALSE(scene.node("UI/InGame").activeSelf());
    // 1.9 s and then 2.1 s lie on either side of the delay, with room for frame rounding.
    scene.runFor(1.9f);
    EXPECT_FALSE(scene.panel("UI/LevelComplete").isOpen());
    scene.runFor(0.2f);
    EXPECT_TRUE(scene.panel("UI/LevelComplete").isOpen());
}

// ---------------------------------------------------------------- latches

TEST(GameControllerLatches, EachEndHappensOnceAndIndependently)
{
    const std::string completed = "Level Completed : 1";
    const std::string failedA = "Level Failed : 1 => Reason : A";
    struct Case {
        const char* what;
        std::vector<std::string> calls; // "complete" or a failure reason
        std::vector<std::string> events;
        const char* reasonShown;
        int coins;
        bool completionOpens, failureOpens;
    };
    // The first call of a kind counts and a second one is ignored, while completion and failure do
    // not block each other. After A then B the reason stays A and one event is reported. Two
    // completions leave 100 coins, so the second pays nothing.
    const Case cases[] = {
        {"two failures", {"A", "B"}, {failedA}, "A", 0, false, true},
        {"completion then failure", {"complete", "A"}, {completed, failedA}, "A", 100, true, true},
        {"failure then completion", {"A", "complete"}, {failedA, completed}, "A", 100, true, true},
        {"two completions", {"complete", "complete"}, {completed}, "", 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayScene scene;
        scene.load();
        for (const std::string& call : c.calls) {
            if (call == "complete") {
                scene.gc().LevelComplete();
            } else {
                scene.gc().LevelFailed(call);
            }
        }
        std::vector<std::string> reported = scene.names(AnalyticsSink::Custom);
        reported.erase(reported.begin()); // "Level Started : 1"
        EXPECT_EQ(reported, c.events);
        EXPECT_EQ(scene.engine.store().getInt("EarnedCoins", 0), c.coins);
        EXPECT_EQ(scene.label("UI/LevelFailed/Reason").text(), c.reasonShown);
        // Long enough for both delayed panels, so one that is still closed was not asked for.
        scene.runFor(2.1f);
        EXPECT_EQ(scene.panel("UI/LevelComplete").isOpen(), c.completionOpens);
        EXPECT_EQ(scene.panel("UI/LevelFailed").isOpen(), c.failureOpens);
    }
}

// ---------------------------------------------------------------- flips and rating

TEST(GameControllerRateUs, OpensTheStorePageAndRemembersIt)
{
    GameplayScene scene;
    scene.load();
    std::vector<std::string> opened;
    scene.engine.browser().setOpenObserver([&](const std::string& address) { opened.push_back(address); });
    // Set after the load, so the address has to be read when RateUs is called.
    scene.gc().storePageAddress = "https://store.example.com/wakeflip";

    scene.gc().RateUs();
    EXPECT_THAT(opened, ElementsAre("https://store.example.com/wakeflip"));
    EXPECT_EQ(scene.engine.store().getInt("AppRated", 0), 1);
}

} // namespace
} // namespace wf::test
