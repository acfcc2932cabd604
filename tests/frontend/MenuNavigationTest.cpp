// Moving between the main menu, the showroom, level selection and the loading panel, on the
// real scene file.

#include "FrontendRig.h"

#include "platform/camera/AutoFollowCamera.h"
#include "ui/ingame/BackButton.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"

#include <gmock/gmock.h>

namespace wf::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr double kFrameSlack = 1.5 / 60.0;

AutoFollowCamera& follow(FrontendRig& rig) { return *rig.node("MenuCamera").getComponent<AutoFollowCamera>(); }

TEST(MenuNavigation, PlayAndGoToShowroomLeadToTheShowroomAfterOneSecond)
{
    struct Case {
        const char* operation;
        bool reportsPlay;
    };
    for (const Case c : {Case{"PlayButton", true}, Case{"GoToBS", false}}) {
        SCOPED_TRACE(c.operation);
        FrontendRig rig;
        rig.openMainMenu();
        rig.clear();
        ASSERT_TRUE(rig.call(c.operation));
        EXPECT_EQ(rig.count("custom Play Clicked"), c.reportsPlay ? 1 : 0);
        EXPECT_TRUE(rig.tween("Fade/FadePanel").isOpen()) << "fading out";
        rig.run(0.9);
        EXPECT_TRUE(rig.active("Mainmenu/MMPanel"));
        EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
        rig.run(0.2);
        EXPECT_FALSE(rig.active("Mainmenu/MMPanel"));
        EXPECT_FALSE(rig.active("Mainmenu/LSPanel"));
        EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
        EXPECT_FALSE(rig.tween("Fade/FadePanel").isOpen()) << "faded back in";
        EXPECT_TRUE(rig.active("Showroom/Stand1/JetSki1"));
        EXPECT_TRUE(follow(rig).enabled());
        EXPECT_EQ(follow(rig).target(), &rig.node("Showroom/Stand1/JetSki1"));
        // The menu items played out as the menu left.
        for (const auto& item : rig.menu().MMItems) EXPECT_FALSE(item->node().getComponent<TweenPanel>()->isOpen());
    }
}

TEST(MenuNavigation, StartRaceShowsTheLoadingPanelAndLoadsTheGameplaySceneFiveSecondsAfterThePress)
{
    FrontendRig rig;
    rig.openShowroom();
    rig.clear();
    const double pressed = rig.now();
    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Ride"));
    rig.run(1.1);
    EXPECT_TRUE(rig.active("Mainmenu/Loading"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.inGameplay(); }, 10.0));
    ASSERT_EQ(rig.times("scene 1").size(), 1u);
    EXPECT_NEAR(rig.times("scene 1")[0] - pressed, 5.0, kFrameSlack);
    // Nothing stored by the transition: the gameplay scene plays what the store already holds.
    EXPECT_THAT(rig.whats(), Not(Contains(::testing::StartsWith("store LevelNo"))));
    EXPECT_THAT(rig.whats(), Not(Contains(::testing::StartsWith("store SelectedBoat"))));
}

TEST(MenuNavigation, TheLoadingPanelShowsAHintOnItsFirstFrameAndRotatesThemWhileItIsUp)
{
    FrontendRig rig;
    rig.openShowroom();
    ASSERT_TRUE(rig.call("StartRace"));
    auto& hint = *rig.node("Mainmenu/Loading/Hint").getComponent<TextLabel>();
    EXPECT_EQ(hint.text(), "");
    ASSERT_TRUE(rig.runUntil([&] { return rig.active("Mainmenu/Loading"); }, 2.0));
    EXPECT_EQ(hint.text(), "Hold full throttle off a ramp to fly higher") << "the panel came up without a hint";
    rig.run(2.9);
    EXPECT_EQ(hint.text(), "Hold full throttle off a ramp to fly higher");
    rig.run(0.2);
    // 3 s after the panel came up the next hint shows, just before the scene changes.
    EXPECT_FALSE(rig.inGameplay());
    EXPECT_EQ(hint.text(), "Lean into the stunt gates while you are in the air");
}

TEST(MenuNavigation, ASecondPressDuringATransitionStartsASecondOneThatInterleaves)
{
    FrontendRig rig;
    rig.openMainMenu();
    TweenPanel& fade = rig.tween("Fade/FadePanel");
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Play"));
    rig.run(0.5);
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Play"));
    EXPECT_EQ(rig.menu().runningSequences("MMToBS_Transition"), 2);
    EXPECT_EQ(rig.count("custom Play Clicked"), 2);

    // Each toggle of the fade turns it round: out, in (second press), out (first swap), in.
    rig.run(0.25);
    EXPECT_FALSE(fade.isOpen());
    rig.run(0.5);
    EXPECT_TRUE(fade.isOpen());
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel")) << "the first run swapped the panels";
    rig.run(0.5);
    EXPECT_FALSE(fade.isOpen());
    EXPECT_EQ(rig.menu().runningSequences("MMToBS_Transition"), 0);
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
    // Both runs scheduled the items: out and back in, although the showroom is up.
    rig.run(1.0);
    for (const auto& item : rig.menu().MMItems) EXPECT_TRUE(item->node().getComponent<TweenPanel>()->isOpen());
}

