/*
 * Rides one level at a time in a scene built by the GameplayScene fixture and checks what the
 * player would see, what analytics records and what the store keeps. Each test fills a LevelData,
 * loads it, then starts the level through the game controller and moves time on with runFor, so
 * countdown ticks happen only inside those calls. Labels, panels and the list of custom events are
 * then read back from the scene. The star thresholds are tested on the level component alone, and
 * once more through a completed ride.
 */
#include "game/level/GameplaySceneFixture.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

// Compared as a whole string, so the spacing and the trailing space count.
const std::string kOutOfTimeEvent = "Level Failed : 1 => Reason : You ran out of time ! Try Again ... ";

LevelData countdownOf(int seconds)
{
    LevelData data;
    data.timeToDrop = seconds;
    return data;
}

// ---------------------------------------------------------------- setup

TEST(LevelSetup, FillsTheLabelsAndShowsTheStuntCountOnlyWhenStuntsAreRequired)
{
    // Both label texts are filled in either way; only the visibility of the stunt label depends on
    // the total being above zero.
    for (int stunts : {0, 3}) {
        SCOPED_TRACE(stunts);
        GameplayScene scene;
        LevelData data;
        data.checkpoints = 5;
        data.stuntTotal = stunts;
        scene.load({data});
        EXPECT_EQ(scene.label("UI/InGame/CheckPoints").text(), "0 / 5");
        EXPECT_EQ(scene.label("UI/InGame/Stunts").text(), fmt::format("0 / {}", stunts));
        EXPECT_EQ(scene.label("UI/InGame/Hint").text(), "Task 0");
        EXPECT_EQ(scene.label("UI/Brief").text(), "Brief of level 1");
        EXPECT_EQ(scene.node("UI/InGame/Stunts").activeSelf(), stunts > 0);
        EXPECT_FALSE(scene.node("UI/InGame/Timer").activeSelf()) << "hidden until the level starts";
    }
}

// ---------------------------------------------------------------- stunts

TEST(LevelStunts, CountUpToTheTotalAndNoFurther)
{
    GameplayScene scene;
    LevelData data;
    data.stuntTotal = 3;
    scene.load({data});
    LevelManager& level = scene.level(1);
    // The fourth call repeats 3 / 3: the total is a ceiling, and the counter itself stops there
    // too, not just its text.
    const char* expected[] = {"1 / 3", "2 / 3", "3 / 3", "3 / 3"};
    for (const char* label : expected) {
        level.StuntDone();
        EXPECT_EQ(scene.label("UI/InGame/Stunts").text(), label);
    }
    EXPECT_EQ(level.stuntCurrent, 3);
}

// ---------------------------------------------------------------- countdown

TEST(LevelCountdown, TicksEachSecondAndFailsOneTickAfterZero)
{
    GameplayScene scene;
    scene.load({countdownOf(3)});
    // Switched on beforehand so that finding it off after the time-out proves the failure cleared
    // it.
    scene.player().Accelerate = true;
    scene.gc().GameStart();
    EXPECT_TRUE(scene.node("UI/InGame/Timer").activeSelf());
    EXPECT_TRUE(scene.level(1).isStarted);

    // From 3 the ticks give 2, 1 and 0. Reaching 0 is not yet a failure, so the start stays the
    // only event through all three; the fourth tick takes the counter to -1 and fails the level.
    const char* labels[] = {"00:00:02", "00:00:01", "00:00:00"};
    for (const char* label : labels) {
        scene.runFor(1.0f);
        EXPECT_EQ(scene.label("UI/InGame/Timer").text(), label);
        EXPECT_THAT(scene.names(AnalyticsSink::Custom), ElementsAre("Level Started : 1"));
    }
    scene.runFor(1.0f);
    EXPECT_EQ(scene.label("UI/InGame/Timer").text(), "00:00:-01");
    EXPECT_THAT(scene.names(AnalyticsSink::Custom), ElementsAre("Level Started : 1", kOutOfTimeEvent));
    EXPECT_FALSE(scene.player().Accelerate) << "the engine is stopped";
    EXPECT_EQ(scene.level(1).runningSequences("PasengerTimeCo"), 0);

    // A countdown still running would have reached -4 by now.
    scene.runFor(3.0f);
    EXPECT_EQ(scene.label("UI/InGame/Timer").text(), "00:00:-01") << "the countdown ended";
}

