// Runs the real wakeflip binary on the game's own data, as tools and scenario tests do.

#include "AppTestSupport.h"
#include "support/WakeflipProcess.h"

#include <gtest/gtest.h>

#include <algorithm>


#include <sstream>

namespace wf {
namespace {

using nlohmann::json;

// A finished run's result, with its standard output parsed into trace lines on demand. It adds no
// data, so wakeflip can build it with braces straight from the ProcessOutcome base.
struct Outcome : test::ProcessOutcome {
    [[nodiscard]] std::vector<json> lines() const { return test::traceLines(out); }
};

// GoogleTest makes a new fixture for each test, so a store written by one run is not found by the
// next test's run.
class WakeflipBinary : public ::testing::Test {
protected:
    Outcome wakeflip(const std::vector<std::string>& args) const { return {test::runWakeflip(args, dir_.path())}; }

    /// The usual headless arguments with a scratch data folder.
    std::vector<std::string> headless(std::vector<std::string> more) const
    {
        // The user folder name is repeated in the tests that look for progress.db, so the two must
        // change together.
        std::vector<std::string> args{"--headless", "--data-dir", (dir_.path() / "user").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    test::ScratchDir dir_;
};

TEST_F(WakeflipBinary, GameplaySceneRunsForASecond)
{
    const Outcome o = wakeflip(headless({"--scene", "1", "--seconds", "1", "--trace"}));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto lines = o.lines();
    const auto scenes = test::ofType(lines, "scene");
    ASSERT_EQ(scenes.size(), 1u) << o.out;
    // nlohmann compares an integer with a float by value, so the 0 here equals the 0.0 that the
    // trace writes.
    EXPECT_EQ(scenes[0], (json{{"t", 0}, {"type", "scene"}, {"index", 1}}));
    ASSERT_FALSE(lines.empty());
    // The float-step clock ends a hair above 1 after sixty frames; the rounding of the stamp is
    // what makes this exact comparison hold.
    EXPECT_EQ(lines.back(), (json{{"t", 1}, {"type", "quit"}}));
    for (const auto& l : lines)
        EXPECT_TRUE(l.contains("t") && l.contains("type")) << l.dump();
}

TEST_F(WakeflipBinary, ScriptOnTheFrontEndScene)
{
    const auto script = dir_.write("run.txt", "# scene 0 holds the menu root, inactive during the splash\n"
                                              "0 axis Vertical 1\n"
                                              "0.5 key Escape\n"
                                              "0.5 get Mainmenu\n"
                                              "1 get Mainmenu:NoSuchType\n"
                                              "1 fly away\n"
                                              "2 quit\n");
    const Outcome o = wakeflip(headless({"--script", script.string(), "--trace"}));
    // A bad line does not end the run: both errors are reported at time 1, the quit at time 2
    // still happens, and the failure shows in the exit status.
    EXPECT_EQ(o.status, 2) << o.err;
    const auto lines = o.lines();
    const auto gets = test::ofType(lines, "get");
    // The script asks twice, but a get that fails writes an error line in place of a get line.
    ASSERT_EQ(gets.size(), 1u) << o.out;
    EXPECT_EQ(gets[0]["t"], 0.5);
    const json& menu = gets[0]["value"];
    EXPECT_EQ(menu["path"], "Mainmenu");
    EXPECT_EQ(menu["active"], false);
    EXPECT_EQ(menu["position"], json({0, 0, 0}));
    EXPECT_EQ(menu["tag"], "Untagged");
    // Looks for a name anywhere in the list, so the test does not depend on the order or on what
    // else the node holds.
    const auto has = [](const json& list, const char* name) { return std::find(list.begin(), list.end(), name) != list.end(); };
    EXPECT_TRUE(has(menu["components"], "MainMenuController")) << menu.dump();
    EXPECT_TRUE(has(menu["children"], "LSPanel")) << "the level selection panel is one of its children";
    const auto errors = test::ofType(lines, "error");
    ASSERT_EQ(errors.size(), 2u) << o.out;
    EXPECT_EQ(errors[0]["t"], 1);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("line 5: unknown component type \"NoSuchType\""),
              std::string::npos);
    EXPECT_EQ(errors[1], (json{{"t", 1}, {"type", "error"}, {"text", "line 6: unknown command \"fly\""}}));
    EXPECT_EQ(lines.back(), (json{{"t", 2}, {"type", "quit"}}));
}

TEST_F(WakeflipBinary, SetWritesTheStoreAndKeepsIt)
{
    const Outcome o = wakeflip(headless({"--set", "LevelNo=3", "--seconds", "0", "--trace"}));
    ASSERT_EQ(o.status, 0) << o.err;
    // A run of zero seconds still applies the setting and traces it at time 0, and the database
    // file is there after the process has ended.
    const auto stores = test::ofType(o.lines(), "store");
    ASSERT_EQ(stores.size(), 1u) << o.out;
    EXPECT_EQ(stores[0], (json{{"t", 0}, {"type", "store"}, {"key", "LevelNo"}, {"value", 3}}));
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "user" / "progress.db"));
}

TEST_F(WakeflipBinary, LevelReportPrintsARowPerJetSkiAndLeavesSavedProgressAlone)
{
    const Outcome o = wakeflip(headless({"--level-report", "--level", "1"}));
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> rows;
    std::istringstream table(o.out);
    for (std::string line; std::getline(table, line);) rows.push_back(line);
    // Five rows are the header, one line not looked at here, and three jet skis, so jet ski 1 is
    // at index 2, hence the model + 1 below. The assertion must stop the test first, or that index
    // could run past the end.
    ASSERT_EQ(rows.size(), 5u) << o.out;
    EXPECT_TRUE(rows[0].starts_with("| level | jet ski | result |")) << rows[0];
    for (int model = 1; model <= 3; ++model) {
        const std::string& row = rows[static_cast<std::size_t>(model) + 1];
        // The prefix ends at the number with no closing bar, so more text may follow it in the
        // cell.
        EXPECT_TRUE(row.starts_with("| 1 | " + std::to_string(model))) << row;
        EXPECT_NE(row.find("| completed |"), std::string::npos) << row;
        EXPECT_NE(row.find("| 3/3 |"), std::string::npos) << "all three gates: " << row;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "user" / "progress.db")) << "the rides keep progress in memory";
}

