// The front end through the headless protocol: the real scene files, the script commands and
// the trace, in-process with the application's own runner.

#include "app/AppTestSupport.h"
#include "app/HeadlessRunner.h"
#include "frontend/FrontendSettings.h"
#include "frontend/MainMenuController.h"
#include "platform/engine/Engine.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace wf::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// Plays timed scripts through the headless runner and judges each session by the JSON lines of its
// trace. runScript prepares a fresh user folder, the stored values and the menu's static flags,
// runs to the end and returns the parsed trace. The tests then look up the answers of their get
// commands by target and time, or walk the lines to check the order of scenes, events and stores.
// The times in the expectations therefore have to match those in the scripts.
struct TraceRun {
    std::vector<json> lines;
    std::string err;

    /// The value of the `get` of `target` at (about) time t.
    [[nodiscard]] json got(const std::string& target, double t) const
    {
        // The first match wins. The 0.02 s tolerance is a little more than one frame at 60 a
        // second (0.0167 s), as an answer is stamped with the frame that ran it. Ask for the same
        // target at clearly different times, or the earlier answer hides the later one.
        for (const json& l : lines) {
            if (l.value("type", "") == "get" && l.value("target", "") == target && std::abs(l.value("t", -1.0) - t) < 0.02)
                return l["value"];
        }
        // A get that never ran comes back as null, which equals neither true, false nor a number,
        // so the comparison fails.
        return json();
    }
    /// Times of the trace lines of `type` whose `key` is `value`.
    [[nodiscard]] std::vector<double> when(const std::string& type, const std::string& key, const json& value) const
    {
        std::vector<double> out;
        for (const json& l : lines) {
            // The key is tested first because reading an absent key of a const json object is
            // undefined.
            if (l.value("type", "") == type && l.contains(key) && l[key] == value) out.push_back(l["t"].get<double>());
        }
        return out;
    }
};

// Runs one script to its end and returns its trace. The scratch folder holds both the script and
// the user data, so nothing stored by one run reaches the next; only the values in store are there
// at the start.
TraceRun runScript(const std::string& script, std::vector<std::pair<std::string, std::int32_t>> store,
                   bool autopilot = false)
{
    ScratchDir dir;
    RunOptions o;
    o.headless = true;
    o.trace = true;
    o.autopilot = autopilot;
    o.dataRoot = WF_DATA_ROOT;
    o.dataDir = dir.path() / "user";
    o.script = dir.write("run.txt", script);
    o.storeValues = std::move(store);
    std::ostringstream out;
    std::ostringstream err;
    // These are static and outlive a run, so flags left by an earlier test in the same process
    // would change which panel the front end opens on.
    MainMenuController::JSselection = false;
    MainMenuController::isLS = false;
    MainMenuController::enjoyingPannelNumber = 0;
    HeadlessRunner runner(std::move(o), out, err);
    // Until the application loads the front-end settings itself; loading twice is harmless.
    runner.setPrepare([](Engine& engine) { installFrontendSettings(WF_DATA_ROOT, engine.log()); });
    // A failed run is reported with the error text, but the trace is still returned, so the
    // caller's own checks show how far it came.
    EXPECT_EQ(runner.run(), 0) << err.str();
    return TraceRun{traceLines(out.str()), err.str()};
}

// Puts the run past the consent dialog, which would otherwise hold the splash until answered and
// shift each later time in the script.
const std::vector<std::pair<std::string, std::int32_t>> kConsentGiven{{"showConsent", 1}, {"setConsent", 1}};

