// The three ways scene 0 opens (cold start, the main-menu return, the next-level return), on
// the real scene file.

#include "FrontendRig.h"

#include "frontend/PlayUIAnim.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TweenPanel.h"

#include <gmock/gmock.h>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

constexpr double kFrameSlack = 1.5 / 60.0;

TEST(Splash, ColdStartShowsTheSplashFourSecondsThenFadesAndOpensTheMenuTwoSecondsLater)
{
    FrontendRig rig;
    rig.loadFrontend();
    EXPECT_EQ(rig.engine.time().targetFrameRate(), 60);
    EXPECT_TRUE(rig.active("Splash/Content"));
    EXPECT_TRUE(rig.active("Splash/Disclaimer"));
    EXPECT_FALSE(rig.active("Mainmenu"));
    // The creation toggled the fade layer, which starts black, so the splash fades in.
    EXPECT_FALSE(rig.tween("Fade/FadePanel").isOpen());

    // Watch the steps frame by frame: the fade closes over the splash at 4 s, the menu opens at 6 s.
    double fadeAt = -1.0;
    double menuAt = -1.0;
    bool panelBeforeMenu = false;
    while (rig.now() < 8.0) {
        rig.engine.frame(FrontendRig::kFrame);
        if (fadeAt < 0 && rig.tween("Fade/FadePanel").isOpen()) fadeAt = rig.now();
        if (menuAt < 0 && rig.node("Mainmenu").activeSelf()) {
            menuAt = rig.now();
            panelBeforeMenu = rig.node("Mainmenu/MMPanel").activeSelf();
        }
    }
    EXPECT_NEAR(fadeAt, 4.0, kFrameSlack);
    EXPECT_NEAR(menuAt, 6.0, kFrameSlack);
    EXPECT_TRUE(panelBeforeMenu);
    EXPECT_FALSE(rig.node("Splash").activeSelf());
    // The controller's set-up fades the menu in and reports the entry after the interstitial.
    EXPECT_FALSE(rig.tween("Fade/FadePanel").isOpen());
    EXPECT_TRUE(rig.active("Mainmenu/MMPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/LSPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
    const Strings tail = rig.matching("interstitial 0");
    EXPECT_EQ(tail.size(), 1u);
    EXPECT_EQ(rig.count("custom MainMenu Splash"), 1);
    ASSERT_EQ(rig.times("custom MainMenu Splash").size(), 1u);
    EXPECT_NEAR(rig.times("custom MainMenu Splash")[0], 6.0, kFrameSlack);
}

TEST(Splash, PausedTimeHoldsTheSplash)
{
    FrontendRig rig(/*settleConsent=*/false);
    rig.loadFrontend();
    rig.run(0.05);
    // The consent dialog is due on a fresh store: it pauses the world behind it.
    ASSERT_TRUE(rig.active("Consent/Dialog"));
    rig.run(10.0);
    EXPECT_TRUE(rig.node("Splash").activeSelf());
    EXPECT_FALSE(rig.node("Mainmenu").activeSelf());

    ASSERT_TRUE(rig.click("Consent/Dialog/Yes"));
    const double answered = rig.now();
    ASSERT_TRUE(rig.runUntil([&] { return rig.node("Mainmenu").activeSelf(); }, 10.0));
    EXPECT_NEAR(rig.now() - answered, 6.0, kFrameSlack);
}

TEST(Splash, MainMenuReturnSkipsTheSplash)
{
    FrontendRig rig;
    MainMenuController::isLS = true;
    rig.loadFrontend();
    // The splash node stays active with its image, content and disclaimer hidden.
    EXPECT_TRUE(rig.node("Splash").activeSelf());
    EXPECT_FALSE(rig.node("Splash").getComponent<ImageWidget>()->enabled());
    EXPECT_FALSE(rig.active("Splash/Content"));
    EXPECT_FALSE(rig.active("Splash/Disclaimer"));
    rig.run(0.1);
    EXPECT_TRUE(rig.active("Mainmenu/MMPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/LSPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(MainMenuController::isLS) << "the set-up clears it after using it";
    // Three toggles of a layer that starts black: the menu is visible.
    EXPECT_FALSE(rig.tween("Fade/FadePanel").isOpen());
    EXPECT_EQ(rig.count("custom MainMenu Splash"), 1);
    EXPECT_EQ(rig.matching("interstitial 0").size(), 1u);
}

TEST(Splash, NextLevelReturnOpensTheShowroomOnJetSkiOne)
{
    FrontendRig rig;
    // Jet ski 2 is owned and was the selection: the showroom still opens on jet ski 1.
    rig.store("JetSki1", 0);
    rig.store("JetSki2", 0);
    rig.store("SelectedBoat", 2);
    MainMenuController::JSselection = true;
    rig.loadFrontend();
    rig.run(0.1);
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/MMPanel"));
    EXPECT_FALSE(rig.active("Mainmenu/LSPanel"));
    EXPECT_TRUE(rig.active("Showroom/Stand1/JetSki1"));
    EXPECT_EQ(rig.menu().BoatSelected, 1);
    EXPECT_EQ(rig.stored("SelectedBoat", 1), 1);
    auto& follow = *rig.node("MenuCamera").getComponent<AutoFollowCamera>();
    EXPECT_TRUE(follow.enabled());
    EXPECT_EQ(follow.target(), &rig.node("Showroom/Stand1/JetSki1"));
    EXPECT_TRUE(MainMenuController::JSselection) << "nothing in the front end clears it";
    EXPECT_FALSE(rig.tween("Fade/FadePanel").isOpen());
}

TEST(Splash, NextLevelReturnPlaysTheMenuItemsInAndOutAgain)
{
    // Cold start and the main-menu return schedule the items once (they play in); the
    // next-level return schedules them twice (in, then out behind the showroom).
    struct Case {
        const char* name;
        bool js;
        bool ls;
        double settle;
        bool itemsOpen;
    };
    const Case cases[] = {
        {"cold start", false, false, 8.0, true},
        {"main-menu return", false, true, 2.0, true},
        {"next-level return", true, false, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendRig rig;
        MainMenuController::JSselection = c.js;
        MainMenuController::isLS = c.ls;
        rig.loadFrontend();
        rig.run(c.settle);
        for (const auto& item : rig.menu().MMItems) {
            ASSERT_TRUE(item);
            EXPECT_EQ(item->node().getComponent<TweenPanel>()->isOpen(), c.itemsOpen) << item->node().path();
        }
    }
}

TEST(Splash, ReturnsFollowTheFlagsAsTheInGameChoicesLeaveThem)
{
    // The next-level choice, then later the main-menu choice: showroom first, then the menu
    // without the splash. A return that changes neither flag opens as the one before it.
    FrontendRig rig;
    rig.loadFrontend();
    rig.run(7.0);
    ASSERT_TRUE(rig.active("Mainmenu/MMPanel"));

    struct Return {
        const char* choice;
        bool js;
        bool ls;
        bool flagsUnchanged;
        const char* opensOn;
    };
    const Return returns[] = {
        {"next level", true, false, false, "Mainmenu/BSPanel"},
        {"next level again", true, false, false, "Mainmenu/BSPanel"},
        {"a return that sets no flag", true, false, true, "Mainmenu/BSPanel"},
        {"main menu", false, true, false, "Mainmenu/MMPanel"},
        {"main menu again", false, true, false, "Mainmenu/MMPanel"},
    };
    int returnsSoFar = 0;
    for (const Return& r : returns) {
        SCOPED_TRACE(r.choice);
        rig.engine.loadSceneNow(1);
        ASSERT_TRUE(rig.inGameplay());
        if (!r.flagsUnchanged) {
            // What the in-game panels write before they load scene 0.
            MainMenuController::enjoyingPannelNumber += 1;
            MainMenuController::isLS = r.ls;
            MainMenuController::JSselection = r.js;
            ++returnsSoFar;
        }
        rig.clear();
        rig.loadFrontend();
        rig.run(0.5);
        EXPECT_TRUE(rig.active(r.opensOn));
        EXPECT_FALSE(rig.active("Splash/Content")) << "no splash on a return";
        EXPECT_EQ(rig.count("custom MainMenu Splash"), 1);
        EXPECT_EQ(rig.matching("interstitial 0").size(), 1u) << fmt::format("{}", fmt::join(rig.whats(), "\n"));
        EXPECT_EQ(MainMenuController::enjoyingPannelNumber, returnsSoFar);
        // The ad manager and the back key of the first start carry on; the new copies are gone.
        for (const char* survivor : {"AdsManager", "BackButton"}) {
            EXPECT_EQ(rig.engine.activeScene().findPath(survivor), nullptr) << survivor;
            EXPECT_NE(rig.engine.persistentScene().findPath(survivor), nullptr) << survivor;
        }
    }
}

} // namespace
} // namespace wf::test
