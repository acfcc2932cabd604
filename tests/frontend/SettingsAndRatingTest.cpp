// The graphics choice, the rating prompt and the outside links, on the real scene file and the
// real addresses of data/settings.

#include "FrontendRig.h"

#include "frontend/FrontendSettings.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TweenPanel.h"

#include <gmock/gmock.h>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

// Drives the menu by clicks and by calls to named operations, then checks both the panels shown
// and the events the rig recorded: stored values, analytics reports, opened addresses and log
// lines. Tests that compare the exact event list clear the record just before the action, so that
// loading the scene adds nothing to it. The rating tests go through Returns, which counts visits
// in static fields of MainMenuController that outlive each scene load. Their expectations
// therefore depend on the count starting at zero and on every return made before.
constexpr const char* kPrompt = "Mainmenu/EnjoyingPanel";
constexpr const char* kThanks = "Mainmenu/ThankYouPanel";
constexpr const char* kFeedback = "Mainmenu/FeedbackPanel";

// Stars are numbered from 1, so the number in the path is also the rating that a click reports.
std::string starPath(int n) { return fmt::format("Mainmenu/EnjoyingPanel/Stars/Star{}", n); }

TEST(Settings, TheGraphicsChoiceSurvivesARestart)
{
    struct Case {
        const char* name;
        // Empty means the key is never written, which differs from a stored 0: the menu then
        // stores 1 itself.
        std::optional<int> stored;
        // An enabled button is the choice not in force, since the current one is disabled.
        bool lowEnabled;
        bool highEnabled;
        int storedAfter;
        // Kept apart from storedAfter because they can differ: a stored 7 stays 7 while the menu
        // works with quality 1.
        int used;
    };
    const Case cases[] = {
        {"never chosen: high", std::nullopt, true, false, 1, 1},
        {"low", 0, false, true, 0, 0},
        {"high", 1, true, false, 1, 1},
        // Neither button is pressed for an odd value: both keep the scene's state, the store
        // keeps the value and the game uses the default.
        {"odd value", 7, true, true, 7, 1},
        {"negative", -1, true, true, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendRig rig;
        if (c.stored) rig.store("Graphics", *c.stored);
        rig.openMainMenu();
        EXPECT_EQ(rig.button("Mainmenu/SettingsPanel/Box/LowQ").interactable(), c.lowEnabled);
        EXPECT_EQ(rig.button("Mainmenu/SettingsPanel/Box/HighQ").interactable(), c.highEnabled);
        EXPECT_EQ(rig.stored("Graphics", -1), c.storedAfter);
        EXPECT_EQ(rig.menu().graphicsQuality, c.used);
    }
}

TEST(Settings, ChoosingLowIsKeptAtTheNextStart)
{
    FrontendRig rig;
    rig.openMainMenu();
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Settings"));
    EXPECT_TRUE(rig.tween("Mainmenu/SettingsPanel").isOpen());
    ASSERT_TRUE(rig.click("Mainmenu/SettingsPanel/Box/LowQ"));
    EXPECT_EQ(rig.stored("Graphics", -1), 0);
    EXPECT_FALSE(rig.click("Mainmenu/SettingsPanel/Box/LowQ")) << "the current choice is the disabled one";
    ASSERT_TRUE(rig.click("Mainmenu/SettingsPanel/Box/Close"));
    EXPECT_FALSE(rig.tween("Mainmenu/SettingsPanel").isOpen());

    FrontendRig::resetHandOver(); // a new run of the application, same store
    rig.loadFrontend();
    rig.run(7.0);
    EXPECT_FALSE(rig.button("Mainmenu/SettingsPanel/Box/LowQ").interactable());
    EXPECT_TRUE(rig.button("Mainmenu/SettingsPanel/Box/HighQ").interactable());
}

/// Returns to scene 0 as the in-game choices make them; whether the prompt opened on each.
class Returns {
public:
    // Keeps only a reference, so the rig must outlive this object.
    explicit Returns(FrontendRig& rig) : rig_(rig) {}

    bool nextLevel() { return back(true); }
    bool mainMenu() { return back(false); }

private:
    // Both choices raise the counter and differ only in the two flags. The counter and flags are
    // set before the front end loads, because the menu that comes up with it acts on them. The
    // result tells whether the prompt is up 0.2 s later, so a prompt opening after that would
    // count as not opened.
    bool back(bool nextLevelChoice)
    {
        rig_.engine.loadSceneNow(1);
        MainMenuController::enjoyingPannelNumber += 1;
        MainMenuController::isLS = !nextLevelChoice;
        MainMenuController::JSselection = nextLevelChoice;
        rig_.loadFrontend();
        rig_.run(0.2);
        return rig_.active(kPrompt);
    }
    FrontendRig& rig_;
};

TEST(Settings, TheCurrentChoiceOfEachSettingShowsInTheChosenColour)
{
    FrontendRig rig;
    rig.openMainMenu();
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Settings"));
    rig.run(1.0);
    const std::string box = "Mainmenu/SettingsPanel/Box/";
    // Multiplies the image's colour by the button's tint, since a choice could be marked through
    // either. Alpha is fixed at 1 and plays no part in the comparison.
    auto look = [&](const std::string& name) {
        const ButtonWidget& b = rig.button(box + name);
        const Color image = rig.node(box + name).getComponent<ImageWidget>()->color();
        const Color tint = b.tint();
        return Color{image.r * tint.r, image.g * tint.g, image.b * tint.b, 1.0f};
    };
    auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };

    // High is stored by default: it wears the chosen colour, Low the plain one.
    const Color chosen = look("HighQ");
    const Color plain = look("LowQ");
    // Without this difference the checks below would pass even if no choice were marked.
    EXPECT_FALSE(same(chosen, plain));
    ASSERT_TRUE(rig.click(box + "LowQ"));
    rig.run(0.2); // past the press's flash
    EXPECT_TRUE(same(look("LowQ"), chosen));
    EXPECT_TRUE(same(look("HighQ"), plain));

    // An option that is on wears the same chosen colour, one that is off the plain one.
    EXPECT_TRUE(same(look("Ghosts"), chosen)) << "ghosts are on by default";
    EXPECT_TRUE(same(look("Tilt"), plain));
    ASSERT_TRUE(rig.click(box + "Tilt"));
    rig.run(0.2);
    EXPECT_TRUE(same(look("Tilt"), chosen));
}

