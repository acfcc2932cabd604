// The autopilot through the headless protocol: the real binary rides level 1 of the shipped
// gameplay scene on an empty data folder, its computer rider handed on from gate to gate.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace wf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct HeadlessRide {
    int status = -1;
    std::string raw;
    std::vector<json> lines;

    [[nodiscard]] double timeOf(const std::string& event) const
    {
        for (const json& l : lines) {
            if (l.value("type", "") == "event" && l.value("name", "") == event) return l.value("t", -1.0);
        }
        return -1.0;
    }
    [[nodiscard]] json got(const std::string& target, double at) const
    {
        for (const json& l : lines) {
            if (l.value("type", "") == "get" && l.value("target", "") == target && l.value("t", -1.0) == at) return l["value"];
        }
        return nullptr;
    }
    [[nodiscard]] std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (const json& l : lines) {
            if (l.value("type", "") == "event") out.push_back(l.value("name", ""));
        }
        return out;
    }
};

HeadlessRide ride(const std::string& script, const std::string& extraArgs)
{
    std::string pattern = (fs::temp_directory_path() / "wf-autopilot-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    EXPECT_FALSE(folder.empty());
    std::ofstream(folder / "script.txt") << script;
    const std::string command = std::string(WF_BINARY) + " --headless --scene 1 --autopilot --trace --data-dir " +
                                (folder / "data").string() + " --script " + (folder / "script.txt").string() + " " +
                                extraArgs + " > " + (folder / "trace.jsonl").string() + " 2>&1";
    HeadlessRide run;
    run.status = std::system(command.c_str());
    std::ifstream in(folder / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        run.raw += line + "\n";
        json parsed = json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) run.lines.push_back(std::move(parsed));
    }
    fs::remove_all(folder);
    return run;
}

TEST(AutopilotScenario, RidesLevelOneToItsEndWithinTheCountdown)
{
    const HeadlessRide run = ride(R"(2 call GameManager:GameController GameStart
4 get Levels/Level1/Rider1:JetSkiController.Waypoint
14 get Levels/Level1/Rider1:JetSkiController.Waypoint
30 get JetSkis/JetSki1:JetSkiController.currentVelocity
30 quit
)",
                         "");
    ASSERT_EQ(run.status, 0) << run.raw;
    const double completed = run.timeOf("Level Completed : 1");
    ASSERT_GT(completed, 2.0) << run.raw;
    EXPECT_LT(completed, 2.0 + 45.0) << "within the 45-s countdown";
    for (const std::string& e : run.events()) EXPECT_EQ(e.find("Level Failed"), std::string::npos) << e;
    EXPECT_EQ(run.got("Levels/Level1/Rider1:JetSkiController.Waypoint", 4.0), "Levels/Level1/CheckPoint_1");
    EXPECT_EQ(run.got("Levels/Level1/Rider1:JetSkiController.Waypoint", 14.0), "Levels/Level1/CheckPoint_3")
        << "the computer rider is handed on along the chain";
    EXPECT_LT(run.got("JetSkis/JetSki1:JetSkiController.currentVelocity", 30.0).get<double>(), 1.0)
        << "the autopilot lets go once the level is over";
}

TEST(AutopilotScenario, EveryModelFinishesTheFirstLevel)
{
    for (const int model : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "jet ski " << model);
        const HeadlessRide run = ride("2 call GameManager:GameController GameStart\n40 quit\n",
                             "--set SelectedBoat=" + std::to_string(model));
        ASSERT_EQ(run.status, 0) << run.raw;
        EXPECT_GT(run.timeOf("Level Completed : 1"), 2.0) << run.raw;
    }
}

} // namespace
} // namespace wf
