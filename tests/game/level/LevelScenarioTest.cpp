// Level play through the headless protocol: the real binary, the real gameplay scene file and
// an empty data folder, driven by script commands.

#include "support/WakeflipProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

const std::string kOutOfTime = "Level Failed : 1 => Reason : You ran out of time ! Try Again ... ";

using HeadlessRun = test::ScenarioRun;

TEST(LevelScenario, LevelOneRunsOutOfTime)
{
    HeadlessRun run(R"(0.5 call GameManager:GameController GameStart
1.6 get UI/InGame/Timer:TextLabel
25 get UI/LevelFailed/Reason:TextLabel
25 quit
)");
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.events(true), ElementsAre("custom: Level Started : 1", "custom: " + kOutOfTime,
                                          "progression: LevelProgression | Failed = Level0"))
        << run.raw();
    // 20 s allowed: the label reads zero for a whole second, the failure comes on tick 21.
    EXPECT_EQ(run.got("UI/InGame/Timer:TextLabel"), "00:00:19");
    EXPECT_NEAR(run.timeOf(kOutOfTime), 21.5, 0.02);
    EXPECT_EQ(run.got("UI/LevelFailed/Reason:TextLabel"), "You ran out of time ! Try Again ... ");
}

// The stunt level, ridden by placing the jet ski: the first gate, then the stunt tip swept
// through the four boxes round it, then the rest of the chain.
// The last gates follow the stunt gate within a flip's length, so the level ends before a
// flip started there could finish and count. The stunt gate taken in the air slows time for
// 5 s, which holds back the end-of-level report.
const char* kStuntLevelRun = R"(0.5 call GameManager:GameController GameStart
1.0 place JetSkis/JetSki2 150 1 40 0
%STUNT%
4.0 place JetSkis/JetSki2 150 3 80 0
4.3 place JetSkis/JetSki2 150 1 140 0
4.6 place JetSkis/JetSki2 150 1 180 0
5.0 get UI/InGame/CheckPoints:TextLabel
5.0 get UI/InGame/Stunts:TextLabel
5.0 get UI/LevelComplete/Reward:TextLabel
20 quit
)";

const char* kStuntBoxSweep = R"(3.0 place JetSkis/JetSki2 150 1 60 0
3.0 place JetSkis/JetSki2/StuntTip 150 0.08 60.92
3.2 place JetSkis/JetSki2 150 1 60 0
3.2 place JetSkis/JetSki2/StuntTip 150 0.08 59.08
3.4 place JetSkis/JetSki2 150 1 60 0
3.4 place JetSkis/JetSki2/StuntTip 150 1.92 59.08
3.6 place JetSkis/JetSki2 150 1 60 0
3.6 place JetSkis/JetSki2/StuntTip 150 1.92 60.92)";

std::string stuntLevelScript(bool withStunt)
{
    std::string script = kStuntLevelRun;
    script.replace(script.find("%STUNT%"), 7, withStunt ? kStuntBoxSweep : "");
    return script;
}

TEST(LevelScenario, StuntLevelCompletesWithTheChainAndAStunt)
{
    HeadlessRun run(stuntLevelScript(true), "--set LevelNo=2 --set currentLevel=2 --set SelectedBoat=2 --set JetSki2=0");
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.events(true),
                ElementsAre("custom: Level Started : 2", "custom: Level Completed : 2", "custom: New Best : 2",
                            "custom: Stars Earned : 2 => 3", "progression: LevelProgression | Completed = Level2"))
        << run.raw();
    EXPECT_EQ(run.got("UI/InGame/CheckPoints:TextLabel"), "4 / 4");
    EXPECT_EQ(run.got("UI/InGame/Stunts:TextLabel"), "1 / 1");
    EXPECT_EQ(run.got("UI/LevelComplete/Reward:TextLabel"), "600 COINS");
    EXPECT_EQ(run.stored("LevelsUnlocked"), 2);
    EXPECT_EQ(run.stored("EarnedCoins"), 600);
}

TEST(LevelScenario, StuntLevelFailsAtTheLastGateWithoutTheStunt)
{
    HeadlessRun run(stuntLevelScript(false), "--set LevelNo=2 --set currentLevel=2 --set SelectedBoat=2 --set JetSki2=0");
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.events(true),
                ElementsAre("custom: Level Started : 2",
                            "custom: Level Failed : 2 => Reason : You did not perform all the stunts. Use arrow "
                            "keys to perform 360 flips",
                            "progression: LevelProgression | Failed = Level2"))
        << run.raw();
    EXPECT_EQ(run.got("UI/InGame/Stunts:TextLabel"), "0 / 1");
    EXPECT_TRUE(run.stored("EarnedCoins").is_null()) << "a failure pays nothing";
}

TEST(LevelScenario, EveryJetSkiClearsTheStuntLevelOverTheRamp)
{
    // A new player owns only the first jet ski: the ramp must carry each model through the stunt
    // gate in the air, where it starts the flip the level needs.
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(model);
        const std::string m = std::to_string(model);
        HeadlessRun run("0.5 call GameManager:GameController GameStart\n40 get UI/InGame/Stunts:TextLabel\n40 quit\n",
                        "--autopilot --set LevelNo=2 --set SelectedBoat=" + m + " --set JetSki" + m + "=0");
        ASSERT_EQ(run.status(), 0) << run.raw();
        EXPECT_GT(run.timeOf("Level Completed : 2"), 0.0) << run.raw();
        EXPECT_EQ(run.got("UI/InGame/Stunts:TextLabel"), "1 / 1");
    }
}

TEST(LevelScenario, ARealisticJetSkiLandsAManualFlipOffTheBigKicker)
{
    // Level 10's kicker, its gate not yet open (so only the rider's own flip can count): the
    // jet ski set on its approach at full throttle, the pitch key held through the flight.
    struct Case {
        int model;
        const char* press;
        const char* release;
        bool lands;
    } cases[] = {
        {2, "6.05", "7.0", true},
        {2, "5.8", "6.8", true},
        {3, "5.5", "6.5", true},
        {3, "5.3", "6.9", false}, // held too long: it comes down past upright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "jet ski " << c.model << ", key held " << c.press << " to " << c.release);
        const std::string m = std::to_string(c.model);
        HeadlessRun run("0.5 call GameManager:GameController GameStart\n"
                        "1 place JetSkis/JetSki" + m + " 1346.1 0.3 161.6 -18.43\n"
                        "1 axis Vertical 1\n" +
                            std::string(c.press) + " axis Horizontal 1\n" + c.release + " axis Horizontal 0\n"
                            "10 get UI/InGame/Stunts:TextLabel\n10 quit\n",
                        "--set LevelNo=10 --set SelectedBoat=" + m + " --set JetSki" + m + "=0");
        ASSERT_EQ(run.status(), 0) << run.raw();
        EXPECT_EQ(run.got("UI/InGame/Stunts:TextLabel"), "1 / 2") << "the stunt boxes saw a full turn";
        const bool crashed = run.timeOf("Level Failed : 10 => Reason : You crashed ! Try to perfect your timing for "
                                        "complete 360 flip !") > 0.0;
        EXPECT_EQ(crashed, !c.lands) << run.raw();
    }
}

TEST(LevelScenario, HandEditedChoiceIsClampedNotFatal)
{
    HeadlessRun run("1 quit\n", "--set LevelNo=99 --set SelectedBoat=0");
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.events(true), ElementsAre("custom: Level Started : 15")) << run.raw();
}

} // namespace
} // namespace wf