// The prompt is dismissed with NotNow each time it opens. That stores nothing, so the count alone
// decides and it opens again on return 8.
TEST(RatingPrompt, OpensOnEveryFourthReturnThroughTheNextLevelChoiceOnly)
{
    FrontendRig rig;
    Returns returns(rig);
    std::vector<bool> opened;
    for (int i = 1; i <= 8; ++i) {
        opened.push_back(returns.nextLevel());
        if (opened.back()) {
            ASSERT_TRUE(rig.click("Mainmenu/EnjoyingPanel/NotNow"));
        }
    }
    EXPECT_THAT(opened, ElementsAre(false, false, false, true, false, false, false, true));
}

// A main menu return still counts. Return 4 is used up without a prompt, and the next chance is
// return 8, not return 5.
TEST(RatingPrompt, AMainMenuReturnNeverOpensIt)
{
    FrontendRig rig;
    Returns returns(rig);
    for (int i = 1; i <= 3; ++i) returns.nextLevel();
    EXPECT_FALSE(returns.mainMenu()) << "return 4";
    EXPECT_EQ(MainMenuController::enjoyingPannelNumber, 4);
    for (int i = 5; i <= 7; ++i) EXPECT_FALSE(returns.nextLevel());
    EXPECT_TRUE(returns.nextLevel()) << "return 8";
}

