// The best ride's ghost through the real binary: recorded in one run of the game and replayed
// in the next, from the progress store they share.

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "support/WakeflipProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The autopilot rides level 1 (about 9 s); the pose is read 2, 4 and 6 s into the countdown.
constexpr const char* kRideScript = R"(0.5 click UI/BriefPanel/Start
2.5 get %TARGET%
4.5 get %TARGET%
6.5 get %TARGET%
14 quit
)";

// A temporary folder that several runs of the game share. Each ride() starts a new process with
// the same data directory, so what one run stores the next one finds; the folder goes away with
// the object.
class SharedDataRuns {
public:
    SharedDataRuns()
    {
        // mkdtemp overwrites the X's in place with a unique suffix, so it needs a writable string.
        // The folder is recorded only if it was really created.
        std::string pattern = (fs::temp_directory_path() / "wf-ghost-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~SharedDataRuns()
    {
        // The overload with an error code reports failure without throwing a filesystem error,
        // which must not leave a destructor.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    SharedDataRuns(const SharedDataRuns&) = delete;
    SharedDataRuns& operator=(const SharedDataRuns&) = delete;

    [[nodiscard]] fs::path dataDir() const { return folder_ / "data"; }

    /// One run of the game on level 1, reading `target`; its trace lines.
    std::vector<json> ride(const std::string& target)
    {
        std::string script = kRideScript;
        // Replaces the placeholders one at a time until none is left; 8 is the length of
        // "%TARGET%". The target must not contain the placeholder itself, or the loop would never
        // end.
        for (std::size_t at; (at = script.find("%TARGET%")) != std::string::npos;) script.replace(at, 8, target);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game starts and reads it.
        std::ofstream(folder_ / "script.txt") << script;
        const test::ProcessOutcome o =
            test::runWakeflip({"--headless", "--scene", "1", "--autopilot", "--trace", "--data-dir", dataDir().string(),
                               "--script", (folder_ / "script.txt").string()},
                              folder_);
        EXPECT_EQ(o.status, 0) << o.err;
        std::vector<json> lines;
        std::istringstream in(o.out);
        // The last argument turns exceptions off: a line that is not JSON becomes a discarded
        // value and stays in the list.
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line, nullptr, false));
        return lines;
    }

private:
    fs::path folder_;
};

std::vector<json> ofType(const std::vector<json>& lines, const std::string& type)
{
    std::vector<json> out;
    for (const json& l : lines) {
        // The object check has to come first, because value() throws on anything else, including
        // the discarded lines ride() keeps.
        if (l.is_object() && l.value("type", "") == type) out.push_back(l);
    }
    return out;
}

std::vector<std::string> storedKeys(const std::vector<json>& lines)
{
    std::vector<std::string> out;
    // One entry for each write in the order of the trace, repeats included, so the result can be
    // searched and also counted.
    for (const json& l : ofType(lines, "store")) out.push_back(l.value("key", ""));
    return out;
}

bool logged(const std::vector<json>& lines, const std::string& part)
{
    for (const json& l : ofType(lines, "log")) {
        if (l.value("text", "").find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(GhostScenario, TheBestRideReplaysInTheNextRunWhereTheJetSkiWas)
{
    SharedDataRuns runs;
    const std::vector<json> first = runs.ride("JetSkis/JetSki1");
    const std::vector<std::string> keys = storedKeys(first);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "BestTime1"), keys.end());
    // Searches the raw trace and not storedKeys(), because the check below also needs the size of
    // the write.
    const auto ghostWrite = std::find_if(first.begin(), first.end(), [](const json& l) {
        return l.is_object() && l.value("type", "") == "store" && l.value("key", "") == "BestGhost1";
    });
    ASSERT_NE(ghostWrite, first.end());
    EXPECT_GT((*ghostWrite)["bytes"].get<int>(), 0);

    // The same script on the same data directory, but now the pose read is the ghost's. The two
    // lists can be compared entry by entry, since both runs read at the same script times.
    const std::vector<json> second = runs.ride("GhostRun/Ghost");
    const std::vector<json> rider = ofType(first, "get");
    const std::vector<json> ghost = ofType(second, "get");
    // The script has three reads; a missing one would shift the pairs or index past the end.
    ASSERT_EQ(rider.size(), 3U);
    ASSERT_EQ(ghost.size(), 3U);
    // Far below any z on the course, so the first comparison passes and the later ones require
    // real progress.
    float lastZ = -1e9f;
    for (std::size_t i = 0; i < rider.size(); ++i) {
        SCOPED_TRACE(rider[i].value("t", 0.0));
        EXPECT_TRUE(ghost[i]["value"]["active"].get<bool>());
        const json& was = rider[i]["value"]["position"];
        const json& is = ghost[i]["value"]["position"];
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(is[axis].get<float>(), was[axis].get<float>(), 0.05f);
        EXPECT_GT(is[2].get<float>(), lastZ) << "the ghost moves on along the course";
        lastZ = is[2].get<float>();
    }
    // The same ride again is not better: the ghost and the best stay as they were.
    const std::vector<std::string> secondKeys = storedKeys(second);
    EXPECT_EQ(std::count(secondKeys.begin(), secondKeys.end(), std::string("BestGhost1")), 0);
    EXPECT_EQ(std::count(secondKeys.begin(), secondKeys.end(), std::string("BestTime1")), 0);
}

TEST(GhostScenario, ADamagedGhostIsIgnoredWithALogLineAndTheLevelStillPlays)
{
    SharedDataRuns runs;
    {
        // The block closes the store before the game opens the same database. The store is
        // declared after the log it was given, so it is destroyed first.
        Log log;
        auto store = SqliteStore::open(runs.dataDir() / "progress.db", log);
        // A header that promises 200 samples, then three bytes.
        const KeyValueStore::Bytes garbage = {'W', 'F', 'G', 2, 1, 200, 1, 2, 3};
        store->setBytes("BestGhost1", garbage);
    }
    const std::vector<json> lines = runs.ride("GhostRun/Ghost");
    EXPECT_TRUE(logged(lines, "Ghost: ignored the stored ride of level 1"));
    const std::vector<json> got = ofType(lines, "get");
    ASSERT_FALSE(got.empty());
    // The ghost's node is there to be read, but it stays inactive at every read of the ride.
    for (const json& g : got) EXPECT_FALSE(g["value"]["active"].get<bool>());
    // The damaged bytes were written by this test's own process, so they are not in the trace: a
    // "BestGhost1" found here is the game's own write.
    const std::vector<std::string> keys = storedKeys(lines);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "BestTime1"), keys.end()) << "the level was completed";
    EXPECT_NE(std::find(keys.begin(), keys.end(), "BestGhost1"), keys.end()) << "a sound ride replaced it";
}

} // namespace
} // namespace wf
