// The in-game interface through the headless protocol: the real binary and gameplay scene,
// started directly, driven by script lines.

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
using ::testing::Contains;
using ::testing::ElementsAre;

/// One run of `wakeflip --headless --scene 1 --trace` in a fresh data folder; the trace lines
/// other than the log, each as "<t> <type> <details>".
class HeadlessRun {
public:
    explicit HeadlessRun(const std::string& script)
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / ("wf-ingame-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data");
        std::ofstream(folder_ / "script.txt") << script;
        const std::string command = std::string(WF_BINARY) + " --headless --scene 1 --trace --data-dir " +
                                    (folder_ / "data").string() + " --script " + (folder_ / "script.txt").string() +
                                    " > " + (folder_ / "trace.jsonl").string() + " 2>&1";
        status_ = std::system(command.c_str());
        std::ifstream in(folder_ / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            raw_ += line + "\n";
            json l = json::parse(line, nullptr, false);
            if (!l.is_discarded()) lines_.push_back(std::move(l));
        }
    }
    ~HeadlessRun() { fs::remove_all(folder_); }
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::string& raw() const { return raw_; }

    /// The time-scale changes as "<t rounded to 0.1 s>: <value>".
    [[nodiscard]] std::vector<std::string> timeScales() const
    {
        std::vector<std::string> out;
        for (const json& l : lines_) {
            if (l.value("type", "") != "timescale") continue;
            char text[64];
            std::snprintf(text, sizeof text, "%.1f: %g", l.value("t", 0.0), l.value("value", 0.0));
            out.emplace_back(text);
        }
        return out;
    }
    [[nodiscard]] std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (const json& l : lines_) {
            if (l.value("type", "") != "event") continue;
            std::string e = l.value("name", "");
            if (l.contains("param")) e += " | " + l.value("param", "") + " = " + l.value("value", "");
            out.push_back(e);
        }
        return out;
    }
    [[nodiscard]] std::vector<std::string> logs() const
    {
        std::vector<std::string> out;
        for (const json& l : lines_) {
            if (l.value("type", "") == "log") out.push_back(l.value("text", ""));
        }
        return out;
    }
    [[nodiscard]] json got(const std::string& target) const
    {
        for (const json& l : lines_) {
            if (l.value("type", "") == "get" && l.value("target", "") == target) return l["value"];
        }
        return nullptr;
    }
    [[nodiscard]] std::vector<int> scenes() const
    {
        std::vector<int> out;
        for (const json& l : lines_) {
            if (l.value("type", "") == "scene") out.push_back(l.value("index", -1));
        }
        return out;
    }

private:
    fs::path folder_;
    int status_ = -1;
    std::string raw_;
    std::vector<json> lines_;
};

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
9.0 key Escape
9.5 get BackButton/PanelBg:TweenPanel
10.0 click BackButton/PanelBg/No
12.0 quit
)");
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.events(), ElementsAre("Level Started : 1", "Game Paused Level : 1", "Level Completed : 1",
                                          "LevelProgression | Completed = Level0"))
        << run.raw();
    EXPECT_THAT(run.timeScales(), ElementsAre("1.0: 0", "2.0: 1", "9.0: 0", "11.0: 1")) << run.raw();
    EXPECT_EQ(run.got("UI/PausePanel:TweenPanel"), true);
    EXPECT_EQ(run.got("UI/LevelComplete:TweenPanel"), true);
    EXPECT_EQ(run.got("BackButton/PanelBg:TweenPanel"), true);
    EXPECT_THAT(run.logs(), Contains("Exit Ads"));
}

TEST(InGameScenario, RestartFromThePausePanelReloadsTheLevel)
{
    HeadlessRun run(R"(1.0 click UI/InGame/PauseButton
2.0 click UI/PausePanel/Restart
2.9 get UI/Fade:TweenPanel
3.5 get UI/Fade:TweenPanel
4.0 quit
)");
    ASSERT_EQ(run.status(), 0) << run.raw();
    EXPECT_THAT(run.scenes(), ElementsAre(1, 1)) << run.raw();
    EXPECT_THAT(run.events(), ElementsAre("Level Started : 1", "Game Paused Level : 1",
                                          "LevelProgression | Restart = Level0", "Level Started : 1"))
        << run.raw();
    EXPECT_THAT(run.timeScales(), ElementsAre("1.0: 0", "3.0: 1")) << "the new scene's controller resumes";
}

} // namespace
} // namespace wf
