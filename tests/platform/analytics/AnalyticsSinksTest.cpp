/*
 * Checks how AnalyticsSinks hands each report to its observers and, when given a data folder,
 * writes it as one JSON line to the file of its sink. Observers are called during the report
 * itself, while the files are written from a bounded queue and can be read after flush() or once
 * the sinks object is destroyed. Trouble with the files goes to the log in a few lines and does
 * not keep reports from the observers. The fixture supplies the captured log and a scratch folder.
 */
#include "platform/analytics/AnalyticsSinks.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace wf {
namespace {

namespace fs = std::filesystem;

// Owning copy of one AnalyticsEvent, so that reports can be compared after the call that delivered
// them has returned.
struct Seen {
    AnalyticsSink sink;
    std::string name;
    std::string param;
    std::string value;

    // Compares all four fields, which lets EXPECT_EQ work on whole vectors and so check order and
    // count as well.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// mismatch would print as raw bytes.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << sinkName(s.sink) << " \"" << s.name << "\" \"" << s.param << "\" \"" << s.value << "\"";
}

// The returned observer keeps a reference to the vector, which must therefore outlive the last
// report sent to it.
AnalyticsSinks::Observer recorder(std::vector<Seen>& into)
{
    return [&into](const AnalyticsEvent& e) {
        into.push_back({e.sink, std::string(e.name), std::string(e.parameterName), std::string(e.parameterValue)});
    };
}

// Gives each test its own log, whose lines are collected, and its own folder path. The folder is
// not created here: the sinks, or the test itself, must do that.
class AnalyticsSinksTest : public ::testing::Test {
protected:
    AnalyticsSinksTest()
    {
        log_.setSink([this](std::string_view line) { logLines_.emplace_back(line); });
        // The test name and the process id together keep tests that run at the same time out of
        // each other's files.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  (std::string("wf-analytics-") + info->name() + "-" + std::to_string(::getpid()));
        // Files are appended to, so leftovers from an earlier run with the same process id would
        // upset the line counts.
        fs::remove_all(folder_);
    }
    // The sinks are local to the test bodies and are gone by now, so nothing writes into the
    // folder while it is removed.
    ~AnalyticsSinksTest() override { fs::remove_all(folder_); }

    static std::vector<nlohmann::json> readLines(const fs::path& file)
    {
        std::vector<nlohmann::json> out;
        // A file that does not exist gives an empty vector, so a missing file shows up as a wrong
        // count in the caller.
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // Throws (and fails the test) on a line that is not one whole JSON object.
            out.push_back(nlohmann::json::parse(line));
        }
        return out;
    }

    Log log_;
    std::vector<std::string> logLines_;
    fs::path folder_;
};

TEST_F(AnalyticsSinksTest, ObserversGetTheExactTextsInOrder)
{
    AnalyticsSinks sinks(log_);
    std::vector<Seen> first;
    std::vector<Seen> second;
    sinks.addObserver(recorder(first));
    sinks.addObserver(recorder(second));

    sinks.custom("Level Started : 3");
    sinks.progression("LevelProgression", "Completed", "Level3");
    sinks.custom("");

    // A custom report leaves parameter and value empty, and a report with an empty name is passed
    // on like the others.
    const std::vector<Seen> expected = {
        {AnalyticsSink::Custom, "Level Started : 3", "", ""},
        {AnalyticsSink::Progression, "LevelProgression", "Completed", "Level3"},
        {AnalyticsSink::Custom, "", "", ""},
    };
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_TRUE(logLines_.empty());
    EXPECT_EQ(sinkName(AnalyticsSink::Custom), "custom");
    EXPECT_EQ(sinkName(AnalyticsSink::Progression), "progression");
}

