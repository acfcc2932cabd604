// The in-game panels: the intro, pause and resume, the end-of-level sequences with their
// interstitial requests, and the ways out of the gameplay scene.

#include "ui/ingame/InGameRig.h"

#include "platform/store/KeyValueStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wf::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InGamePanels : public ::testing::Test {
protected:
    // The stored level is set before any scene loads, and it is the 4 in the "LevelProgression"
    // events. The pause event takes its number from the controller's LevelNo instead, hence "Level
    // : 1" beside "Level4" in some tests. Events from loading are dropped so that each test sees
    // only its own.
    void SetUp() override
    {
        rig.engine.store().setInt("currentLevel", 4);
        rig.load(0); // the advertising manager comes from the front end and stays
        rig.load(1);
        rig.events.clear();
    }

    InGameRig rig;
};

// Brackets two moments of the intro: the fade toggles between 0.4 and 0.6 seconds, the brief opens
// between 1.4 and 1.6. The fade is compared with its state at the start because the intro flips
// it.
TEST_F(InGamePanels, IntroLiftsTheFadeThenOpensTheBriefInGameTime)
{
    TweenPanel& fade = rig.panel("UI/Fade");
    TweenPanel& brief = rig.panel("UI/Brief");
    const bool fadeAtStart = fade.isOpen();
    rig.runFor(0.4);
    EXPECT_EQ(fade.isOpen(), fadeAtStart);
    rig.runFor(0.2);
    EXPECT_NE(fade.isOpen(), fadeAtStart);
    rig.runFor(0.8);
    EXPECT_FALSE(brief.isOpen());
    rig.runFor(0.2);
    EXPECT_TRUE(brief.isOpen());
}

// The pause comes 0.25 seconds in, and the three seconds that follow do not count. After the
// resume another 0.35 makes 0.6 seconds of game time, past the moment the fade lifts.
TEST_F(InGamePanels, PausingDuringTheIntroHoldsIt)
{
    TweenPanel& fade = rig.panel("UI/Fade");
    const bool fadeAtStart = fade.isOpen();
    rig.runFor(0.25);
    rig.ui().GamePause(true);
    rig.runFor(3.0);
    EXPECT_EQ(fade.isOpen(), fadeAtStart);
    rig.ui().GamePause(false);
    rig.runFor(0.35);
    EXPECT_NE(fade.isOpen(), fadeAtStart);
}

TEST_F(InGamePanels, PauseFreezesHidesAsksOnceAndReportsResumeRestores)
{
    // A number unlike the stored level shows which of the two the pause event reports.
    rig.gc().LevelNo = 7;
    rig.ui().GamePause(true);
    EXPECT_FLOAT_EQ(rig.timeScale(), 0.0f);
    EXPECT_FALSE(rig.node("UI/InGame").activeSelf());
    EXPECT_TRUE(rig.panel("UI/Pause").isOpen());
    EXPECT_EQ(rig.requests(AdScene::Pause), 1);
    EXPECT_THAT(rig.events, ElementsAre("Game Paused Level : 7"));

    // Two more seconds of frames while paused must not ask again: the request belongs to the act
    // of pausing, not to the paused state.
    rig.runFor(2.0);
    EXPECT_EQ(rig.requests(AdScene::Pause), 1);

    rig.ui().GamePause(false);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
    EXPECT_TRUE(rig.node("UI/InGame").activeSelf());
    EXPECT_FALSE(rig.panel("UI/Pause").isOpen());
    EXPECT_EQ(rig.requests(AdScene::Pause), 1);
    EXPECT_EQ(rig.events.size(), 1u) << "resuming reports nothing";
}

// The scale from before the pause is not remembered, so a resume during slow motion ends the slow
// motion.
TEST_F(InGamePanels, ResumeSetsTheTimeScaleToOneWhateverItWas)
{
    rig.engine.time().setTimeScale(0.25f); // the action camera's slow motion
    rig.ui().GamePause(true);
    rig.ui().GamePause(false);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
}

TEST_F(InGamePanels, PauseWithoutAnAdvertisingManagerStillPauses)
{
    // Building a second rig clears the class-level manager instance, and loading only the gameplay
    // scene creates no new one, since the manager's node is part of the front end.
    InGameRig bare;
    bare.load(1);
    bare.ui().GamePause(true);
    EXPECT_FLOAT_EQ(bare.timeScale(), 0.0f);
    EXPECT_TRUE(bare.panel("UI/Pause").isOpen());
    EXPECT_THAT(bare.events, Contains("Game Paused Level : 1"));
}

