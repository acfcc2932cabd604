/*
 * Plays the game without a display, either as the caller asked or as a self-running demo. The demo
 * writes a one-line script into a scratch folder, turns on the autopilot and the trace, and hands
 * everything to HeadlessRunner. The runner's trace flows through NarratingBuffer, which collects
 * it into lines, passes each to narrateTraceLine() and prints the readable text on the real
 * output.
 */
#include "app/HeadlessDemo.h"

#include "app/ExitCode.h"
#include "app/GameSetup.h"
#include "app/HeadlessRunner.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

namespace wf {
namespace {

/// Level 1 is the stored choice of a fresh progress store; the rider presses Start as a
/// player would once the brief has opened.
constexpr const char* kDemoScript = "1 click UI/BriefPanel/Start\n";
constexpr int kGameplayScene = 1;

/// Turns the trace's JSON lines into the demo's log as they are written.
class NarratingBuffer : public std::streambuf {
public:
    explicit NarratingBuffer(std::ostream& out) : out_(out) {}

protected:
    // The buffer sets up no put area, so each character written arrives here. A line is narrated
    // only when its newline comes; text without one stays in line_. An empty narration prints
    // nothing, not even a blank line.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        if (ch != '\n') {
            line_ += ch;
            return c;
        }
        if (const std::string text = narrateTraceLine(line_); !text.empty()) out_ << text << '\n' << std::flush;
        line_.clear();
        return c;
    }

private:
    std::ostream& out_;
    std::string line_;
};

/// A folder for the demo's progress and analytics, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "wakeflip-demo-XXXXXX").string();
        // mkdtemp() replaces the X's in place, so `pattern` then holds the real folder name. On
        // failure path_ stays empty, which the destructor and playWithoutDisplay() both test.
        if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Strings come out bare, while other values are dumped as JSON: 3 gives "3" and true gives "true".
// dump() on a string would keep its quotes. A missing key gives an empty text.
std::string text(const nlohmann::json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace

std::string narrateTraceLine(std::string_view jsonLine)
{
    // With false as the last argument a malformed line yields a discarded value instead of an
    // exception.
    const auto j = nlohmann::json::parse(jsonLine, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("type")) return {};
    const double t = j.value("t", 0.0);
    const std::string type = j.value("type", "");
    std::string what;
    if (type == "log") {
        what = text(j, "text");
    } else if (type == "event") {
        // Progression events carry a parameter and a value worth showing; for other sinks the name
        // alone is enough.
        what = text(j, "sink") == "progression"
                   ? fmt::format("progress: {} {} = {}", text(j, "name"), text(j, "param"), text(j, "value"))
                   : text(j, "name");
    } else if (type == "scene") {
        what = fmt::format("scene {} loaded", text(j, "index"));
    } else if (type == "timescale") {
        what = fmt::format("time scale {}", text(j, "value"));
    } else if (type == "ad") {
        what = fmt::format("ad: {} {} {}", text(j, "network"), text(j, "kind"), text(j, "action"));
    } else if (type == "url") {
        what = fmt::format("would open {}", text(j, "address"));
    } else if (type == "get") {
        what = fmt::format("{} = {}", text(j, "target"), text(j, "value"));
    } else if (type == "error") {
        what = "error: " + text(j, "text");
    } else if (type == "quit") {
        what = "the run ends";
    } else {
        return {}; // store writes: the events already say what they mean
    }
    // The time is padded to seven characters so that the texts line up: 1.5 becomes "   1.50 s".
    return fmt::format("{:7.2f} s  {}", t, what);
}

int playWithoutDisplay(RunOptions options, std::ostream& out, std::ostream& err)
{
    options.headless = true;
    if (options.script || options.trace) return HeadlessRunner(std::move(options), out, err).run();

    // Declared before the runner is made, so the folder is removed only after the run has ended.
    ScratchFolder scratch;
    if (scratch.path().empty()) return refuseRun(err, kExitCantCreate, "cannot make a scratch folder for the demo");
    const auto script = scratch.path() / "demo.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the runner reads it.
    std::ofstream(script) << kDemoScript;
    options.dataDir = scratch.path() / "data";
    options.script = script;
    options.startScene = kGameplayScene;
    options.autopilot = true;
    // The narration is made from trace lines, so without the trace the demo would print only its
    // heading.
    options.trace = true;
    if (!options.seconds) options.seconds = kDemoSeconds;

    out << fmt::format("The autopilot rides level 1 for {} s of game time:\n", *options.seconds) << std::flush;
    NarratingBuffer buffer(out);
    std::ostream narrated(&buffer);
    return HeadlessRunner(std::move(options), narrated, err).run();
}

} // namespace wf