TEST(HeadlessFrontend, AColdStartShowsTheSplashFadesAtFourSecondsAndOpensTheMenuAtSix)
{
    // Each step is sampled 0.1 s before and after it is due, at 4 s and at 6 s. A get on a
    // component such as TweenPanel can answer with a bare boolean, while a get on a node answers
    // with an object that has "active".
    const TraceRun r = runScript(R"(# Just before and after each step of the splash.
3.9 get Fade/FadePanel:TweenPanel
4.1 get Fade/FadePanel:TweenPanel
4.1 get Splash/Disclaimer
5.9 get Mainmenu
6.1 get Mainmenu
6.1 get Mainmenu/MMPanel
6.1 get Splash
6.1 get Fade/FadePanel:TweenPanel
7 quit
)",
                            kConsentGiven);
    EXPECT_EQ(r.got("Fade/FadePanel:TweenPanel", 3.9), false) << "faded in over the splash";
    EXPECT_EQ(r.got("Fade/FadePanel:TweenPanel", 4.1), true) << "fading out at 4 s";
    EXPECT_EQ(r.got("Splash/Disclaimer", 4.1)["active"], true);
    EXPECT_EQ(r.got("Mainmenu", 5.9)["active"], false);
    EXPECT_EQ(r.got("Mainmenu", 6.1)["active"], true);
    EXPECT_EQ(r.got("Mainmenu/MMPanel", 6.1)["active"], true);
    EXPECT_EQ(r.got("Splash", 6.1)["active"], false);
    EXPECT_EQ(r.got("Fade/FadePanel:TweenPanel", 6.1), false) << "the menu fades in";
    const auto splash = r.when("event", "name", "MainMenu Splash");
    ASSERT_EQ(splash.size(), 1u);
    // The margin is one and a half frames, 0.025 s, so the event may fall on the frame beside the
    // exact time but no further.
    EXPECT_NEAR(splash[0], 6.0, 1.5 / 60.0);
}

TEST(HeadlessFrontend, FromTheMenuThroughTheShowroomToLevelSevenAndIntoTheGameplayScene)
{
    auto store = kConsentGiven;
    store.emplace_back("LevelsUnlocked", 7);
    const TraceRun r = runScript(R"(6.5 click Mainmenu/MMPanel/Play
8 get Mainmenu/BSPanel
8 get Mainmenu:MainMenuController
8 click Mainmenu/BSPanel/Go
9 click AdCard
9.5 get Mainmenu/LSPanel/Levels/Level7:ButtonWidget
9.5 get Mainmenu/LSPanel/Levels/Level8:ButtonWidget
9.5 click Mainmenu/LSPanel/Levels/Level7
15 quit
)",
                            store);
    EXPECT_EQ(r.got("Mainmenu/BSPanel", 8.0)["active"], true);
    EXPECT_EQ(r.got("Mainmenu:MainMenuController", 8.0)["BoatSelected"], 1);
    // Seven levels are stored as unlocked, so buttons 7 and 8 lie on either side of the border
    // between open and locked.
    EXPECT_EQ(r.got("Mainmenu/LSPanel/Levels/Level7:ButtonWidget", 9.5), true);
    EXPECT_EQ(r.got("Mainmenu/LSPanel/Levels/Level8:ButtonWidget", 9.5), false);

    // From the pick on: what the game stored, reported and loaded, in order.
    std::vector<std::string> after;
    bool picked = false;
    for (const json& l : r.lines) {
        const std::string type = l.value("type", "");
        // The flag is set before the line is sorted below, so the LevelNo store that marks the
        // pick is itself the first entry of the list.
        if (type == "store" && l["key"] == "LevelNo") picked = true;
        if (!picked) continue;
        if (type == "store") after.push_back(fmt::format("store {}={}", l["key"].get<std::string>(), l["value"].get<int>()));
        // An event without a value gets an empty string, which is why the expected "custom 7
        // Selected " ends in a space.
        if (type == "event") after.push_back(fmt::format("{} {} {}", l["sink"].get<std::string>(), l["name"].get<std::string>(), l.value("value", "")));
        if (type == "log" && l["text"] == "loddin 2") after.push_back("log loddin 2");
        if (type == "scene") after.push_back(fmt::format("scene {}", l["index"].get<int>()));
    }
    // Protects the begin() + 5 below. Only the first five entries are held to a strict order; the
    // scene change may come after other entries.
    ASSERT_GE(after.size(), 5u) << r.err;
    const std::vector<std::string> pick(after.begin(), after.begin() + 5);
    EXPECT_THAT(pick, ElementsAre("store LevelNo=7", "store currentLevel=7", "log loddin 2", "custom 7 Selected ",
                                  "progression LevelProgression Level7"));
    // The pick shows an interstitial; the game stands still behind it, and the load follows
    // once its 5 s have run (the trace line comes once the scene is up).
    EXPECT_THAT(after, ::testing::Contains("scene 1"));
    ASSERT_EQ(r.when("scene", "index", 1).size(), 1u);
    // The level is clicked at 9.5 s and the interstitial runs for 5 s, which gives 14.5 s.
    EXPECT_NEAR(r.when("scene", "index", 1)[0], 14.5, 1.5 / 60.0);
    EXPECT_EQ(r.when("log", "text", "FromAdsTrue").size(), 1u)
        << "the gameplay scene's manager gives way to the front end's, which the consent step set up";
}