// The sequence waits in game time: five paused seconds leave the panel closed, and it opens
// between 1.9 and 2.1 seconds after the resume. Both requests follow within the next half second,
// not together with the panel.
TEST_F(InGamePanels, CompletionReachedWhilePausedOpensTwoSecondsAfterTheResume)
{
    rig.ui().GamePause(true);
    // Sequences are started by name, and a true result confirms that the name was known.
    ASSERT_TRUE(rig.ui().startSequence("LevelCompletePanel"));
    EXPECT_FALSE(rig.node("UI/InGame").activeSelf());
    rig.runFor(5.0);
    EXPECT_FALSE(rig.panel("UI/LevelComplete").isOpen());

    rig.ui().GamePause(false);
    rig.runFor(1.9);
    EXPECT_FALSE(rig.panel("UI/LevelComplete").isOpen());
    rig.runFor(0.2);
    EXPECT_TRUE(rig.panel("UI/LevelComplete").isOpen());
    EXPECT_EQ(rig.requests(AdScene::Complete), 0);
    rig.runFor(0.5);
    EXPECT_EQ(rig.requests(AdScene::Complete), 2) << "two requests in a row";
    EXPECT_THAT(rig.events, ElementsAre("Game Paused Level : 1", "LevelProgression | Completed = Level4"));
}

TEST_F(InGamePanels, FailureShowsItsReasonAtOnceAndAsksForOneFailInterstitial)
{
    // The reason travels as the sequence's argument and is on the label before a single frame has
    // run, well ahead of the panel that shows it.
    ASSERT_TRUE(rig.ui().startSequence("LevelFailedPanel", Value{std::string("Capsized!")}));
    EXPECT_EQ(rig.ui().levelFailedText->text(), "Capsized!");
    EXPECT_FALSE(rig.node("UI/InGame").activeSelf());
    rig.runFor(1.9);
    EXPECT_FALSE(rig.panel("UI/LevelFailed").isOpen());
    rig.runFor(0.2);
    EXPECT_TRUE(rig.panel("UI/LevelFailed").isOpen());
    // The failure panel opens about two seconds in and its request comes about one second later,
    // between 2.9 and 3.1. The longer run afterwards shows that it is not repeated.
    rig.runFor(0.8);
    EXPECT_EQ(rig.requests(AdScene::Fail), 0);
    rig.runFor(0.2);
    EXPECT_EQ(rig.requests(AdScene::Fail), 1);
    EXPECT_THAT(rig.events, ElementsAre("LevelProgression | Failed = Level4"));
    rig.runFor(3.0);
    EXPECT_EQ(rig.requests(AdScene::Fail), 1);
    EXPECT_EQ(rig.requests(AdScene::Complete), 0);
}

// Neither sequence cancels the other. After 3.2 seconds both are past their last request, so the
// counts are the same as when each runs alone: two for completion, one for failure.
TEST_F(InGamePanels, CompletionAndFailureRunSideBySide)
{
    rig.ui().startSequence("LevelCompletePanel");
    rig.ui().startSequence("LevelFailedPanel", Value{std::string("Out of time")});
    rig.runFor(3.2);
    EXPECT_TRUE(rig.panel("UI/LevelComplete").isOpen());
    EXPECT_TRUE(rig.panel("UI/LevelFailed").isOpen());
    EXPECT_EQ(rig.requests(AdScene::Complete), 2);
    EXPECT_EQ(rig.requests(AdScene::Fail), 1);
    EXPECT_THAT(rig.events,
                ElementsAre("LevelProgression | Completed = Level4", "LevelProgression | Failed = Level4"));
}

TEST_F(InGamePanels, RestartFromThePausePanelReloadsAfterOneRealSecond)
{
    rig.runFor(2.0); // past the intro
    rig.ui().GamePause(true);
    rig.events.clear();
    // The handle turns false once its controller is destroyed. That tells a reload from no reload,
    // as the scene index is 1 both before and after.
    const Handle<UIController> before = rig.ui();
    const bool fadeBefore = rig.panel("UI/Fade").isOpen();

    rig.ui().RestartLevel();
    EXPECT_THAT(rig.events, ElementsAre("LevelProgression | Restart = Level4")) << "reported at once";
    EXPECT_NE(rig.panel("UI/Fade").isOpen(), fadeBefore);
    // The game is still paused, so these frames add no game time. The reload between 0.9 and 1.1
    // seconds shows that the wait uses real time.
    rig.runFor(0.9);
    EXPECT_TRUE(before) << "still the same scene";
    rig.runFor(0.2);
    EXPECT_FALSE(before) << "the gameplay scene was built afresh";
    EXPECT_EQ(rig.sceneIndex(), 1);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f) << "the new scene's controller sets it";
}