// Three stars is the highest rating shown here that leads to the feedback panel; four leads to the
// thanks. The runs of 0.9 s and 0.2 s bracket the one-second wait between the click and the panel
// change.
TEST(RatingPrompt, ThreeStarsShowTheFeedbackPanelAndTheNeverAgain)
{
    FrontendRig rig;
    Returns returns(rig);
    for (int i = 1; i < 4; ++i) returns.nextLevel();
    ASSERT_TRUE(returns.nextLevel());
    rig.clear();

    ASSERT_TRUE(rig.click(starPath(3)));
    std::vector<bool> lit;
    for (const auto& star : rig.menu().star_Img) lit.push_back(star->activeSelf());
    EXPECT_THAT(lit, ElementsAre(true, true, true, false, false));
    EXPECT_EQ(rig.count("custom Rating Ingame : 3"), 1);
    rig.run(0.9);
    EXPECT_TRUE(rig.active(kPrompt)) << "the stars stay lit for a second";
    rig.run(0.2);
    EXPECT_FALSE(rig.active(kPrompt));
    EXPECT_TRUE(rig.active(kFeedback));
    EXPECT_FALSE(rig.active(kThanks));
    EXPECT_EQ(rig.stored("Rate", 0), 1);
    ASSERT_TRUE(rig.click("Mainmenu/FeedbackPanel/Close"));
    EXPECT_FALSE(rig.active(kFeedback));

    // Return 8 would be due by the count, so only the stored Rate of 1 can be holding the prompt
    // back.
    for (int i = 5; i < 8; ++i) returns.nextLevel();
    EXPECT_FALSE(returns.nextLevel()) << "return 8: never again";
}

// A good rating alone does not set Rate. Closing the thank-you panel without going to the store
// leaves it at 0, so the prompt is still due on return 8.
TEST(RatingPrompt, FourStarsThankThePlayerAndWithoutAgreementThePromptComesBack)
{
    FrontendRig rig;
    Returns returns(rig);
    for (int i = 1; i < 4; ++i) returns.nextLevel();
    ASSERT_TRUE(returns.nextLevel());

    ASSERT_TRUE(rig.click(starPath(4)));
    rig.run(1.1);
    EXPECT_TRUE(rig.active(kThanks));
    EXPECT_FALSE(rig.active(kPrompt));
    EXPECT_FALSE(rig.active(kFeedback));
    ASSERT_TRUE(rig.click("Mainmenu/ThankYouPanel/Close"));
    EXPECT_EQ(rig.stored("Rate", 0), 0);

    for (int i = 5; i < 8; ++i) returns.nextLevel();
    EXPECT_TRUE(returns.nextLevel()) << "return 8: asked again";
}

TEST(RatingPrompt, AgreeingOpensTheStorePageAndEndsThePrompt)
{
    FrontendRig rig;
    Returns returns(rig);
    for (int i = 1; i < 4; ++i) returns.nextLevel();
    ASSERT_TRUE(returns.nextLevel());
    ASSERT_TRUE(rig.click(starPath(5)));
    rig.run(1.1);
    // Drops the events of the star click, leaving only what the store button causes.
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/ThankYouPanel/RateOnStore"));
    // The order is checked too: the page opens first, then the report goes out, then Rate is
    // stored.
    EXPECT_THAT(rig.whats(), ElementsAre("url " + FrontendSettings::shared().storePage,
                                         "custom Agrees To Rate On Store", "store Rate=1"));
    EXPECT_TRUE(rig.active(kThanks)) << "agreeing does not close the thank-you panel";
}

TEST(RatingPrompt, DecliningLeavesRateAlone)
{
    FrontendRig rig;
    Returns returns(rig);
    for (int i = 1; i < 4; ++i) returns.nextLevel();
    ASSERT_TRUE(returns.nextLevel());
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/EnjoyingPanel/NotNow"));
    EXPECT_FALSE(rig.active(kPrompt));
    // The report is the only event, which also shows that nothing was written to the store.
    EXPECT_THAT(rig.whats(), ElementsAre("custom NOT Agrees To Rate On Store"));
}