TEST_F(WakeflipBinary, WithoutTraceScriptErrorsGoToStderr)
{
    const auto script = dir_.write("bad.txt", "0 frobnicate\n0 quit\n");
    // Without --trace the same kind of error goes out as plain text with an "error: " prefix,
    // standard output stays empty, and the status is still 2.
    const Outcome o = wakeflip(headless({"--script", script.string()}));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("error: line 1: unknown command \"frobnicate\""), std::string::npos) << o.err;
}

TEST_F(WakeflipBinary, ExitStatusSaysWhatWentWrong)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* mention;
    };
    // 64 and 66 are EX_USAGE and EX_NOINPUT of sysexits.h: a wrong command line against an input
    // that cannot be read. /dev/zero never ends, so reading it has to stop at a size limit, and
    // 99999999999 does not fit a 32-bit int yet must give the same range message as -1.
    const Case cases[] = {
        {{"--headless", "--bogus"}, 64, "unknown option \"--bogus\""},
        {{"--headless", "--scene", "one"}, 64, "--scene wants a build index"},
        {{"--headless", "--seconds"}, 64, "--seconds needs a value"},
        {{"--headless", "--set", "LevelNo"}, 64, "--set wants KEY=VALUE"},
        {{"--headless", "extra"}, 64, "unexpected argument"},
        {{"--headless", "--scene", "9", "--seconds", "0"}, 64, "no scene with that build index"},
        {{"--headless", "--script", "/nonexistent/run.txt"}, 66, "cannot read script /nonexistent/run.txt"},
        {{"--headless", "--script", "/dev/zero"}, 66, "cannot read script /dev/zero: file too large"},
        {{"--headless", "--scene", "99999999999"}, 64, "--scene wants a build index from 0 to 1000"},
        {{"--headless", "--scene", "-1"}, 64, "--scene wants a build index from 0 to 1000"},
        {{"--headless", "--data-root", "/nonexistent/data", "--seconds", "0"}, 66, "/nonexistent/data does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mention);
        // The data folder goes in front of the case's own arguments. Behind them it would follow
        // the bare --seconds, which would then no longer be the last word with nothing after it.
        std::vector<std::string> args{"--data-dir", (dir_.path() / "user").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = wakeflip(args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_NE(o.err.find(c.mention), std::string::npos) << o.err;
        // The usage text is required where the command line was wrong; for an unreadable file the
        // test asks for the message alone.
        if (c.status == 64) {
            EXPECT_NE(o.err.find("Usage: wakeflip"), std::string::npos) << o.err;
        }
    }
}

TEST_F(WakeflipBinary, HelpGoesToStdout)
{
    // Help that was asked for is a result, not an error: it goes to standard output with status 0,
    // and it works without --headless.
    const Outcome o = wakeflip({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Usage: wakeflip --headless"), std::string::npos);
    EXPECT_NE(o.out.find("--autopilot"), std::string::npos);
    EXPECT_EQ(o.err, "");
}

} // namespace
} // namespace wf