TEST(HeadlessFrontend, ReturnsFromALevelThroughTheNextLevelAndThenTheMainMenuChoice)
{
    // Level 1 twice through the real gameplay scene: leaving by the next-level choice opens the
    // showroom; leaving later by the main-menu choice opens the main menu; neither shows the splash.
    // The level picks and the returns to the front end show 5 s interstitials the game waits out.
    const TraceRun r = runScript(R"(6.5 click Mainmenu/MMPanel/Play
8 click Mainmenu/BSPanel/Go
9 click AdCard
9.5 click Mainmenu/LSPanel/Levels/Level1
16 call UI Nextlevel
24 get Mainmenu/BSPanel
24 get Mainmenu/MMPanel
24 get Splash/Content
24 get Mainmenu:MainMenuController
24 click Mainmenu/BSPanel/Go
25 click AdCard
25.5 click Mainmenu/LSPanel/Levels/Level1
32 call UI GoToMM
40 get Mainmenu/MMPanel
40 get Mainmenu/BSPanel
40 get Splash/Content
40 get Mainmenu:MainMenuController
41 quit
)",
                                 kConsentGiven);
    // The script leaves room for the 5 s waits. The pick at 9.5 s loads by 14.5 s, before the call
    // at 16 s; the return from that call is up around 21 s, before the questions at 24 s. The
    // second round has the same spacing: 25.5, 30.5, 32, 37 and 40 s.
    std::vector<int> scenes;
    for (const json& l : r.lines) {
        if (l.value("type", "") == "scene") scenes.push_back(l["index"].get<int>());
    }
    // The front end, level 1, the front end, level 1 and the front end again. An exact list also
    // catches a scene loaded twice.
    EXPECT_THAT(scenes, ElementsAre(0, 1, 0, 1, 0)) << r.err;

    EXPECT_EQ(r.got("Mainmenu/BSPanel", 24.0)["active"], true);
    EXPECT_EQ(r.got("Mainmenu/MMPanel", 24.0)["active"], false);
    EXPECT_EQ(r.got("Splash/Content", 24.0)["active"], false);
    const json afterNext = r.got("Mainmenu:MainMenuController", 24.0);
    // JSselection is what brings the return to the showroom: it is true here and false after the
    // main-menu choice.
    EXPECT_EQ(afterNext["JSselection"], true);
    EXPECT_EQ(afterNext["isLS"], false);
    // Starts at 0 in runScript, reads 1 after the first return and 2 after the second.
    EXPECT_EQ(afterNext["enjoyingPannelNumber"], 1);
    EXPECT_EQ(afterNext["BoatSelected"], 1);

    EXPECT_EQ(r.got("Mainmenu/MMPanel", 40.0)["active"], true);
    EXPECT_EQ(r.got("Mainmenu/BSPanel", 40.0)["active"], false);
    EXPECT_EQ(r.got("Splash/Content", 40.0)["active"], false);
    const json afterMenu = r.got("Mainmenu:MainMenuController", 40.0);
    EXPECT_EQ(afterMenu["JSselection"], false);
    EXPECT_EQ(afterMenu["isLS"], false) << "the set-up cleared it";
    EXPECT_EQ(afterMenu["enjoyingPannelNumber"], 2);
    // Three entries into the front end give three events, although the splash content is shown
    // only on the first.
    EXPECT_EQ(r.when("event", "name", "MainMenu Splash").size(), 3u) << "every entry reports it";
}

TEST(HeadlessFrontend, TheConsentDialogHoldsTheSplashUntilItIsAnswered)
{
    // The empty store leaves the consent question open. It is answered at 5 s, so the menu is due
    // at 5 + 6 = 11 s.
    const TraceRun r = runScript(R"(1 get Consent/Dialog
5 get Splash/Content
5 click Consent/Dialog/Yes
10.9 get Mainmenu
11.1 get Mainmenu
12 quit
)",
                            {});
    EXPECT_EQ(r.got("Consent/Dialog", 1.0)["active"], true);
    EXPECT_EQ(r.got("Splash/Content", 5.0)["active"], true);
    // This is the check that proves the hold: a splash counted from the start would have opened
    // the menu at 6 s.
    EXPECT_EQ(r.got("Mainmenu", 10.9)["active"], false);
    EXPECT_EQ(r.got("Mainmenu", 11.1)["active"], true) << "6 s of splash after the answer";
}

