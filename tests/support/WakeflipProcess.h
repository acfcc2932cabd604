#pragma once

// Runs the real wakeflip binary (WF_BINARY) as tools and players do, and reads back what it
// printed. Shared by the scenario tests of every test binary.

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wf::test {

/// What one run of the binary left behind.
struct ProcessOutcome {
    int status = -1; ///< the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

/// A word quoted for the shell, whatever it holds.
inline std::string shellQuoted(const std::string& word)
{
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Runs the binary with `args`, its output caught in files of `scratch`. `env` ("NAME=value")
/// is added to the environment; with `withoutDisplay` the display variables are taken away.
inline ProcessOutcome runWakeflip(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                                  const std::vector<std::string>& env = {}, bool withoutDisplay = false)
{
    std::vector<std::string> words{"env"};
    if (withoutDisplay) words.insert(words.end(), {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    for (const auto& e : env) words.push_back(shellQuoted(e));
    words.push_back(shellQuoted(WF_BINARY));
    for (const auto& a : args) words.push_back(shellQuoted(a));
    const auto out = scratch / "stdout";
    const auto err = scratch / "stderr";
    std::string command;
    for (const auto& w : words) {
        command += w;
        command += ' ';
    }
    command += '>';
    command += shellQuoted(out.string());
    command += " 2>";
    command += shellQuoted(err.string());
    command += " </dev/null";
    const int raw = std::system(command.c_str());
    ProcessOutcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = readWholeFile(out);
    o.err = readWholeFile(err);
    return o;
}

/// One run of `wakeflip --headless --scene 1 --trace` in a fresh data folder with a script,
/// and the questions the scenario tests ask of its trace.
class ScenarioRun {
public:
    /// `extraArgs`: more arguments, separated by spaces.
    explicit ScenarioRun(const std::string& script, const std::string& extraArgs = {})
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wf-scenario-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        std::ofstream(folder_ / "script.txt") << script;
        std::vector<std::string> args{"--headless", "--scene", "1", "--trace", "--data-dir", (folder_ / "data").string(),
                                      "--script", (folder_ / "script.txt").string()};
        std::istringstream more(extraArgs);
        for (std::string word; more >> word;) args.push_back(word);
        const ProcessOutcome o = runWakeflip(args, folder_);
        status_ = o.status;
        raw_ = o.out + o.err;
        std::istringstream in(o.out);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded()) lines_.push_back(std::move(parsed));
        }
    }
    ~ScenarioRun()
    {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    [[nodiscard]] int status() const { return status_; }
    /// Everything it printed, for failure messages.
    [[nodiscard]] const std::string& raw() const { return raw_; }
    [[nodiscard]] const std::vector<nlohmann::json>& lines() const { return lines_; }

    /// Every event as "<name>[ | <param> = <value>]", or with `withSink` as "<sink>: ...".
    [[nodiscard]] std::vector<std::string> events(bool withSink = false) const
    {
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            if (l.value("type", "") != "event") continue;
            std::string e = withSink ? l.value("sink", "") + ": " : std::string();
            e += l.value("name", "");
            if (l.contains("param")) e += " | " + l.value("param", "") + " = " + l.value("value", "");
            out.push_back(e);
        }
        return out;
    }
    /// The time of the first event with this name; -1 if none.
    [[nodiscard]] double timeOf(const std::string& name) const
    {
        for (const auto& l : lines_) {
            if (l.value("type", "") == "event" && l.value("name", "") == name) return l.value("t", -1.0);
        }
        return -1.0;
    }
    /// The value of the first `get` of this target (at `at` seconds, when given); null if none.
    [[nodiscard]] nlohmann::json got(const std::string& target, double at = -1.0) const
    {
        for (const auto& l : lines_) {
            if (l.value("type", "") != "get" || l.value("target", "") != target) continue;
            if (at < 0.0 || l.value("t", -1.0) == at) return l["value"];
        }
        return nullptr;
    }
    /// The last value written to the store under `key`; null if never written.
    [[nodiscard]] nlohmann::json stored(const std::string& key) const
    {
        nlohmann::json last;
        for (const auto& l : lines_) {
            if (l.value("type", "") == "store" && l.value("key", "") == key) last = l["value"];
        }
        return last;
    }
    [[nodiscard]] std::vector<std::string> logs() const
    {
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            if (l.value("type", "") == "log") out.push_back(l.value("text", ""));
        }
        return out;
    }
    /// The time-scale changes as "<t to 0.1 s>: <value>".
    [[nodiscard]] std::vector<std::string> timeScales() const
    {
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            if (l.value("type", "") != "timescale") continue;
            char text[64];
            std::snprintf(text, sizeof text, "%.1f: %g", l.value("t", 0.0), l.value("value", 0.0));
            out.emplace_back(text);
        }
        return out;
    }
    /// The build index of every scene that came up, in order.
    [[nodiscard]] std::vector<int> scenes() const
    {
        std::vector<int> out;
        for (const auto& l : lines_) {
            if (l.value("type", "") == "scene") out.push_back(l.value("index", -1));
        }
        return out;
    }

private:
    std::filesystem::path folder_;
    int status_ = -1;
    std::string raw_;
    std::vector<nlohmann::json> lines_;
};

} // namespace wf::test
