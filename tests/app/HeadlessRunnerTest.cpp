// In-process runs of the headless mode against a fixture scene with probe components.

#include "AppTestSupport.h"
#include "ProbeComponents.h"

#include "app/ExitCode.h"
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace wf {
namespace {

using nlohmann::json;

// Holds the fixture scenes; scene 0 is the probe scene and scene 1 the nearly empty one with
// Elsewhere.
const std::filesystem::path kFixtureData = std::filesystem::path(WF_TEST_FIXTURES) / "scripts" / "data";

struct RunResult {
    // Starts at -1 so that a result that was never filled in does not look like a normal exit.
    int status = -1;
    std::vector<json> lines;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so the scratch folder, and the progress
// stored in it, never carries over from one test to the next. Runs within one test do share it.
class HeadlessRun : public ::testing::Test {
protected:
    // Gives options for a run that should start; a test then changes just what it is about. The
    // data folder is a subfolder that is not created here, so the runner has to make it. Calling
    // this again in the same test overwrites run.txt.
    RunOptions options(std::optional<std::string> script = std::nullopt)
    {
        RunOptions o;
        o.headless = true;
        o.trace = true;
        o.dataRoot = kFixtureData;
        o.dataDir = dir_.path() / "user";
        if (script) o.script = dir_.write("run.txt", *script);
        return o;
    }

    // Runs to the end in this process and splits what was printed: standard output is read as
    // trace lines, standard error stays plain text. It takes the options by value, so the caller's
    // copy can still be used afterwards, for instance to look into its data folder.
    static RunResult run(RunOptions o)
    {
        std::ostringstream out;
        std::ostringstream err;
        HeadlessRunner runner(std::move(o), out, err);
        // Has to come before run(), because the fixture scene names the probe component types when
        // it loads.
        runner.setPrepare(test::registerProbes);
        RunResult r;
        r.status = runner.run();
        r.lines = test::traceLines(out.str());
        r.err = err.str();
        return r;
    }

    test::ScratchDir dir_;
};

TEST_F(HeadlessRun, ScriptDrivesTheSceneAndTracesEveryKindOfLine)
{
    // The script's values can be followed by hand. Bump takes the count of Probe to 1, and "@Probe
    // Add 4" finds the same component by its type, so the later read gives 1 + 4 = 5. Sleeper has
    // a count of its own, which reads 1. The axis set at 0.5 still holds at 1.1, and the key at 1
    // is counted once. Countdown 2 reads "2", then "1", then "go".
    const RunResult r = run(options(R"(# A tour of the protocol on the probe scene.
0 call Probe Bump
0 get Probe:Probe.count
0 call Probe Countdown 2
0 get Probe:Probe
0.5 call @Probe Add 4
0.5 axis Vertical 0.75
0.5 call Canvas/Sleeper Bump        # plain calls reach inactive objects
0.5 get Canvas/Sleeper:Probe.count
1 key Escape
1 get @Probe.count
1.1 get Probe:Probe.vertical
1.1 get Probe:Probe.escapes
1.5 get Probe:Probe
1.5 click Canvas/Play
1.5 get Canvas/Play:ProbeButton.presses
1.5 get Canvas/Play:ProbeButton
2 place Buoy 3 0.5 -4
2 get Buoy
2 get Canvas/Hidden
2 call Probe SlowDown
2 call Probe OpenLink
2 call Probe Save 7
2 call Probe ReportCustom "Level Started : 3"
2 call Probe ReportProgress Started
2.5 get Probe:Probe
2.5 call Probe Say "hello there"
3 quit
)"));
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // The list is exact, so an extra, missing or reordered line fails. Numbers compare by value,
    // so a time written as 0 matches 0.0. The empty arrays are spelled json::array() because empty
    // braces would not make an array. ProbeQuit holds 180, the frames in 3 seconds at 60 a second,
    // and is written before the quit line.
    const std::vector<json> expected{
        {{"t", 0}, {"type", "scene"}, {"index", 0}},
        {{"t", 0}, {"type", "get"}, {"target", "Probe:Probe.count"}, {"value", 1}},
        {{"t", 0}, {"type", "get"}, {"target", "Probe:Probe"}, {"value", "2"}},
        {{"t", 0.5}, {"type", "get"}, {"target", "Canvas/Sleeper:Probe.count"}, {"value", 1}},
        {{"t", 1}, {"type", "get"}, {"target", "@Probe.count"}, {"value", 5}},
        {{"t", 1.1}, {"type", "get"}, {"target", "Probe:Probe.vertical"}, {"value", 0.75}},
        {{"t", 1.1}, {"type", "get"}, {"target", "Probe:Probe.escapes"}, {"value", 1}},
        {{"t", 1.5}, {"type", "get"}, {"target", "Probe:Probe"}, {"value", "1"}},
        {{"t", 1.5}, {"type", "get"}, {"target", "Canvas/Play:ProbeButton.presses"}, {"value", 1}},
        {{"t", 1.5}, {"type", "get"}, {"target", "Canvas/Play:ProbeButton"}, {"value", true}},
        {{"t", 2},
         {"type", "get"},
         {"target", "Buoy"},
         {"value",
          {{"path", "Buoy"},
           {"active", true},
           {"position", {3, 0.5, -4}},
           {"tag", "Track"},
           {"children", {"Light"}},
           {"components", json::array()}}}},
        {{"t", 2},
         {"type", "get"},
         {"target", "Canvas/Hidden"},
         {"value",
          {{"path", "Canvas/Hidden"},
           {"active", false},
           {"position", {0, 0, 0}},
           {"tag", "Untagged"},
           {"children", json::array()},
           {"components", {"ProbeButton"}}}}},
        {{"t", 2}, {"type", "timescale"}, {"value", 0.5}},
        {{"t", 2}, {"type", "url"}, {"address", "https://example.com/wakeflip"}},
        {{"t", 2}, {"type", "store"}, {"key", "ProbeValue"}, {"value", 7}},
        {{"t", 2}, {"type", "event"}, {"sink", "custom"}, {"name", "Level Started : 3"}},
        {{"t", 2},
         {"type", "event"},
         {"sink", "progression"},
         {"name", "LevelProgression"},
         {"param", "Started"},
         {"value", "Level3"}},
        {{"t", 2.5}, {"type", "get"}, {"target", "Probe:Probe"}, {"value", "go"}},
        {{"t", 3}, {"type", "store"}, {"key", "ProbeQuit"}, {"value", 180}},
        {{"t", 3}, {"type", "quit"}},
    };
    // Log lines are left out, so other messages in the log cannot break the exact comparison. The
    // one the script asks for is looked up on its own below.
    EXPECT_EQ(test::without(r.lines, "log"), expected);
    const json said{{"t", 2.5}, {"type", "log"}, {"text", "hello there"}};
    const auto logs = test::ofType(r.lines, "log");
    EXPECT_NE(std::find(logs.begin(), logs.end(), said), logs.end()) << json(logs).dump();
}

TEST_F(HeadlessRun, ATargetFollowsReferenceFieldsToWhatTheyName)
{
    // The partner field leads to the Probe on Canvas/Sleeper, so Bump and Add 2 make that count 1
    // + 2 = 3. The last read shows that the count of the Probe holding the field is still 0. The
    // same dotted form goes on into an object's parts, such as one coordinate or the child at
    // index 0.
    const RunResult r = run(options(R"(0 call Probe:Probe.partner Bump
0 call Probe:Probe.partner Add 2
0 get Probe:Probe.partner.count
0 get Probe:Probe.partner
0 get Probe:Probe.mark.position.z
0 get Probe:Probe.mark.tag
0 get Probe:Probe.mark.children.0
0 get Probe:Probe.count
1 quit
)"));
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::vector<json> values;
    // Keeps only the values, in script order, so that they line up with the expected list.
    for (const json& line : test::ofType(r.lines, "get")) values.push_back(line["value"]);
    EXPECT_EQ(values, (std::vector<json>{3, "Canvas/Sleeper:Probe", 2, "Track", "Light", 0}))
        << "calls and reads reach the Probe the field names; the field itself prints as its path";
}

TEST_F(HeadlessRun, ACoveringAdTakesScriptClicksUntilItsCardIsClosed)
{
    // The click at 0.5 meets the ad and becomes the single error. "click AdCard" closes the card,
    // and the same click at 1.5 then gets through, so the button counts 1 press and not 2.
    const RunResult r = run(options(R"(0 call Probe ShowAd
0.5 click Canvas/Play
1 click AdCard
1.5 click Canvas/Play
1.5 get Canvas/Play:ProbeButton.presses
1.5 quit
)"));
    // A refused script line does not stop the run, but it does change the exit status.
    EXPECT_EQ(r.status, kExitScriptErrors);
    const auto errors = test::ofType(r.lines, "error");
    ASSERT_EQ(errors.size(), 1u) << json(r.lines).dump();
    EXPECT_NE(errors[0].value("text", "").find("an ad covers the game"), std::string::npos) << errors[0].dump();
    const auto gets = test::ofType(r.lines, "get");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0]["value"], 1) << "only the click after the card closed reached the button";
}

// Each row is one script line that must give exactly one error, in order. That is what ties error
// i to row i and to script line i + 1.
TEST_F(HeadlessRun, LinesThatCannotRunReportAndTheRunGoesOn)
{
    struct Case {
        const char* line;
        const char* mention;
    };
    // The rows cover targets that name nothing, paths that go a step too far, operations with a
    // wrong name or argument, and objects in the wrong state. Countdown is refused on the inactive
    // Sleeper, whereas a plain call such as Bump works there.
    const Case cases[] = {
        {"get Nowhere", "no node \"Nowhere\""},
        {"get @Nothing", "unknown component type \"Nothing\""},
        {"get @ProbeButton:Probe", "node \"Canvas/Play\" has no Probe"},
        {"get Probe:Missing", "unknown component type \"Missing\""},
        {"get Buoy:Probe", "node \"Buoy\" has no Probe"},
        {"get Probe:Probe.nothing", "Probe has no field nothing"},
        {"get Probe:Probe.count.x", "has no part x"},
        {"get Probe:Probe.partner.nothing", "Probe has no field nothing"},
        {"get Probe:Probe.mark.nothing", "has no part nothing"},
        {"get Canvas/Sleeper:Probe.partner.count", "partner points at nothing"},
        {"call Probe:Probe.count Bump", "names a value, not a node or a component"},
        {"click AdCard", "no ad covers the game"},
        {"call Probe Fly", "no component of \"Probe\" has an operation Fly"},
        {"call Probe:Probe Fly", "Probe has no operation Fly"},
        {"call Probe Add", "Add wants an int argument"},
        {"call Probe Add many", "Add wants an int argument, not \"many\""},
        {"call Probe Bump 3", "Bump takes no argument"},
        {"call Canvas/Sleeper Countdown 3", "cannot start Countdown: \"Canvas/Sleeper\" is inactive"},
        {"click Canvas/Hidden", "cannot click \"Canvas/Hidden\": it is inactive"},
        {"click Canvas/Locked", "is not interactable"},
        {"click Probe", "cannot click \"Probe\": it has no button"},
        {"place Nowhere 0 0 0", "no node \"Nowhere\""},
        {"teleport Probe", "unknown command \"teleport\""},
    };
    std::string script;
    for (const auto& c : cases)
        script += std::string("0 ") + c.line + "\n";
    // These reads come half a second later, so anything a refused line had started would have had
    // time to show.
    script += "0.5 get Probe:Probe.count\n0.5 get Canvas/Locked:ProbeButton.presses\n1 quit\n";

    const RunResult r = run(options(script));
    EXPECT_EQ(r.status, kExitScriptErrors);
    const auto errors = test::ofType(r.lines, "error");
    // Stops the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(errors.size(), std::size(cases)) << json(r.lines).dump();
    for (std::size_t i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        const std::string text = errors[i].value("text", "");
        EXPECT_TRUE(text.starts_with("line " + std::to_string(i + 1) + ": ")) << text;
        EXPECT_NE(text.find(cases[i].mention), std::string::npos) << text;
        EXPECT_EQ(errors[i]["t"], 0);
    }
    // Nothing ran half-way, and the lines after the bad ones still ran.
    const auto gets = test::ofType(r.lines, "get");
    ASSERT_EQ(gets.size(), 2u);
    // Still 0 although several rows aimed Bump or Add at this Probe, so a call with a bad argument
    // is refused before it changes anything. The next read shows the same for the press count of
    // the locked button.
    EXPECT_EQ(gets[0]["value"], 0);
    EXPECT_EQ(gets[1]["value"], 0);
    EXPECT_EQ(r.lines.back()["type"], "quit");
}

TEST_F(HeadlessRun, StopsAfterTheSecondsAndStillRunsLinesDueThen)
{
    // One line is due exactly at the stop and one after it. The first still runs and reads 60
    // frames, which is 1 second at 60 a second. The second is dropped without an error, so the
    // exit status stays normal.
    RunOptions o = options("1 get Probe:Probe.frames\n1.5 get Probe:Probe.frames\n");
    o.seconds = 1.0;
    const RunResult r = run(o);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const auto gets = test::ofType(r.lines, "get");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0]["value"], 60);
    // The run ends with a quit line although the script has none.
    EXPECT_EQ(r.lines.back(), (json{{"t", 1}, {"type", "quit"}}));
    const auto stores = test::ofType(r.lines, "store");
    ASSERT_EQ(stores.size(), 1u); // the application's quit still reaches the scripts
    EXPECT_EQ(stores[0]["value"], 60);
}

TEST_F(HeadlessRun, AScriptWithoutQuitStopsAfterAnHour)
{
    // Neither the script nor the options set an end here, which leaves only the limit of 3600
    // seconds of game time.
    RunOptions o = options("0 get Elsewhere\n");
    o.startScene = 1; // a scene with nothing to simulate keeps the hour short
    const RunResult r = run(o);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // Guards the index below, which reaches for the line before the last.
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(
        r.lines[r.lines.size() - 2],
        (json{{"t", 3600}, {"type", "log"}, {"text", "Stopped after one hour of game time: the script never quits"}}));
    EXPECT_EQ(r.lines.back(), (json{{"t", 3600}, {"type", "quit"}}));
}

TEST_F(HeadlessRun, EndsWhenTheGameQuits)
{
    // The read at 2 seconds must never happen, as the expected list has no such line. The quit
    // asked for at 0.5 is frame 30, and the run ends one frame later, at 31 / 60 = 0.516667
    // seconds.
    const RunResult r = run(options("0.5 call Probe Quit\n2 get Probe:Probe.frames\n"));
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // The quit is asked for at the start of frame 30; that frame still runs.
    const std::vector<json> expected{
        {{"t", 0}, {"type", "scene"}, {"index", 0}},
        {{"t", 0.5}, {"type", "store"}, {"key", "ProbeQuit"}, {"value", 30}},
        {{"t", 0.516667}, {"type", "quit"}},
    };
    EXPECT_EQ(test::without(r.lines, "log"), expected);
}

TEST_F(HeadlessRun, StoreValuesAreWrittenBeforeTheFirstScene)
{
    RunOptions o = options("0 quit\n");
    // One value is negative, to show that the sign reaches the store.
    o.storeValues = {{"LevelNo", 3}, {"EarnedCoins", -2}};
    const RunResult r = run(o);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const auto lines = test::without(r.lines, "log");
    ASSERT_GE(lines.size(), 3u);
    // The writes are traced at time 0 in the order given, and the scene line follows them, so the
    // scene already finds the values when it loads.
    EXPECT_EQ(lines[0], (json{{"t", 0}, {"type", "store"}, {"key", "LevelNo"}, {"value", 3}}));
    EXPECT_EQ(lines[1], (json{{"t", 0}, {"type", "store"}, {"key", "EarnedCoins"}, {"value", -2}}));
    EXPECT_EQ(lines[2], (json{{"t", 0}, {"type", "scene"}, {"index", 0}}));
    // Shows that the runner created the data folder and put the progress file in it.
    EXPECT_TRUE(std::filesystem::exists(o.dataDir / "progress.db"));
}

// The slip shows in the trace before the first scene, where the writes are.
TEST_F(HeadlessRun, AStoreValueTheGameWillNotUseIsLoggedBeforeTheFirstScene)
{
    RunOptions o = options("0 quit\n");
    // An unknown key is only worth a note: the value is stored all the same and the run ends
    // normally.
    o.storeValues = {{"SelectedJetSki", 3}};
    const RunResult r = run(o);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const json note{{"t", 0}, {"type", "log"},
                    {"text", "--set SelectedJetSki=3: the game reads no key \"SelectedJetSki\"; it is stored, but "
                             "nothing uses it"}};
    const auto at = std::ranges::find(r.lines, note);
    // Must hold before the position is compared with that of the scene line.
    ASSERT_NE(at, r.lines.end());
    const auto scene = std::ranges::find_if(r.lines, [](const json& line) { return line["type"] == "scene"; });
    EXPECT_LT(at, scene);
}

TEST_F(HeadlessRun, SceneLoadsAreTracedAtTheEndOfTheirFrame)
{
    // The load is asked for at time 0, but the old scene finishes its frame first. The new one is
    // therefore traced at 1 / 60 = 0.016667 seconds. By 0.5 Elsewhere can be found and Probe
    // cannot, which gives one value, one error and the exit status for script errors.
    RunOptions o = options("0 call Probe Load 1\n0.5 get Elsewhere\n0.5 get Probe\n1 quit\n");
    o.startScene = 0;
    const RunResult r = run(o);
    EXPECT_EQ(r.status, kExitScriptErrors);
    const auto scenes = test::ofType(r.lines, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1], (json{{"t", 0.016667}, {"type", "scene"}, {"index", 1}}));
    const auto gets = test::ofType(r.lines, "get");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0]["target"], "Elsewhere");
    EXPECT_EQ(test::ofType(r.lines, "error").size(), 1u); // the probe went with scene 0
}