TEST(RatingPrompt, NoStarDarkensEveryStarAndShowsTheFeedbackPanel)
{
    FrontendRig rig;
    Returns returns(rig);
    for (int i = 1; i < 4; ++i) returns.nextLevel();
    ASSERT_TRUE(returns.nextLevel());
    // Lights all the stars first, so that finding them dark afterwards proves the call turned them
    // off.
    for (const auto& star : rig.menu().star_Img) star->setActive(true);
    rig.clear();

    // No star button stands for zero, so the operation is called by name.
    ASSERT_TRUE(rig.call("Star_Rate_Work", Value(0)));
    for (const auto& star : rig.menu().star_Img) EXPECT_FALSE(star->activeSelf());
    // Rate is not stored yet at this point; that comes during the wait, before the check at the
    // end.
    EXPECT_THAT(rig.whats(), ElementsAre("custom Rating Ingame : 0"));
    rig.run(0.9);
    EXPECT_TRUE(rig.active(kPrompt));
    rig.run(0.2);
    EXPECT_FALSE(rig.active(kPrompt));
    EXPECT_TRUE(rig.active(kFeedback));
    EXPECT_FALSE(rig.active(kThanks));
    EXPECT_EQ(rig.stored("Rate", 0), 1);
}

TEST(RatingPrompt, AStarCountOutsideTheStarsIsRefused)
{
    FrontendRig rig;
    rig.openMainMenu();
    // The nearest values on either side of the accepted 0 to 5.
    for (int stars : {-1, 6}) {
        SCOPED_TRACE(stars);
        rig.clear();
        // The call itself succeeds because the operation exists. The refusal shows in the log
        // line, in the missing rating report and in neither follow-up sequence running.
        ASSERT_TRUE(rig.call("Star_Rate_Work", Value(stars)));
        EXPECT_THAT(rig.whats(), ElementsAre(fmt::format("log Star_Rate_Work refused: {} stars is outside 0..5", stars)));
        EXPECT_EQ(rig.menu().runningSequences("waitthannku") + rig.menu().runningSequences("waitfeedpanel"), 0);
    }
}

TEST(Links, EachButtonOpensItsAddress)
{
    // Loads its own copy from the data folder, so most expected addresses follow the data. The
    // privacy address is written out in the table and has to be changed here if the button's
    // address changes.
    FrontendSettings settings;
    std::string error;
    ASSERT_TRUE(loadFrontendSettings(WF_DATA_ROOT, settings, error)) << error;
    // The table below dereferences this lookup, so a missing entry has to stop the test here.
    ASSERT_TRUE(settings.crossPromotionAddress("Harbour Rush"));
    struct Case {
        const char* button;
        std::string address;
    };
    const Case cases[] = {
        {"Mainmenu/MMPanel/Rate", settings.storePage},
        {"Mainmenu/MMPanel/More", settings.developerPage},
        {"Mainmenu/MMPanel/CrossPromo", std::string(*settings.crossPromotionAddress("Harbour Rush"))},
        {"Mainmenu/MMPanel/Privacy", "https://wakeflip.example/privacy-policy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FrontendRig rig;
        rig.openMainMenu();
        rig.clear();
        ASSERT_TRUE(rig.click(c.button));
        EXPECT_THAT(rig.matching("url "), ElementsAre("url " + c.address));
    }
}

// The argument can be an address, which opens as given, or a game's name to look up. A name with
// no entry opens nothing and logs one refusal, so the two calls together open a single address.
TEST(Links, ACrossPromotionButtonMayCarryItsOwnAddress)
{
    FrontendRig rig;
    rig.openMainMenu();
    rig.clear();
    ASSERT_TRUE(rig.call("OpenCross", Value(std::string("https://games.example.org/reef"))));
    ASSERT_TRUE(rig.call("OpenCross", Value(std::string("No Such Game"))));
    EXPECT_THAT(rig.matching("url "), ElementsAre("url https://games.example.org/reef"));
    EXPECT_EQ(rig.matching("log Refused to open address").size(), 1u);
}

} // namespace
} // namespace wf::test
