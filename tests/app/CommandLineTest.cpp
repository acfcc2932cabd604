/*
 * Checks how argument lists become run options or a refusal, how a window's place and size survive
 * a trip through a text file, and how the per-user data folder and the data root are picked. The
 * command-line cases look at the resulting action, then at the options or the error text. The
 * window file and data root cases work on real folders under the system temp folder, with the
 * process id in the name so that runs side by side do not collide, and remove them as their last
 * step.
 */
#include "app/CommandLine.h"
#include "app/DataFolders.h"
#include "app/WindowGeometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace wf {
namespace {

// Lets a case write its arguments as a braced list. The words are the options alone, without the
// program name, and point at string literals, so they outlive the call.
CommandLine parse(std::initializer_list<std::string_view> args)
{
    const std::vector<std::string_view> list(args);
    return parseCommandLine(list);
}

TEST(CommandLine, ReadsEveryOption)
{
    // Mixes the two spellings, a separate value and one joined by "=". In "--set=Coins=-5" the
    // first "=" ends the option name and the second splits key from value. The seed is the largest
    // unsigned 64-bit number, so reading it through a signed or floating type would fail here.
    const auto line = parse({"--headless", "--scene", "1", "--data-dir", "/tmp/wf", "--set", "LevelNo=3",
                             "--set=Coins=-5", "--script", "run.txt", "--seconds=2.5", "--seed", "18446744073709551615",
                             "--autopilot", "--trace", "--data-root", "/opt/data"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    const RunOptions& o = line.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.startScene, 1);
    EXPECT_EQ(o.dataDir, "/tmp/wf");
    EXPECT_EQ(o.dataRoot, "/opt/data");
    // A repeated --set adds to the list, and the order given is kept.
    const std::vector<std::pair<std::string, std::int32_t>> values{{"LevelNo", 3}, {"Coins", -5}};
    EXPECT_EQ(o.storeValues, values);
    EXPECT_EQ(o.script, std::filesystem::path("run.txt"));
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.autopilot);
    EXPECT_TRUE(o.trace);

    // The level is only taken together with --level-report, which in turn needs --headless; the
    // refusals below cover each one missing.
    const auto report = parse({"--headless", "--level-report", "--level", "7"});
    ASSERT_EQ(report.action, CommandLine::Action::Run) << report.error;
    EXPECT_TRUE(report.options.levelReport);
    EXPECT_EQ(report.options.reportLevel, 7);
}

// An empty command line is a valid run, not a request for help.
TEST(CommandLine, DefaultsWhenNothingIsGiven)
{
    const auto line = parse({});
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    const RunOptions& o = line.options;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.startScene, 0);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.dataRoot.empty());
    // Script and seconds are optional values, so "not given" stays distinct from an empty path or
    // 0 seconds.
    EXPECT_FALSE(o.script.has_value());
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_EQ(o.seed, 0u);
    EXPECT_FALSE(o.autopilot);
    EXPECT_FALSE(o.trace);
}