TEST_F(HeadlessRun, PlaceSetsTheHeadingWhenGiven)
{
    // The fourth number is the heading in degrees. The second place leaves it out, which must keep
    // the 90 set before and not turn the object back to 0.
    const RunResult r = run(options("0 place Probe 1 2 3 90\n0.1 get Probe:Probe.yaw\n"
                                    "0.2 place Probe 5 6 7\n0.3 get Probe:Probe.yaw\n0.3 get Probe\n0.3 quit\n"));
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const auto gets = test::ofType(r.lines, "get");
    ASSERT_EQ(gets.size(), 3u);
    EXPECT_NEAR(gets[0]["value"].get<double>(), 90.0, 1e-3);
    EXPECT_NEAR(gets[1]["value"].get<double>(), 90.0, 1e-3); // kept without a yaw
    EXPECT_EQ(gets[2]["value"]["position"], (json{5, 6, 7}));
}

TEST_F(HeadlessRun, PlacedBodiesArriveAtRest)
{
    // Crate carries its body; Raft is moved with the body on its child Hull.
    const RunResult r = run(options("1 get Crate:RigidBody.velocity.y\n"
                                    "1 place Crate 0 20 0\n"
                                    "1 place Raft -5 20 0\n"
                                    "1 get Crate:RigidBody.velocity\n"
                                    "1 get Raft/Hull:RigidBody.velocity\n"
                                    "1 get Crate\n"
                                    "1 get Raft/Hull\n"
                                    "1.5 get Crate\n"
                                    "1.5 get Raft/Hull\n"
                                    "1.5 quit\n"));
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const auto gets = test::ofType(r.lines, "get");
    // The checks below use fixed positions up to index 6.
    ASSERT_EQ(gets.size(), 7u) << json(r.lines).dump();
    // Without a real speed to begin with, the zeros below would prove nothing.
    EXPECT_LT(gets[0]["value"].get<double>(), -9.0); // a second of free fall
    EXPECT_EQ(gets[1]["value"], (json{0, 0, 0}));
    EXPECT_EQ(gets[2]["value"], (json{0, 0, 0}));
    // The position is read in the same step as the place, before gravity has moved the crate
    // again.
    EXPECT_EQ(gets[3]["value"]["position"], (json{0, 20, 0}));
    // Half a second of falling from rest is about 1.2 m; with the speed kept it is over 6 m.
    for (std::size_t i = 3; i < 5; ++i) {
        SCOPED_TRACE(gets[i].dump());
        const auto& before = gets[i]["value"]["position"];
        const auto& after = gets[i + 2]["value"]["position"];
        // Entries 3 and 4 are the two bodies at 1 second, and two places further on are the same
        // bodies at 1.5. Half of 9.81 times 0.5 squared is about 1.23 m, which lies between the
        // two limits.
        const double drop = before[1].get<double>() - after[1].get<double>();
        EXPECT_GT(drop, 1.0);
        EXPECT_LT(drop, 1.5);
        // No sideways drift, so no horizontal speed was left over either.
        EXPECT_NEAR(after[0].get<double>(), before[0].get<double>(), 1e-4);
    }
    // The child body followed the Raft to its new x, although only the parent was named.
    EXPECT_NEAR(gets[4]["value"]["position"][0].get<double>(), -5.0, 1e-4);
}

