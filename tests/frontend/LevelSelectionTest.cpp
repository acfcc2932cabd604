// Level buttons, picking a level, and the level a watched rewarded video opens, on the real
// scene file.

#include "FrontendRig.h"

#include "ads/AdsManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ui/ButtonWidget.h"

#include <gmock/gmock.h>

namespace wf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Drives the level selection of the real scene through the rig: which buttons the stored count
// opens, what a pick stores, reports and loads, and when a rewarded video opens another level. A
// test writes the stored values, opens the panel, clears the rig's record and then acts, so the
// record holds only the effects of that act. Effects are compared as lines of text in the order
// they happened, and the open levels as fifteen flags read from the buttons.
std::string levelPath(int n) { return fmt::format("Mainmenu/LSPanel/Levels/Level{}", n); }

// Reads the buttons themselves rather than the menu's count, so a count that changed without
// refreshing the buttons is noticed.
std::vector<bool> openLevels(FrontendRig& rig)
{
    std::vector<bool> open;
    for (int n = 1; n <= 15; ++n) open.push_back(rig.button(levelPath(n)).interactable());
    return open;
}

// The expected flags for a count: 4 gives four true and eleven false. A count above 15 opens all
// fifteen.
std::vector<bool> firstOpen(int count)
{
    std::vector<bool> open(15, false);
    for (int i = 0; i < count && i < 15; ++i) open[static_cast<std::size_t>(i)] = true;
    return open;
}