TEST(CommandLine, HelpWins)
{
    // Help takes over even after another valid option.
    EXPECT_EQ(parse({"--headless", "--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(parse({"-h"}).action, CommandLine::Action::Help);
    EXPECT_NE(usageText().find("play in a window"), std::string::npos);
}

TEST(CommandLine, RefusesWrongArguments)
{
    struct Case {
        std::vector<std::string_view> args;
        // A part of the error text that must appear, so the rest of the wording may change.
        const char* mention;
    };
    // Several rows sit one step past a limit: 18446744073709551616 is 2^64, 2147483648 is one
    // above the largest signed 32-bit integer, and 0 and 16 flank the levels 1 to 15. The level
    // rows carry --headless so that the level is what gets refused, not the missing mode.
    const Case cases[] = {
        {{"--headles"}, "unknown option \"--headles\""},
        {{"-x"}, "unknown option"},
        {{"scene.json"}, "unexpected argument \"scene.json\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "one"}, "--scene wants a build index"},
        {{"--scene", "-1"}, "--scene wants a build index"},
        {{"--scene", "1.5"}, "--scene wants a build index"},
        {{"--seconds", "soon"}, "--seconds wants"},
        {{"--seconds", "-2"}, "--seconds wants"},
        {{"--seconds", "inf"}, "--seconds wants"},
        {{"--seed", "-3"}, "--seed wants"},
        {{"--seed", "18446744073709551616"}, "--seed wants"},
        {{"--set", "LevelNo"}, "--set wants KEY=VALUE"},
        {{"--set", "=3"}, "--set wants KEY=VALUE"},
        {{"--set", "LevelNo=three"}, "32-bit integer"},
        {{"--set", "LevelNo=2147483648"}, "32-bit integer"},
        {{"--set", "LevelNo="}, "32-bit integer"},
        {{"--script", ""}, "non-empty path"},
        {{"--trace=yes"}, "--trace takes no value"},
        {{"--headless", "--data-dir"}, "--data-dir needs a value"},
        {{"--level-report"}, "--level-report rides headless"},
        {{"--headless", "--level-report", "--level", "16"}, "--level wants a level number from 1 to 15"},
        {{"--headless", "--level-report", "--level", "0"}, "--level wants a level number"},
        {{"--headless", "--level", "3"}, "--level picks the level of --level-report"},
        {{"--size", "1280"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "x720"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "100x720"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x99999"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "-1280x720"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x720", "--headless"}, "--size is the window's size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mention);
        const auto line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::Fail);
        EXPECT_NE(line.error.find(c.mention), std::string::npos) << line.error;
    }
}

TEST(CommandLine, SizeTakesEitherCaseOfX)
{
    // A leading plus is accepted, while the table above refuses a leading minus.
    for (const std::string_view size : {"800x1280", "800X1280", "+800x1280"}) {
        const std::vector<std::string_view> args{"--size", size};
        const auto line = parseCommandLine(args);
        ASSERT_EQ(line.action, CommandLine::Action::Run) << size << ": " << line.error;
        EXPECT_EQ(line.options.windowSize, (std::pair{800, 1280})) << size;
    }
    EXPECT_FALSE(parse({}).options.windowSize.has_value());
}

TEST(WindowGeometryFile, KeepsWhatItWroteAndRefusesWhatItCannotUse)
{
    const auto base = std::filesystem::temp_directory_path() / ("wf-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    const auto file = base / kWindowGeometryFile;
    std::string why;
    // A missing file gives no geometry and leaves the reason empty; a file that exists but cannot
    // be used must fill it in.
    EXPECT_FALSE(readWindowGeometry(file, why).has_value()) << "nothing kept yet";
    EXPECT_TRUE(why.empty()) << "a first run is no fault: " << why;

    // The negative x must survive the round trip, so a position may be below zero although a size
    // may not.
    const WindowGeometry kept{.x = -40, .y = 25, .width = 900, .height = 1400};
    ASSERT_TRUE(writeWindowGeometry(file, kept, why)) << why;
    EXPECT_EQ(readWindowGeometry(file, why), kept);

    // In turn: nothing, too few numbers, too many, no numbers, too narrow, too tall.
    for (const char* text : {"", "10 20 900", "10 20 900 600 7", "a b c d", "0 0 100 600", "0 0 900 20000"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read back.
        std::ofstream(file, std::ios::trunc) << text << "\n";
        // Cleared so that the message checked below belongs to this row.
        why.clear();
        EXPECT_FALSE(readWindowGeometry(file, why).has_value());
        EXPECT_NE(why.find("the window opens at its usual size"), std::string::npos) << why;
    }
    // Writing does not create the parent folder; it reports failure instead.
    EXPECT_FALSE(writeWindowGeometry(base / "missing" / "window.txt", kept, why));
    std::filesystem::remove_all(base);
}

// Only an absolute first path is used; a relative, empty or null one falls through to the home
// folder. With neither there is no default, shown by an empty path.
TEST(DataFolders, PerUserFolderFollowsXdgThenHome)
{
    EXPECT_EQ(defaultDataDir("/xdg", "/home/rider"), std::filesystem::path("/xdg/wakeflip"));
    EXPECT_EQ(defaultDataDir("relative", "/home/rider"), std::filesystem::path("/home/rider/.local/share/wakeflip"));
    EXPECT_EQ(defaultDataDir("", "/home/rider"), std::filesystem::path("/home/rider/.local/share/wakeflip"));
    EXPECT_EQ(defaultDataDir(nullptr, "/home/rider"), std::filesystem::path("/home/rider/.local/share/wakeflip"));
    EXPECT_TRUE(defaultDataDir(nullptr, nullptr).empty());
}

TEST(DataFolders, DataRootFallsBackBesideTheBinary)
{
    const auto base = std::filesystem::temp_directory_path() / ("wf-data-root-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "bin" / "data");
    // The binary itself is never created: the fallback needs only its folder, and looks for "data"
    // in it.
    const auto exe = base / "bin" / "wakeflip";
    // A configured root that exists wins, even though bin/data exists too. The next two lines take
    // it away, then the folder beside the binary as well, which leaves an empty path.
    EXPECT_EQ(defaultDataRoot(WF_DATA_ROOT, exe), std::filesystem::path(WF_DATA_ROOT));
    EXPECT_EQ(defaultDataRoot(base / "missing", exe), base / "bin" / "data");
    EXPECT_TRUE(defaultDataRoot(base / "missing", base / "elsewhere" / "wakeflip").empty());
    std::filesystem::remove_all(base);
}

} // namespace
} // namespace wf
