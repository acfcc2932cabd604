#include "game/level/GameplaySceneFixture.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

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
    scene.player().Accelerate = true;
    scene.gc().GameStart();
    EXPECT_TRUE(scene.node("UI/InGame/Timer").activeSelf());
    EXPECT_TRUE(scene.level(1).isStarted);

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

    scene.engine.time().setTimeScale(0.0f);
    scene.runFor(10.0f);
    EXPECT_EQ(scene.label("UI/InGame/Timer").text(), "00:00:02");
    EXPECT_EQ(scene.names(AnalyticsSink::Custom).size(), 1u);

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
        scene.store(fmt::format("JetSki{}", c.chosen), 0);
        LevelData data = countdownOf(0);
        data.recommendedJetSki = c.recommended;
        scene.load({data});
        TweenPanel& panel = scene.panel("UI/Recommended");
        EXPECT_EQ(panel.isOpen(), c.openAtSetup);
        EXPECT_EQ(scene.node("UI/Recommended/Image").getComponent<ImageWidget>()->sprite(),
                  c.openAtSetup ? "JetSkiPicture" : "");

        scene.gc().GameStart();
        scene.runFor(1.0f); // the time-out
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
