// The pieces of the window build's command line and of its display-less demo that need no
// binary: the screenshot options and the demo's readable log.

#include "app/CommandLine.h"
#include "app/HeadlessDemo.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wf {
namespace {

// Takes a vector so that the rows of the table below can be passed as they are.
CommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

TEST(WindowCommandLine, ScreenshotTakesAFileAndATime)
{
    // With no --at the time is 0, and asking for a screenshot does not switch the run to headless.
    const CommandLine plain = parse({"--screenshot", "shots/menu.png"});
    ASSERT_EQ(plain.action, CommandLine::Action::Run) << plain.error;
    EXPECT_EQ(plain.options.screenshot, std::filesystem::path("shots/menu.png"));
    EXPECT_DOUBLE_EQ(plain.options.screenshotAt, 0.0) << "the first frame by default";
    EXPECT_FALSE(plain.options.headless);

    // The time is given before the file it belongs to, so whether --at has its --screenshot can
    // only be judged once all the arguments are read.
    const CommandLine timed = parse({"--at=2.5", "--scene", "1", "--screenshot=level.png"});
    ASSERT_EQ(timed.action, CommandLine::Action::Run) << timed.error;
    EXPECT_DOUBLE_EQ(timed.options.screenshotAt, 2.5) << "--at may come first";
    EXPECT_EQ(timed.options.screenshot, std::filesystem::path("level.png"));

    struct Case {
        std::vector<std::string_view> args;
        const char* mention;
    };
    // The first two rows differ: a bare option has no value at all, while "--screenshot=" has one
    // that is empty. The next two break a rule between options, --at without a file and a
    // screenshot without a window. The last has a number that is not finite.
    const Case refused[] = {
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot="}, "--screenshot needs a non-empty path"},
        {{"--at", "1"}, "needs --screenshot FILE"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs the window"},
        {{"--screenshot", "x.png", "--at", "inf"}, "--at wants a number of seconds"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.mention);
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::Fail);
        EXPECT_NE(line.error.find(c.mention), std::string::npos) << line.error;
    }
}

TEST(HeadlessDemo, TraceLinesReadAsPlainText)
{
    struct Case {
        const char* json;
        const char* text; ///< "" for a line the demo leaves out
    };
    // The time is rounded to two decimals and padded to seven characters, so 9.366667 becomes "
    // 9.37" and 11.9 becomes "  11.90", and the text after it lines up. Whole numbers such as 2
    // are accepted as times too. The last three rows yield nothing: a store line, text that is not
    // JSON, and JSON that is an array instead of an object.
    const Case cases[] = {
        {R"({"t":0.0,"type":"scene","index":1})", "   0.00 s  scene 1 loaded"},
        {R"({"t":9.366667,"type":"event","sink":"custom","name":"Level Completed : 1"})",
         "   9.37 s  Level Completed : 1"},
        {R"({"t":11.9,"type":"event","sink":"progression","name":"LevelProgression","param":"Completed","value":"Level0"})",
         "  11.90 s  progress: LevelProgression Completed = Level0"},
        {R"({"t":2,"type":"log","text":"Checkpoint reached"})", "   2.00 s  Checkpoint reached"},
        {R"({"t":3,"type":"timescale","value":0.25})", "   3.00 s  time scale 0.25"},
        {R"({"t":4,"type":"url","address":"https://example.org/"})", "   4.00 s  would open https://example.org/"},
        {R"({"t":4.5,"type":"ad","network":"AdMob","kind":"Interstitial","action":"show","placement":3})",
         "   4.50 s  ad: AdMob Interstitial show"},
        {R"({"t":5,"type":"get","target":"UI/Timer:TextLabel","value":"00:00:40"})",
         "   5.00 s  UI/Timer:TextLabel = 00:00:40"},
        {R"({"t":6,"type":"error","text":"line 3: no node \"X\""})", "   6.00 s  error: line 3: no node \"X\""},
        {R"({"t":60,"type":"quit"})", "  60.00 s  the run ends"},
        {R"({"t":1,"type":"store","key":"EarnedCoins","value":750})", ""},
        {"not json", ""},
        {R"(["t", 1])", ""},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the rows share the same check.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(narrateTraceLine(c.json), c.text);
    }
}

} // namespace
} // namespace wf