TEST_F(HeadlessRun, SameSeedReplaysAndAnotherSeedDiffers)
{
    // Returns the two rolls as one string, so whole runs can be compared at once. All the runs
    // share this test's data folder, so a replay must not depend on what an earlier run left
    // there.
    auto rolls = [&](std::uint64_t seed) {
        RunOptions o = options("0.5 get Probe:Probe.roll\n1 get Probe:Probe.roll\n1 quit\n");
        o.seed = seed;
        const RunResult r = run(o);
        EXPECT_EQ(r.status, kExitOk) << r.err;
        return json(test::ofType(r.lines, "get")).dump();
    };
    const std::string first = rolls(5);
    EXPECT_EQ(rolls(5), first);
    // Without this, a roll that ignored the seed would pass the check above.
    EXPECT_NE(rolls(6), first);
}

TEST_F(HeadlessRun, WithoutTraceErrorsAndLogsGoToStderrAndValuesToStdout)
{
    // Sets up the runner by hand, because the helper reads standard output as trace lines and this
    // run prints plain text.
    RunOptions o = options("0 get Probe:Probe.count\n0 get Nowhere\n0 call Probe Say quietly\n0 quit\n");
    o.trace = false;
    std::ostringstream out;
    std::ostringstream err;
    HeadlessRunner runner(o, out, err);
    runner.setPrepare(test::registerProbes);
    EXPECT_EQ(runner.run(), kExitScriptErrors);
    // An exact match, so no error or log line may slip into the values on standard output.
    EXPECT_EQ(out.str(), "Probe:Probe.count = 0\n");
    EXPECT_NE(err.str().find("error: line 2: no node \"Nowhere\"\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("quietly\n"), std::string::npos) << err.str();
}

TEST_F(HeadlessRun, RefusesWhatItCannotStart)
{
    struct Case {
        const char* what;
        // A function object, since some rows capture the fixture to reach its scratch folder.
        std::function<void(RunOptions&)> change;
        int status;
        const char* mention;
    };
    // Each row spoils one thing in options that would otherwise run. A data root that does not
    // exist counts as missing input, while one that exists but has no catalog is a data error, so
    // the two end with different statuses.
    const Case cases[] = {
        {"no --headless", [](RunOptions& o) { o.headless = false; }, kExitUnavailable, "window build is not available"},
        {"missing script", [&](RunOptions& o) { o.script = dir_.path() / "absent.txt"; }, kExitNoInput,
         "cannot read script"},
        {"script is a folder", [&](RunOptions& o) { o.script = dir_.path(); }, kExitNoInput, "it is a folder"},
        {"missing data root", [&](RunOptions& o) { o.dataRoot = dir_.path() / "nodata"; }, kExitNoInput,
         "does not exist"},
        {"no catalog", [&](RunOptions& o) { o.dataRoot = dir_.path(); }, kExitDataError, "catalog.json"},
        {"unknown scene", [](RunOptions& o) { o.startScene = 7; }, kExitUsage, "--scene 7"},
        {"data dir is a file", [&](RunOptions& o) { o.dataDir = dir_.write("plain", "x"); }, kExitCantCreate,
         "cannot create"},
        {"no data dir", [](RunOptions& o) { o.dataDir.clear(); }, kExitCantCreate, "--data-dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh options for each row, so that one change does not carry into the next.
        RunOptions o = options("0 quit\n");
        c.change(o);
        const RunResult r = run(o);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        // The refusal comes before anything is traced, so standard output stays empty even with
        // the trace on.
        EXPECT_TRUE(r.lines.empty()) << json(r.lines).dump();
    }
}

TEST_F(HeadlessRun, ABrokenStartSceneIsADataError)
{
    test::ScratchDir data;
    // The folder has to exist first, because write() only opens the file and does not create its
    // parents.
    std::filesystem::create_directories(data.path() / "scenes");
    // The catalog itself is valid, so the run gets past the checks made before the start and fails
    // only when the scene names a component type that does not exist.
    data.write("scenes/catalog.json", R"({"scenes": [{"index": 0, "name": "broken", "file": "broken.json"}]})");
    data.write("scenes/broken.json", R"({"nodes": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
    RunOptions o = options("0 quit\n");
    o.dataRoot = data.path();
    const RunResult r = run(o);
    EXPECT_EQ(r.status, kExitDataError);
    const auto logs = test::ofType(r.lines, "log");
    ASSERT_FALSE(logs.empty());
    // Searches all log lines as one text, since the file may be named in any of them.
    EXPECT_NE(json(logs).dump().find("scenes/broken.json"), std::string::npos) << json(logs).dump();
    // A scene that failed to load must not be announced as loaded.
    EXPECT_TRUE(test::ofType(r.lines, "scene").empty());
}

} // namespace
} // namespace wf
