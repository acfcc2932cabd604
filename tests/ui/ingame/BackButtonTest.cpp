// The back key and its exit question, in the front end and over a level.

#include "ui/ingame/InGameRig.h"

#include "platform/registry/SceneEvent.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

// Tests press the back key through a rig that steps frames, then compare the time scale, the exit
// panel, the driving controls and the count of ad requests. Each one calls start() before anything
// else, since the helpers reach into loaded objects.
class BackKey : public ::testing::Test {
protected:
    /// The front end first, as the game starts; then a level unless the test stays there.
    void start(bool intoALevel = true)
    {
        // The key object that the level tests use is the one from scene 0, because it survives the
        // later load of scene 1. Loading only the level would test a different starting path.
        rig.load(0);
        if (intoALevel) rig.load(1);
    }

    [[nodiscard]] TweenPanel& exitPanel() { return *rig.back().PanelBg->getComponent<TweenPanel>(); }
    [[nodiscard]] bool controlsShown() { return rig.node("UI/InGame/Controls").activeSelf(); }

    InGameRig rig;
};

TEST_F(BackKey, OneObjectSurvivesEveryLoadAndCopiesRemoveThemselves)
{
    start(false);
    BackButton* first = BackButton::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->node().scene(), &rig.engine.persistentScene());
    ASSERT_TRUE(first->PanelBg);
    EXPECT_EQ(&first->PanelBg->scene(), &rig.engine.persistentScene()) << "the panel travels with it";

    // The order covers both changes of scene and a reload of each scene onto itself, 0 to 0 and 1
    // to 1. The count must stay at one after each step.
    for (int index : {1, 0, 0, 1, 1, 0}) {
        SCOPED_TRACE(index);
        rig.load(index);
        EXPECT_EQ(BackButton::instance.get(), first);
        EXPECT_EQ(rig.backButtons(), 1);
    }
}

TEST_F(BackKey, TwoQuickPressesOpenTheQuestionOnce)
{
    start();
    rig.pressBack();
    EXPECT_TRUE(rig.back().panelShowed());
    EXPECT_FLOAT_EQ(rig.timeScale(), 0.0f);
    EXPECT_TRUE(exitPanel().isOpen());
    EXPECT_FALSE(controlsShown());
    EXPECT_EQ(rig.logged("Exit Ads"), 0) << "the ad waits one frame";
    EXPECT_EQ(rig.requests(AdScene::AppExit), 0);

    rig.frames(1);
    EXPECT_EQ(rig.logged("Exit Ads"), 1);
    EXPECT_EQ(rig.requests(AdScene::AppExit), 1);

    rig.pressBack();
    rig.frames(2);
    EXPECT_TRUE(exitPanel().isOpen()) << "the second press did not toggle it shut";
    EXPECT_EQ(rig.logged("Exit Ads"), 1);
    EXPECT_EQ(rig.requests(AdScene::AppExit), 1);
}

TEST_F(BackKey, NoClosesAtOnceAndLetsTheGameRunAfterOneRealSecond)
{
    start();
    rig.pressBack();
    rig.back().Btn_No();
    EXPECT_FALSE(rig.back().panelShowed());
    EXPECT_FALSE(exitPanel().isOpen());
    EXPECT_TRUE(rig.back().PanelBg->activeSelf()) << "closing leaves the panel's object on";
    // Time is frozen here, so the wait has to run on real seconds. The checks bracket it: still
    // frozen at 0.9 s, running again at 1.1 s.
    rig.runFor(0.9);
    EXPECT_FLOAT_EQ(rig.timeScale(), 0.0f);
    EXPECT_FALSE(controlsShown());
    rig.runFor(0.2);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
    EXPECT_TRUE(controlsShown());
}

