// The in-game interface through the headless protocol: the real binary and gameplay scene,
// started directly, driven by script lines.

#include "support/WakeflipProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;

using HeadlessRun = test::ScenarioRun;

// Rides level one from start to finish in one process. Each script line is a time in seconds
// followed by a command, and the checks read back what the run printed. The three "place" lines
// move the boat to 40, 80 and 120 along the last axis, which is what completes the level before
// the panel is queried at 7.5.
TEST(InGameScenario, PauseResumeRideLevelOneThenBackAndNo)
{
    HeadlessRun run(R"(1.0 click UI/InGame/PauseButton
1.5 get UI/PausePanel:TweenPanel
2.0 click UI/PausePanel/Resume
2.5 click UI/BriefPanel/Start
3.0 place JetSkis/JetSki1 0 0.3 40 0
4.0 place JetSkis/JetSki1 0 0.3 80 0
5.0 place JetSkis/JetSki1 0 0.3 120 0
7.5 get UI/LevelComplete:TweenPanel
8.0 click AdCard
8.5 click AdCard
9.0 key Escape
9.5 get BackButton/PanelBg:TweenPanel
10.0 click BackButton/PanelBg/No
12.0 quit
)");
    // Checked first and fatally: after a failed run the lists below would be cut short, and their
    // mismatches would hide the real cause.
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.events(), ElementsAre("Level Started : 1", "Game Paused Level : 1", "Level Completed : 1",
                                          "New Best : 1", "Stars Earned : 1 => 3",
                                          "LevelProgression | Completed = Level0"))
        << run.raw();
    // Pause stops time at 1.0 and Resume restarts it at 2.0; Escape stops it again at 9.0. "No" is
    // clicked at 10.0 but time only runs again at 11.0, a second later, so the script must not
    // quit before then.
    EXPECT_THAT(run.timeScales(), ElementsAre("1.0: 0", "2.0: 1", "9.0: 0", "11.0: 1")) << run.raw();
    EXPECT_EQ(run.got("UI/PausePanel:TweenPanel"), true);
    EXPECT_EQ(run.got("UI/LevelComplete:TweenPanel"), true);
    EXPECT_EQ(run.got("BackButton/PanelBg:TweenPanel"), true);
    EXPECT_THAT(run.logs(), Contains("Exit Ads"));
}

TEST(InGameScenario, AGameStartedAtTheLevelSetsUpItsAdsWithTheStoredConsentAndAPauseAsksForOne)
{
    struct Case {
        int consent;
        const char* initialised;
        bool personalised;
    };
    // Each consent value gets its own process, with the value put in the store before the game
    // starts. Consent 0 must log "FromAdsFalse", consent 1 "FromAdsTrue".
    for (const Case c : {Case{0, "FromAdsFalse", false}, Case{1, "FromAdsTrue", true}}) {
        SCOPED_TRACE(c.consent);
        HeadlessRun run("6.0 click UI/InGame/PauseButton\n7.0 quit\n", "--set setConsent=" + std::to_string(c.consent));
        ASSERT_EQ(run.status(), 0) << run.raw();
        EXPECT_THAT(run.logs(), Contains(c.initialised));

        // The pause's request: AdMob's fresh interstitial is never ready at once, so the
        // rotation falls back to Velmora, whose video has loaded by then.
        std::vector<std::string> pause;
        bool npa = false;
        for (const json& l : run.lines()) {
            // The defaults let lines without a type or placement be skipped rather than throw.
            // Only requests at the pause's placement are collected, so ad traffic for other
            // placements cannot disturb the exact order checked below.
            if (l.value("type", "") != "ad" || l.value("placement", -1) != 3) continue;
            pause.push_back(l["network"].get<std::string>() + " " + l["action"].get<std::string>());
            if (l.contains("extras") && l["extras"].contains("npa")) npa = true;
        }
        EXPECT_THAT(pause, ElementsAre("admob create", "admob load", "velmora isReady", "velmora show")) << run.raw();
        // The flag is the reverse of consent: with consent 0, personalised is false and some pause
        // request must carry "npa"; with consent 1 none may.
        EXPECT_EQ(npa, !c.personalised) << "without consent AdMob is asked for non-personalised ads";
    }
}

// Nothing clicks Resume here. Time stays stopped from 1.0 until the reloaded scene starts it again
// at 3.0, so the one-second wait after the click at 2.0 has to run on real time.
TEST(InGameScenario, RestartFromThePausePanelReloadsTheLevel)
{
    HeadlessRun run(R"(1.0 click UI/InGame/PauseButton
2.0 click UI/PausePanel/Restart
2.9 get UI/Fade:TweenPanel
3.5 get UI/Fade:TweenPanel
4.0 quit
)");
    ASSERT_EQ(run.status(), 0) << run.raw();
    // The same scene index twice: once for the start and once for the reload.
    EXPECT_THAT(run.scenes(), ElementsAre(1, 1)) << run.raw();
    EXPECT_THAT(run.events(), ElementsAre("Level Started : 1", "Game Paused Level : 1",
                                          "LevelProgression | Restart = Level0", "Level Started : 1"))
        << run.raw();
    EXPECT_THAT(run.timeScales(), ElementsAre("1.0: 0", "3.0: 1")) << "the new scene's controller resumes";
}

} // namespace
} // namespace wf