TEST(LevelSelection, TheStoredCountOpensTheFirstLevels)
{
    struct Case {
        const char* name;
        std::optional<int> stored;
        int open;
        bool logs;
    };
    // A stored count outside 1..15 is brought to the nearest end and logged once, so 99 opens 15
    // levels and 0 opens one. A missing value means one level and is not logged.
    const Case cases[] = {
        {"fresh store", std::nullopt, 1, false},
        {"six open", 6, 6, false},
        {"all open", 15, 15, false},
        {"hand-edited past the buttons", 99, 15, true},
        {"hand-edited to nothing", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendRig rig;
        if (c.stored) rig.store("LevelsUnlocked", *c.stored);
        rig.openLevelSelection();
        EXPECT_EQ(openLevels(rig), firstOpen(c.open));
        EXPECT_EQ(rig.menu().LevelsUnlocked, c.open);
        EXPECT_EQ(rig.matching("log Stored \"LevelsUnlocked\"").size(), c.logs ? 1u : 0u);
    }
}

TEST(LevelSelection, ALockedLevelCannotBePicked)
{
    FrontendRig rig;
    rig.openLevelSelection();
    rig.clear();
    // The click reports failure on a locked button; the run after it would expose a load that
    // started anyway.
    EXPECT_FALSE(rig.click(levelPath(2)));
    rig.run(0.1);
    EXPECT_FALSE(rig.inGameplay());
    EXPECT_THAT(rig.matching("store "), ElementsAre());
}

TEST(LevelSelection, PickingLevelSevenStoresItReportsItAndLoadsTheGameplaySceneAtOnce)
{
    FrontendRig rig;
    rig.store("LevelsUnlocked", 7);
    rig.openLevelSelection();
    rig.clear();
    ASSERT_TRUE(rig.click(levelPath(7)));
    EXPECT_EQ(rig.menu().LevelNo, 7);
    // One frame is enough here: the interstitial is requested and recorded, but the rig does not
    // wait it out as the headless run does.
    rig.run(1.0 / 60.0);
    EXPECT_TRUE(rig.inGameplay());
    // What the ad substitutes log on the way is theirs.
    Strings game;
    for (const std::string& w : rig.whats()) {
        // Keeps each recorded line that is not a log, plus the game's own log line.
        if (!w.starts_with("log ") || w == "log loddin 2") game.push_back(w);
    }
    EXPECT_THAT(game, ElementsAreArray({
                                 "store LevelNo=7",
                                 "store currentLevel=7",
                                 "interstitial 2",
                                 "log loddin 2",
                                 "custom 7 Selected",
                                 "progression LevelProgression Started=Level7",
                                 "scene 1",
                             }));
}

TEST(LevelSelection, ALevelOutsideTheButtonsIsRefused)
{
    // Just below and just above the buttons, and a negative. The method is called by name because
    // no button carries these numbers.
    for (int level : {0, -3, 16}) {
        SCOPED_TRACE(level);
        FrontendRig rig;
        rig.openLevelSelection();
        rig.clear();
        ASSERT_TRUE(rig.call("LevelSelect", Value(level)));
        // The whole record is this one line, so nothing was stored, reported or shown before the
        // refusal.
        EXPECT_THAT(rig.whats(), ElementsAre(fmt::format("log LevelSelect refused: level {} is outside 1..15", level)));
    }
}

TEST(LevelSelection, ARewardedVideoOpensOneMoreLevelOncePerVideo)
{
    struct Case {
        int open;
        std::vector<std::string> happens;
    };
    const Case cases[] = {
        {3, {"log Reward Given", "log me asdasdassdd", "store LevelsUnlocked=4", "custom RewardedVideo_Success Level 4",
             "log Reward Given"}},
        // Every level open: the reward is lost with nothing but the log line.
        {15, {"log Reward Given", "log me asdasdassdd", "log Reward Given"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        FrontendRig rig;
        rig.store("LevelsUnlocked", c.open);
        rig.openLevelSelection();
        ASSERT_TRUE(rig.menu().levelSelectionShown());
        rig.clear();
        AdsManager& ads = *AdsManager::Instance;
        // A network that reports one video twice (one report per subscription).
        ads.rewardVideo(41);
        // The repeat with the same number 41 adds only the second "Reward Given", so a count of 3
        // becomes 4 and not 5.
        ads.rewardVideo(41);
        EXPECT_EQ(rig.whats(), c.happens);
        // 3 becomes 4, while 15 stays at 15.
        EXPECT_EQ(openLevels(rig), firstOpen(std::min(c.open + 1, 15)));
        EXPECT_TRUE(rig.active("Mainmenu/LSPanel")) << "the player stays on the panel";
        // The next video opens the next level.
        if (c.open < 14) {
            // A different number counts as a new video, so 3 has become 5. The condition leaves
            // out the counts with no room for two more levels.
            ads.rewardVideo(42);
            EXPECT_EQ(openLevels(rig), firstOpen(c.open + 2));
        }
    }
}

TEST(LevelSelection, AVideoWatchedElsewhereOpensNothing)
{
    // On the main menu (level selection left up beneath it) and in the showroom.
    FrontendRig rig;
    rig.openLevelSelection();
    ASSERT_TRUE(rig.click("Mainmenu/LSPanel/Home"));
    // Gives the change of panel time to finish, so the reward arrives with the main menu in front.
    rig.run(1.1);
    AdsManager::Instance->rewardVideo(7);
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Play"));
    rig.run(1.1);
    AdsManager::Instance->rewardVideo(8);
    // The second argument is the value for a missing key, so this holds if nothing was stored or
    // if 1 was.
    EXPECT_EQ(rig.stored("LevelsUnlocked", 1), 1);
    // This line is logged when level selection takes up a reward, so its absence shows that
    // neither video got that far.
    EXPECT_EQ(rig.count("log me asdasdassdd"), 0);
}

TEST(LevelSelection, TheVideoOfferOnLevelSelectionOpensALevelWhenTheVideoIsWatched)
{
    FrontendRig rig;
    rig.store("LevelsUnlocked", 3);
    rig.openLevelSelection();
    ASSERT_TRUE(rig.click("Mainmenu/LSPanel/FreeLevel"));
    ASSERT_TRUE(rig.active("Mainmenu/VideoOffer/Popup"));
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/VideoOffer/Popup/Watch"));
    EXPECT_FALSE(rig.active("Mainmenu/VideoOffer/Popup"));
    ASSERT_EQ(rig.count("log IS REWARDER VIDEO AVAILABLE"), 1) << fmt::format("{}", fmt::join(rig.whats(), "\n"));
    // The video plays over engine time, so the test waits up to 20 s for the new count to be
    // stored.
    ASSERT_TRUE(rig.runUntil([&] { return rig.stored("LevelsUnlocked", 1) == 4; }, 20.0));
    // Leaves time for a second report of the same video, which the two counts below would show as
    // 2.
    rig.run(2.0);
    EXPECT_EQ(rig.count("store LevelsUnlocked=4"), 1);
    EXPECT_EQ(rig.count("custom RewardedVideo_Success Level 4"), 1);
    EXPECT_TRUE(rig.button(levelPath(4)).interactable());
}

TEST(LevelSelection, JSelectionStaysSetThroughLevelSelection)
{
    FrontendRig rig;
    rig.store("JetSki1", 0); // written by the set-up of the run's first visit
    // Together with the counter below, this imitates a return from a level. Both must be set
    // before the load, since the front end picks its opening panel from them.
    MainMenuController::JSselection = true;
    MainMenuController::enjoyingPannelNumber = 1;
    rig.loadFrontend();
    rig.run(0.5);
    ASSERT_TRUE(rig.active("Mainmenu/BSPanel"));
    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Go"));
    rig.run(1.1);
    ASSERT_TRUE(rig.click(levelPath(1)));
    rig.run(0.1);
    ASSERT_TRUE(rig.inGameplay());
    // Neither Go nor the level pick clears the flag, which is why the next load opens on the
    // showroom.
    EXPECT_TRUE(MainMenuController::JSselection);
    // A return that changes neither flag opens on the showroom again.
    rig.loadFrontend();
    rig.run(0.5);
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
}

TEST(LevelSelection, LoadDirectLevelLoadsTheSceneAndStoresNothing)
{
    FrontendRig rig;
    rig.openLevelSelection();
    rig.clear();
    ASSERT_TRUE(rig.call("LoadDirectLevel", Value(1)));
    rig.run(1.0 / 60.0);
    // Unlike a pick from the buttons, this leaves no store, interstitial or report, only the scene
    // change.
    EXPECT_THAT(rig.whats(), ElementsAre("scene 1"));
}

} // namespace
} // namespace wf::test