TEST(MenuNavigation, BackToTheMainMenuResetsTheDisplayedJetSki)
{
    FrontendRig rig;
    rig.store("JetSki2", 0);
    rig.openShowroom();
    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/SelectionButtons/Next"));
    ASSERT_EQ(rig.menu().BoatSelected, 2);
    ASSERT_EQ(follow(rig).target(), &rig.node("Showroom/Stand2/JetSki2"));

    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Back"));
    // The camera turns back to jet ski 1 at the press, before the fade.
    EXPECT_EQ(follow(rig).target(), &rig.node("Showroom/Stand1/JetSki1"));
    rig.run(1.1);
    EXPECT_TRUE(rig.active("Mainmenu/MMPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
    EXPECT_EQ(rig.menu().BoatSelected, 1);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(rig.node(fmt::format("Showroom/Stand{0}/JetSki{0}", n)).activeSelf()) << "every model ends active";
        EXPECT_FALSE(rig.node(fmt::format("Mainmenu/BSPanel/BuyJetSki{}", n)).activeSelf());
    }
    rig.run(1.0);
    for (const auto& item : rig.menu().MMItems) EXPECT_TRUE(item->node().getComponent<TweenPanel>()->isOpen());

    // The next visit opens on jet ski 1 and stores it as the selection.
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Play"));
    rig.run(1.1);
    EXPECT_EQ(rig.menu().BoatSelected, 1);
    EXPECT_EQ(rig.count("store SelectedBoat=1"), 1);
}

TEST(MenuNavigation, LevelSelectionAndBack)
{
    FrontendRig rig;
    rig.store("JetSki3", 0);
    rig.openShowroom();
    ASSERT_TRUE(rig.call("PreviousBoat"));
    ASSERT_EQ(rig.menu().BoatSelected, 3);

    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Go"));
    rig.run(1.1);
    EXPECT_TRUE(rig.active("Mainmenu/LSPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/MMPanel"));

    // Back to the showroom keeps the jet ski displayed last.
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/LSPanel/Back"));
    rig.run(1.1);
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/LSPanel"));
    EXPECT_EQ(rig.menu().BoatSelected, 3);
    EXPECT_EQ(rig.count("store SelectedBoat=3"), 1);
    EXPECT_EQ(follow(rig).target(), &rig.node("Showroom/Stand3/JetSki3"));

    // Level selection to the main menu leaves the level panel up beneath the menu, until the
    // next way into the showroom hides it.
    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Go"));
    rig.run(1.1);
    ASSERT_TRUE(rig.click("Mainmenu/LSPanel/Home"));
    rig.run(1.1);
    EXPECT_TRUE(rig.active("Mainmenu/MMPanel"));
    EXPECT_TRUE(rig.active("Mainmenu/LSPanel"));
    EXPECT_FALSE(rig.menu().levelSelectionShown());
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Play"));
    rig.run(1.1);
    EXPECT_FALSE(rig.active("Mainmenu/LSPanel"));
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
}

TEST(MenuNavigation, MMToBSIsAvailableByName)
{
    FrontendRig rig;
    rig.openMainMenu();
    rig.clear();
    ASSERT_TRUE(rig.call("MMToBS"));
    rig.run(1.1);
    // Its own fade and swap, then GoToBS's transition, which needs one more second.
    EXPECT_FALSE(rig.active("Mainmenu/MMPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
    rig.run(1.0);
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(rig.tween("Fade/FadePanel").isOpen());
    EXPECT_EQ(rig.count("custom Play Clicked"), 0);
}

TEST(MenuNavigation, ExitOpensTheExitQuestionOfTheBackKey)
{
    FrontendRig rig;
    rig.openMainMenu();
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Exit"));
    auto* back = rig.node("BackButton").getComponent<BackButton>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->panelShowed());
    EXPECT_TRUE(rig.active("BackButton/PanelBg"));
    EXPECT_EQ(rig.engine.time().timeScale(), 0.0f);

    // Without a back key the button only says so.
    rig.engine.destroyImmediate(*back);
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Exit"));
    EXPECT_THAT(rig.whats(), ::testing::ElementsAre("log Exit: there is no BackButton to ask the exit question"));
}

} // namespace
} // namespace wf::test