TEST_F(BackKey, BackDuringTheSecondAfterNoOpensAgainAndThatSecondStillEnds)
{
    start();
    rig.pressBack();
    rig.back().Btn_No();
    rig.runFor(0.5);
    rig.pressBack();
    EXPECT_TRUE(exitPanel().isOpen());
    EXPECT_FLOAT_EQ(rig.timeScale(), 0.0f);
    EXPECT_FALSE(controlsShown());
    rig.frames(1);
    // One request belongs to each opening: the first went out during the half second after No, the
    // second in the frame just run.
    EXPECT_EQ(rig.requests(AdScene::AppExit), 2);

    // With the earlier 0.5 s and one frame, this passes 1.1 s since the first No, so its
    // one-second wait has run out.
    rig.runFor(0.6);
    // The first closing sequence was not cancelled: the game runs under the open question.
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
    EXPECT_TRUE(controlsShown());
    EXPECT_TRUE(exitPanel().isOpen());
    EXPECT_TRUE(rig.back().panelShowed());

    rig.back().Btn_No();
    rig.runFor(1.1);
    EXPECT_FALSE(exitPanel().isOpen());
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
}

TEST_F(BackKey, NoAfterAPauseRunsTheGameWithThePausePanelStillOpen)
{
    start();
    rig.ui().GamePause(true);
    rig.pressBack();
    rig.back().Btn_No();
    rig.runFor(1.1);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
    EXPECT_TRUE(rig.panel("UI/Pause").isOpen());
}

TEST_F(BackKey, BackDuringTheCompletionSequenceHoldsItUntilNo)
{
    start();
    rig.ui().startSequence("LevelCompletePanel");
    rig.runFor(1.0);
    rig.pressBack();
    // Five real seconds add nothing to the sequence, because it counts game time and the time
    // scale is zero.
    rig.runFor(5.0);
    EXPECT_FALSE(rig.panel("UI/LevelComplete").isOpen());
    rig.back().Btn_No();
    // The sequence had used 1.0 s of game time before the press. This run adds 0.9 s after the
    // frozen second, 1.9 s in all, and the next 0.3 s takes it past 2 s, when the panel opens.
    rig.runFor(1.9); // one real second frozen, then the rest of the game second
    EXPECT_FALSE(rig.panel("UI/LevelComplete").isOpen());
    rig.runFor(0.3);
    EXPECT_TRUE(rig.panel("UI/LevelComplete").isOpen());
}

TEST_F(BackKey, FrontEndWithoutAGameManagerFreezesAsksAndResumes)
{
    start(false);
    // The main menu's exit button comes in by name, as scene events do.
    ASSERT_TRUE(callOperation(rig.back().node(), "EscapePressed"));
    EXPECT_FLOAT_EQ(rig.timeScale(), 0.0f);
    EXPECT_TRUE(exitPanel().isOpen());
    EXPECT_FALSE(rig.back().gm());
    rig.frames(1);
    EXPECT_EQ(rig.requests(AdScene::AppExit), 1);
    EXPECT_EQ(rig.logged("Exit Ads"), 1);

    rig.back().Btn_No();
    rig.runFor(1.1);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);
}

TEST_F(BackKey, ControllerFromALevelIsNotLiveOnceItsSceneIsGone)
{
    start();
    rig.pressBack();
    EXPECT_TRUE(rig.back().gm()) << "found by its object's name";
    rig.back().Btn_No();
    rig.runFor(1.1);

    // Leaving the level destroys its controller while the key object lives on, so the handle has
    // to read as empty and the key has to freeze and resume time without it.
    rig.load(0);
    EXPECT_FALSE(rig.back().gm());
    rig.pressBack();
    EXPECT_FLOAT_EQ(rig.timeScale(), 0.0f);
    EXPECT_TRUE(exitPanel().isOpen());
    rig.back().Btn_No();
    rig.runFor(1.1);
    EXPECT_FLOAT_EQ(rig.timeScale(), 1.0f);

    rig.load(1);
    rig.pressBack();
    EXPECT_FALSE(controlsShown()) << "the new level's controller is found again";
}

TEST_F(BackKey, YesQuits)
{
    start();
    rig.pressBack();
    EXPECT_FALSE(rig.engine.quitRequested());
    rig.back().Btn_Yes();
    EXPECT_TRUE(rig.engine.quitRequested());
}

} // namespace
} // namespace wf::test