TEST(LevelCountdown, StandsStillWhileTimeIsStopped)
{
    GameplayScene scene;
    scene.load({countdownOf(3)});
    scene.gc().GameStart();
    scene.runFor(1.0f);
    ASSERT_EQ(scene.label("UI/InGame/Timer").text(), "00:00:02");

    // Ten seconds would be more than enough to run out the 2 left, so an unchanged label and a
    // single event show that the ticks follow scaled time.
    scene.engine.time().setTimeScale(0.0f);
    scene.runFor(10.0f);
    EXPECT_EQ(scene.label("UI/InGame/Timer").text(), "00:00:02");
    EXPECT_EQ(scene.names(AnalyticsSink::Custom).size(), 1u);

    // The countdown goes on from where it stood: 2 becomes 1, with nothing made up for the stopped
    // time.
    scene.engine.time().setTimeScale(1.0f);
    scene.runFor(1.0f);
    EXPECT_EQ(scene.label("UI/InGame/Timer").text(), "00:00:01");
}

TEST(LevelCountdown, SecondStartRunsTwoCountdownsOnOneCounter)
{
    GameplayScene scene;
    scene.load({countdownOf(6)});
    LevelManager& level = scene.level(1);
    SceneNode& levelNode = level.node();
    level.stuntTotal = 5; // the start actions count stunts, so their runs can be seen
    level.GameStartEvents.add(levelNode, "StuntDone");

    scene.gc().GameStart();
    scene.gc().GameStart();
    EXPECT_EQ(level.stuntCurrent, 2) << "the start actions ran twice";
    EXPECT_EQ(level.runningSequences("PasengerTimeCo"), 2);

    // Two countdowns each take one from the shared counter every second, so 6 goes to 4, 2 and 0,
    // and the ride lasts about half as long. The next second takes it below zero and fails the
    // level.
    const char* labels[] = {"00:00:04", "00:00:02", "00:00:00"};
    for (const char* label : labels) {
        scene.runFor(1.0f);
        EXPECT_EQ(scene.label("UI/InGame/Timer").text(), label);
    }
    scene.runFor(1.0f);
    EXPECT_EQ(scene.names(AnalyticsSink::Custom).back(), kOutOfTimeEvent);
    EXPECT_EQ(level.runningSequences("PasengerTimeCo"), 0) << "stopping by name ends both";
}

// ---------------------------------------------------------------- recommendation

TEST(LevelRecommendation, OpensAtSetupForALowerModelAndTogglesAtATimeOut)
{
    struct Case {
        int recommended, chosen;
        bool openAtSetup, openAfterTimeOut;
    };
    // The panel opens at setup when the chosen model is below the recommended one. The time-out
    // flips it when the two differ and the recommended model is above 1, so 2 against 3 opens a
    // panel that setup left closed, while 1 against 3 leaves it alone.
    const Case cases[] = {
        {2, 1, true, false}, // opened at setup, the time-out toggles it closed again
        {3, 1, true, false},
        {2, 3, false, true},
        {3, 2, true, false},
        {2, 2, false, false},
        {1, 1, false, false},
        {1, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("recommended {}, chosen {}", c.recommended, c.chosen));
        GameplayScene scene;
        scene.store("SelectedBoat", c.chosen);
        // A stored 0 marks the jet ski as owned.
        scene.store(fmt::format("JetSki{}", c.chosen), 0);
        // With nothing on the clock the first tick already goes to -1, so one second after the
        // start is the time-out.
        LevelData data = countdownOf(0);
        data.recommendedJetSki = c.recommended;
        scene.load({data});
        TweenPanel& panel = scene.panel("UI/Recommended");
        EXPECT_EQ(panel.isOpen(), c.openAtSetup);
        EXPECT_EQ(scene.node("UI/Recommended/Image").getComponent<ImageWidget>()->sprite(),
                  c.openAtSetup ? "JetSkiPicture" : "");

        scene.gc().GameStart();
        scene.runFor(1.0f); // the time-out
        // The start and the failure; without both, the panel checks below would say nothing about
        // a time-out.
        ASSERT_EQ(scene.names(AnalyticsSink::Custom).size(), 2u);
        EXPECT_EQ(panel.isOpen(), c.openAtSetup) << "the toggle waits a second";
        // That second is real time: it passes while the game is paused.
        scene.engine.time().setTimeScale(0.0f);
        scene.runFor(1.05f);
        EXPECT_EQ(panel.isOpen(), c.openAfterTimeOut);
    }
}

} // namespace
} // namespace wf::test