TEST_F(AnalyticsSinksTest, ObserversCanBeRemovedAndAddedEvenFromInsideACall)
{
    AnalyticsSinks sinks(log_);
    std::vector<Seen> kept;
    std::vector<Seen> removed;
    std::vector<Seen> late;
    AnalyticsSinks::ObserverId removedId = 0;
    bool addedLate = false;

    // The first observer removes the second and adds a third during the first report.
    sinks.addObserver([&](const AnalyticsEvent&) {
        // The id is captured by reference because it is assigned after this observer was added.
        // During "one" it already names the second observer. During "two" that id is gone, and
        // removing it again must do nothing.
        sinks.removeObserver(removedId);
        if (!addedLate) {
            addedLate = true;
            sinks.addObserver(recorder(late));
        }
    });
    removedId = sinks.addObserver(recorder(removed));
    const auto keptId = sinks.addObserver(recorder(kept));

    sinks.custom("one");
    sinks.custom("two");
    sinks.removeObserver(keptId);
    sinks.custom("three");

    // The removed observer stood next in line during "one" and still heard nothing, so a removal
    // counts within the running report. An addition does not: the late observer starts with "two".
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(kept,
              (std::vector<Seen>{{AnalyticsSink::Custom, "one", "", ""}, {AnalyticsSink::Custom, "two", "", ""}}));
    EXPECT_EQ(late,
              (std::vector<Seen>{{AnalyticsSink::Custom, "two", "", ""}, {AnalyticsSink::Custom, "three", "", ""}}));
}

TEST_F(AnalyticsSinksTest, WithoutADataFolderNothingIsWritten)
{
    // Guards against a missing folder being taken as the working directory, where a relative file
    // name would end up.
    const fs::path before = fs::current_path();
    {
        AnalyticsSinks sinks(log_);
        std::vector<Seen> seen;
        sinks.addObserver(recorder(seen));
        sinks.custom("MainMenu Splash");
        // With no folder there is nothing to wait for, and the call must still return.
        sinks.flush();
        EXPECT_EQ(seen.size(), 1U);
        EXPECT_FALSE(sinks.dataDir().has_value());
    }
    EXPECT_FALSE(fs::exists(before / "events-custom.jsonl"));
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(AnalyticsSinksTest, EachReportIsOneJsonLineInItsSinksFile)
{
    const std::regex isoUtc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    {
        // Neither of these folders exists yet, so both levels have to be created by the sinks.
        AnalyticsSinks sinks(log_, folder_ / "nested" / "data");
        sinks.custom("Level Started : 1");
        sinks.progression("LevelProgression", "Started", "Level1");
        sinks.custom("Level Failed : 1 => Reason : You ran out of time ! Try Again ... ");
        sinks.progression("LevelProgression", "Failed", "Level1");
        sinks.custom("with \"quotes\"");
    } // shutdown writes what is queued

    const auto custom = readLines(folder_ / "nested" / "data" / "events-custom.jsonl");
    const auto progression = readLines(folder_ / "nested" / "data" / "events-progression.jsonl");
    ASSERT_EQ(custom.size(), 3U);
    ASSERT_EQ(progression.size(), 2U);

    const char* customNames[] = {
        "Level Started : 1", "Level Failed : 1 => Reason : You ran out of time ! Try Again ... ", "with \"quotes\""};
    for (std::size_t i = 0; i < custom.size(); ++i) {
        SCOPED_TRACE(i);
        // Two fields, time and name: a custom line has no "param" or "value" key at all, not even
        // an empty one. Progression lines below have four.
        EXPECT_EQ(custom[i].size(), 2U) << custom[i].dump();
        EXPECT_EQ(custom[i].at("name"), customNames[i]);
        // The time comes from the real clock, so its form is checked and not its value.
        EXPECT_TRUE(std::regex_match(custom[i].at("time").get<std::string>(), isoUtc));
    }
    const char* params[] = {"Started", "Failed"};
    for (std::size_t i = 0; i < progression.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(progression[i].size(), 4U) << progression[i].dump();
        EXPECT_EQ(progression[i].at("name"), "LevelProgression");
        EXPECT_EQ(progression[i].at("param"), params[i]);
        EXPECT_EQ(progression[i].at("value"), "Level1");
        EXPECT_TRUE(std::regex_match(progression[i].at("time").get<std::string>(), isoUtc));
    }
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(AnalyticsSinksTest, FlushMakesReportsVisibleWhileRunningAndLaterRunsAppend)
{
    const fs::path file = folder_ / "events-custom.jsonl";
    {
        AnalyticsSinks sinks(log_, folder_);
        sinks.custom("first run");
        // Must return only when the line is in the file, since the file is read straight after it.
        sinks.flush();
        ASSERT_EQ(readLines(file).size(), 1U);
        sinks.custom("first run again");
        sinks.flush();
        EXPECT_EQ(readLines(file).size(), 2U);
        EXPECT_EQ(sinks.droppedCount(), 0U);
    }
    {
        // A second object on the same folder adds to the file: two lines from the first run and
        // one from this one make three.
        AnalyticsSinks sinks(log_, folder_);
        sinks.custom("second run");
    }
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].at("name"), "first run");
    EXPECT_EQ(lines[2].at("name"), "second run");
    EXPECT_FALSE(fs::exists(folder_ / "events-progression.jsonl")) << "a sink with no report opens no file";
}