TEST(HeadlessFrontend, TheWholeLoopFromAColdStartBackToTheShowroom)
{
    std::ifstream in(std::filesystem::path(WF_TEST_FIXTURES) / "frontend" / "whole_loop.txt");
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that cannot be opened reads as an empty string, so this stops the test before it
    // runs a script that does nothing.
    ASSERT_FALSE(script.empty());
    // Starts from an empty store, unlike the tests above that begin with consent given, and with
    // the autopilot on for the level.
    const TraceRun r = runScript(script, {}, /*autopilot=*/true);

    // Keeps scenes, events and errors in trace order. Error lines are included so that any error
    // breaks the exact match below.
    std::vector<std::string> story;
    for (const json& l : r.lines) {
        const std::string type = l.value("type", "");
        if (type == "scene") story.push_back(fmt::format("scene {}", l["index"].get<int>()));
        if (type == "event") {
            // An event with a param reads as its name, a space and the param.
            story.push_back(l.contains("param") ? fmt::format("{} {}", l["name"].get<std::string>(), l["param"].get<std::string>())
                                                : l["name"].get<std::string>());
        }
        if (type == "error") story.push_back("error " + l["text"].get<std::string>());
    }
    EXPECT_THAT(story, ElementsAre("scene 0", "MainMenu Splash", "Play Clicked", "1 Selected", "LevelProgression Started",
                                   "Level Started : 1", "scene 1", "Level Completed : 1", "New Best : 1",
                                   "Stars Earned : 1 => 3", "LevelProgression Completed", "LevelProgression Next",
                                   "scene 0", "MainMenu Splash"));
    EXPECT_EQ(r.got("UI/LevelComplete", 42.0)["active"], true);
    EXPECT_EQ(r.got("Mainmenu/BSPanel", 53.0)["active"], true) << "the next-level choice lands in the showroom";
    const json menu = r.got("Mainmenu:MainMenuController", 53.0);
    // A fresh store has one level open; completing level 1 opened the second.
    EXPECT_EQ(menu["LevelsUnlocked"], 2);
    EXPECT_EQ(menu["JSselection"], true);
}

TEST(HeadlessFrontend, PauseCompletionAndTheBackKeyAskForTheirInterstitials)
{
    std::ifstream in(std::filesystem::path(WF_TEST_FIXTURES) / "ingame" / "pause_complete_back.txt");
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    const TraceRun r = runScript(script, {}, /*autopilot=*/true);

    // Placements: 3 Pause, 4 Complete (asked twice in one frame), 7 the exit question; a request
    // shows as a readiness check or a show at the moment it is made.
    std::map<int, std::set<double>> asked;
    std::vector<std::string> scales;
    bool paused = false;
    for (const json& l : r.lines) {
        const std::string type = l.value("type", "");
        const std::string action = l.value("action", "");
        // Banners shown with the pause and completion panels carry those placements too.
        const bool request = l.value("kind", "") == "interstitial" &&
                             (action == "isLoaded" || action == "isReady" || action == "show");
        // Times are kept in a set, so a readiness check and a show made in the same frame count as
        // one request.
        if (type == "ad" && l.contains("placement") && request) asked[l["placement"].get<int>()].insert(l["t"].get<double>());
        // Rounding to a tenth of a second absorbs the frame offset, so a change stamped a frame
        // after 19 s still reads "19.0: 0".
        if (type == "timescale") scales.push_back(fmt::format("{:.1f}: {}", l["t"].get<double>(), l["value"].get<double>()));
        if (type == "event" && l.value("name", "") == "Game Paused Level : 1") paused = true;
    }
    EXPECT_TRUE(paused);
    // Indexing the map adds an empty set for a placement never asked for, so a missing request
    // fails the check rather than throwing.
    EXPECT_EQ(asked[3].size(), 1u) << "one pause, one request";
    EXPECT_FALSE(asked[4].empty()) << "the completion sequence asks for Complete";
    EXPECT_FALSE(asked[7].empty()) << "the back key asks for AppExit";
    // The game stands still from 19 to 26 s and from 55 to 63 s. Other changes of the time scale
    // are allowed, and the order is not checked here.
    EXPECT_THAT(scales, ::testing::IsSupersetOf({"19.0: 0", "26.0: 1", "55.0: 0", "63.0: 1"}));
}

} // namespace
} // namespace wf::test