// ---------------------------------------------------------------- stars and the ride's time

namespace wf::test {
namespace {

TEST(LevelStars, ThresholdsCountTheCountdownLeftAndDefaultToHalfAndAQuarter)
{
    struct Case {
        int timeToDrop;
        int threeStarsLeft;
        int twoStarsLeft;
        // Hundredths of a second, so 3000 is 30 s.
        std::int32_t timeUsed;
        std::int32_t stars;
    };
    // Limits are inclusive: with 60 s and 30 to be left, 3000 used still earns three stars and
    // 3001 earns two. A threshold of -1 selects the default share of the countdown. In the last
    // pair 5 s left would allow 5500 for three stars, but two stars need 20 s left, so both end at
    // 4000 and 4001 drops straight to one.
    const Case cases[] = {
        // 60 s, thresholds from the level data: 30 s left for three, 10 s for two.
        {60, 30, 10, 3000, 3},
        {60, 30, 10, 3001, 2},
        {60, 30, 10, 5000, 2},
        {60, 30, 10, 5001, 1},
        {60, 30, 10, 6100, 1}, // past the countdown: still a completion
        {60, 30, 10, 0, 3},
        // Defaults from a 40 s countdown: 20 s and 10 s left.
        {40, -1, -1, 2000, 3},
        {40, -1, -1, 2001, 2},
        {40, -1, -1, 3000, 2},
        {40, -1, -1, 3001, 1},
        // Three-star threshold below the two-star one: it cannot be easier than two.
        {60, 5, 20, 4000, 3},
        {60, 5, 20, 4001, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} s, {} / {} left, {} used", c.timeToDrop, c.threeStarsLeft, c.twoStarsLeft,
                                 c.timeUsed));
        GameplayScene scene;
        scene.load({countdownOf(c.timeToDrop)});
        LevelManager& level = scene.level(1);
        level.ThreeStarsTimeLeft = c.threeStarsLeft;
        level.TwoStarsTimeLeft = c.twoStarsLeft;
        EXPECT_EQ(level.starsFor(c.timeUsed), c.stars);
    }
}

TEST(LevelStars, ACompletedRideKeepsItsCountdownTimeAndStars)
{
    GameplayScene scene;
    scene.load({countdownOf(10)});
    scene.runFor(2.0f); // before the start: not part of the ride's time
    scene.gc().GameStart();
    scene.runFor(6.0f);
    // Taking the three gates in order completes the level.
    for (int i = 1; i <= 3; ++i) scene.enter(i);

    const KeyValueStore& store = scene.engine.store();
    // Six seconds in hundredths, give or take 2 for the frame in which the last gate is taken.
    // Counting the wait before the start would give about 800.
    EXPECT_NEAR(store.getInt("BestTime1"), 600, 2);
    EXPECT_EQ(store.getInt("BestStars1"), 2) << "4 s of 10 left: above a quarter, below half";
    EXPECT_THAT(scene.names(AnalyticsSink::Custom),
                ElementsAre("Level Started : 1", "Level Completed : 1", "New Best : 1", "Stars Earned : 1 => 2"));
}

} // namespace
} // namespace wf::test