TEST_F(AnalyticsSinksTest, ReportsBeyondTheQueueAreCountedNotLostSilently)
{
    // With one slot the writer usually falls behind a tight loop; how often depends on the
    // machine, but every report is either in the file or counted as dropped.
    constexpr int kReports = 2000;
    std::size_t dropped = 0;
    std::vector<Seen> seen;
    {
        // The third argument is the queue capacity, here a single waiting report.
        AnalyticsSinks sinks(log_, folder_, 1);
        sinks.addObserver(recorder(seen));
        for (int i = 0; i < kReports; ++i) {
            sinks.custom("burst");
        }
        sinks.flush();
        // Read after the last report, so the number is final. With 1500 dropped, for example, the
        // file must hold exactly 500 lines.
        dropped = sinks.droppedCount();
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kReports)) << "observers hear every report";
    EXPECT_EQ(readLines(folder_ / "events-custom.jsonl").size() + dropped, static_cast<std::size_t>(kReports));
    if (dropped > 0) {
        // One line when the writer first falls behind, one with the total at shutdown.
        ASSERT_EQ(logLines_.size(), 2U);
        EXPECT_EQ(logLines_[1], "Analytics: " + std::to_string(dropped) + " reports were left out of the event files");
    } else {
        EXPECT_TRUE(logLines_.empty());
    }
}

TEST_F(AnalyticsSinksTest, UnwritableFolderIsLoggedOnceAndReportsStillReachObservers)
{
    // A folder below a plain file cannot be created, even by root.
    fs::create_directories(folder_);
    {
        // The temporary stream closes at the end of the statement, so the file exists before a
        // path below it is tried.
        std::ofstream(folder_ / "plain-file") << "not a folder";
    }
    const fs::path bad = folder_ / "plain-file" / "data";

    std::vector<Seen> seen;
    {
        AnalyticsSinks sinks(log_, bad);
        sinks.addObserver(recorder(seen));
        sinks.custom("one");
        sinks.flush(); // returns although nothing could be written
        sinks.progression("LevelProgression", "Next", "Level2");
        sinks.custom("three");
        sinks.flush();
        EXPECT_EQ(sinks.droppedCount(), 0U) << "a failure is not a drop";
    }
    EXPECT_EQ(seen.size(), 3U);
    // Three reports and two flushes lead to one line. It is searched for its prefix and the path,
    // leaving the rest of the wording free to change.
    ASSERT_EQ(logLines_.size(), 1U);
    EXPECT_NE(logLines_[0].find("Analytics: "), std::string::npos) << logLines_[0];
    EXPECT_NE(logLines_[0].find((folder_ / "plain-file").string()), std::string::npos) << logLines_[0];
    EXPECT_FALSE(fs::exists(bad));
}

TEST_F(AnalyticsSinksTest, UnopenableFileIsLoggedOnce)
{
    // The folder exists but the custom sink's file name is taken by a folder.
    fs::create_directories(folder_ / "events-custom.jsonl");
    std::vector<Seen> seen;
    {
        AnalyticsSinks sinks(log_, folder_);
        sinks.addObserver(recorder(seen));
        // Repeats the report so that a message for each failed write would show up as more than
        // one log line.
        for (int i = 0; i < 5; ++i) {
            sinks.custom("again");
        }
    }
    EXPECT_EQ(seen.size(), 5U);
    ASSERT_EQ(logLines_.size(), 1U);
    EXPECT_NE(logLines_[0].find("events-custom.jsonl"), std::string::npos) << logLines_[0];
}

} // namespace
} // namespace wf