// The menu's static fields outlive the scenes, so the count of returns goes from 1 to 2 across
// visits. The first visit ends in the front end, which is why the second has to load the gameplay
// scene again.
TEST_F(InGamePanels, MainMenuTwiceInOneRunCountsTwoReturns)
{
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit == 2) rig.load(1);
        rig.ui().GamePause(true); // leaving works from the pause panel: the waits are real time
        const bool fadeBefore = rig.panel("UI/Fade").isOpen();
        // Set beforehand so that the check below proves GoToMM() clears it, rather than finding it
        // already false.
        MainMenuController::JSselection = true;
        rig.ui().GoToMM();
        EXPECT_EQ(MainMenuController::enjoyingPannelNumber, visit);
        EXPECT_TRUE(MainMenuController::isLS);
        EXPECT_FALSE(MainMenuController::JSselection);
        EXPECT_NE(rig.panel("UI/Fade").isOpen(), fadeBefore);
        rig.runFor(1.9);
        EXPECT_EQ(rig.sceneIndex(), 1);
        rig.runFor(0.2);
        EXPECT_EQ(rig.sceneIndex(), 0);
    }
    EXPECT_THAT(rig.events, Contains("Game Paused Level : 1"));
    // Leaving for the menu reports no level progress, neither as a failure nor as a restart.
    for (const std::string& e : rig.events) EXPECT_EQ(e.find("LevelProgression"), std::string::npos) << e;
}

// Nextlevel() sets the menu's flags, counts one return and loads the front end after about two
// seconds. The second half leaves through starting_MainManu(), which touches neither flags nor
// count and reports nothing, so the choice made by Nextlevel() still stands on arrival.
TEST_F(InGamePanels, NextLevelThenMainMenuButtonStillLeadsToTheShowroom)
{
    rig.ui().Nextlevel();
    EXPECT_TRUE(MainMenuController::JSselection);
    EXPECT_FALSE(MainMenuController::isLS);
    EXPECT_EQ(MainMenuController::enjoyingPannelNumber, 1);
    EXPECT_THAT(rig.events, ElementsAre("LevelProgression | Next = Level4"));
    rig.runFor(1.9);
    EXPECT_EQ(rig.sceneIndex(), 1);
    rig.runFor(0.2);
    EXPECT_EQ(rig.sceneIndex(), 0);
    EXPECT_EQ(rig.engine.store().getInt("currentLevel", 0), 4) << "the stored level is not changed";

    rig.load(1);
    rig.runFor(2.0); // past the intro's fade
    rig.events.clear();
    const bool fadeBefore = rig.panel("UI/Fade").isOpen();
    rig.ui().starting_MainManu();
    rig.runFor(1.9);
    EXPECT_EQ(rig.sceneIndex(), 1);
    EXPECT_EQ(rig.panel("UI/Fade").isOpen(), fadeBefore) << "no fade on this way out";
    rig.runFor(0.2);
    EXPECT_EQ(rig.sceneIndex(), 0);
    EXPECT_TRUE(MainMenuController::JSselection);
    EXPECT_FALSE(MainMenuController::isLS);
    EXPECT_EQ(MainMenuController::enjoyingPannelNumber, 1);
    EXPECT_THAT(rig.events, IsEmpty());
}

// Both waits start together and the scene changes by 2.1 seconds, before the completion requests
// would be made. Three more seconds in the front end must bring none, so the sequence has to stop
// with the controller that ran it.
TEST_F(InGamePanels, SequencesEndWithTheScene)
{
    rig.ui().startSequence("LevelCompletePanel");
    rig.ui().GoToMM();
    rig.runFor(2.1);
    ASSERT_EQ(rig.sceneIndex(), 0);
    rig.runFor(3.0);
    EXPECT_EQ(rig.requests(AdScene::Complete), 0);
}

} // namespace
} // namespace wf::test
