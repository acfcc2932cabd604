/*
 * Turns the program's arguments into run options, a help request or one error message, and holds
 * the help text. A Reader makes a single pass: each argument is split at an inline '=', matched by
 * name, and its value is checked before it is stored. A failure or a help request changes the
 * action from Run, which ends the pass. Rules that involve several options are tested only after
 * the pass, so the order in which the options were given does not matter to them.
 */
#include "app/CommandLine.h"

#include "app/SceneCatalog.h"
#include "app/WindowGeometry.h"
#include "platform/core/Charconv.h"
#include "save/ProgressKeys.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace wf {
namespace {

// Succeeds only when the whole text is one number that fits T; otherwise gives nullopt, and the
// caller words the message.
template <class T> std::optional<T> parseNumber(std::string_view text)
{
    T value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // The from_chars family does not accept a leading plus, so one is stepped over here: "+5"
    // reads as 5.
    if (!text.empty() && text.front() == '+') ++first;
    auto [end, ec] = fromChars(first, last, value);
    // end != last refuses trailing text: in "12x" the parse stops after 12, one character short of
    // the end. A number too large for T arrives as an error in ec.
    if (text.empty() || ec != std::errc{} || end != last) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // "inf" and "nan" are valid floating-point text. Without this test nan would pass the
        // callers' check *s < 0.0, because that comparison is false for nan.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

/// Splits `--name=value` into its two halves; the value is absent without '='.
struct Argument {
    std::string_view name;
    // Absent and empty differ: "--scene=" has an empty value, which then fails the number check,
    // while "--scene" has none and makes value() take the next argument.
    std::optional<std::string_view> inlineValue;
};

// Cuts at the first '=' only, so "--set=coins=5" gives the name "--set" and the value "coins=5".
// Text without the leading "--" stays whole, so "a=b" is reported in full as an unexpected
// argument.
Argument split(std::string_view arg)
{
    if (const auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
        return {arg.substr(0, eq), arg.substr(eq + 1)};
    }
    return {arg, std::nullopt};
}

// Good for one read() only, since that moves result_ out. It keeps views into the caller's
// arguments, which must stay alive while it works.
class Reader {
public:
    explicit Reader(std::span<const std::string_view> args) : args_(args) {}

    CommandLine read()
    {
        // readOne may move index_ forward through value(), and the ++index_ here then steps past
        // the consumed value. With "--scene 1 --trace", index 0 reads --scene, value() moves to 1,
        // and the loop goes on at 2.
        for (; index_ < args_.size() && result_.action == CommandLine::Action::Run; ++index_) {
            readOne(split(args_[index_]));
        }
        // Not run after a help request, so "--at 3 --help" prints the help instead of complaining
        // that --screenshot is absent.
        if (result_.action == CommandLine::Action::Run) checkCombination();
        return std::move(result_);
    }

private:
    void fail(std::string message)
    {
        // The first message is kept; a later failure does not replace it.
        if (result_.action == CommandLine::Action::Fail) return;
        result_.action = CommandLine::Action::Fail;
        result_.error = std::move(message);
    }

    // The next argument is taken as it stands, even with a leading '-': "--seconds -1" gets as far
    // as the number check and is refused there. When this returns nullopt the failure is already
    // recorded, so callers simply skip the option.
    std::optional<std::string_view> value(const Argument& a)
    {
        if (a.inlineValue) return a.inlineValue;
        if (index_ + 1 >= args_.size()) {
            fail(fmt::format("{} needs a value", a.name));
            return std::nullopt;
        }
        return args_[++index_];
    }

    // Refuses any inline value, even an empty one: "--trace=0" is an error, not a way to switch
    // the flag off. On failure out keeps its value.
    void flag(const Argument& a, bool& out)
    {
        if (a.inlineValue) {
            fail(fmt::format("{} takes no value", a.name));
            return;
        }
        out = true;
    }

    // Names must match exactly, including case. The "return fail(...)" lines record the message
    // and leave before the option is stored; returning the call is allowed because both functions
    // return void.
    void readOne(const Argument& a)
    {
        RunOptions& o = result_.options;
        const std::string_view n = a.name;
        if (n == "--help" || n == "-h") {
            if (a.inlineValue) return fail(fmt::format("{} takes no value", n));
            result_.action = CommandLine::Action::Help;
        } else if (n == "--headless") {
            flag(a, o.headless);
        } else if (n == "--autopilot") {
            flag(a, o.autopilot);
        } else if (n == "--trace") {
            flag(a, o.trace);
        } else if (n == "--level-report") {
            flag(a, o.levelReport);
        } else if (n == "--level") {
            if (auto v = value(a)) {
                const auto level = parseNumber<int>(*v);
                // Levels count from 1, so 0 is refused and save::kLevelCount itself is accepted.
                // The test for an empty result comes first, which keeps *level from being read
                // after a failed parse.
                if (!level || *level < 1 || *level > save::kLevelCount)
                    return fail(fmt::format("--level wants a level number from 1 to {}, not \"{}\"", save::kLevelCount, *v));
                o.reportLevel = *level;
            }
        } else if (n == "--scene") {
            if (auto v = value(a)) {
                const auto index = parseNumber<int>(*v);
                // Build indices count from 0, unlike level numbers, and kMaxBuildIndex is itself
                // allowed.
                if (!index || *index < 0 || *index > kMaxBuildIndex) {
                    return fail(
                        fmt::format("--scene wants a build index from 0 to {}, not \"{}\"", kMaxBuildIndex, *v));
                }
                o.startScene = *index;
            }
        } else if (n == "--screenshot") {
            if (auto v = value(a)) {
                if (v->empty()) return fail("--screenshot needs a non-empty path");
                o.screenshot = std::filesystem::path(*v);
            }
        } else if (n == "--at") {
            if (auto v = value(a)) {
                const auto s = parseNumber<double>(*v);
                if (!s || *s < 0.0)
                    return fail(fmt::format("--at wants a number of seconds (0 or more), not \"{}\"", *v));
                o.screenshotAt = *s;
                // Remembered separately because 0 is both a valid time and the default: "--at 0"
                // without --screenshot must still be refused, and the stored time could not show
                // that it was given.
                atGiven_ = true;
            }
        } else if (n == "--size") {
            if (auto v = value(a)) readSize(*v);
        } else if (n == "--data-dir" || n == "--data-root" || n == "--script") {
            // The three path options share the empty check, and the name is then compared again to
            // pick the field. Whether the path exists is not tested here.
            if (auto v = value(a)) {
                if (v->empty()) return fail(fmt::format("{} needs a non-empty path", n));
                if (n == "--data-dir")
                    o.dataDir = std::filesystem::path(*v);
                else if (n == "--data-root")
                    o.dataRoot = std::filesystem::path(*v);
                else
                    o.script = std::filesystem::path(*v);
            }
        } else if (n == "--set") {
            if (auto v = value(a)) readSet(*v);
        } else if (n == "--seconds") {
            if (auto v = value(a)) {
                const auto s = parseNumber<double>(*v);
                if (!s || *s < 0.0)
                    return fail(fmt::format("--seconds wants a number of seconds (0 or more), not \"{}\"", *v));
                o.seconds = *s;
            }
        } else if (n == "--seed") {
            if (auto v = value(a)) {
                // Read as an unsigned 64-bit number, because seeds may go up to
                // 18446744073709551615, far beyond the range of int.
                const auto s = parseNumber<std::uint64_t>(*v);
                if (!s)
                    return fail(fmt::format("--seed wants a whole number from 0 to {}, not \"{}\"",
                                            std::numeric_limits<std::uint64_t>::max(), *v));
                o.seed = *s;
            }
        } else if (n.starts_with("-")) {
            // Tested after all known names, so a mistyped option is called unknown rather than
            // unexpected. A lone "-" ends up here too.
            fail(fmt::format("unknown option \"{}\"", n));
        } else {
            fail(fmt::format("unexpected argument \"{}\"", n));
        }
    }

    /// Options that make sense only together, or only in one mode.
    void checkCombination()
    {
        // Each test returns on failure, so only the first broken rule in this order is reported:
        // "--level 3 --at 2" complains about --at, although --level was given first.
        const RunOptions& o = result_.options;
        if (atGiven_ && !o.screenshot) return fail("--at says when to take a screenshot: it needs --screenshot FILE");
        if (o.screenshot && o.headless) return fail("--screenshot needs the window: leave out --headless");
        if (o.levelReport && !o.headless) return fail("--level-report rides headless: add --headless");
        if (o.reportLevel && !o.levelReport) return fail("--level picks the level of --level-report: it needs it");
        if (o.windowSize && o.headless) return fail("--size is the window's size: leave out --headless");
    }

    void readSize(std::string_view v)
    {
        // "1280x720" gives 1280 and 720. Without an x both halves stay empty and the size is
        // refused. Only the first x separates, so "1280x720x2" leaves "720x2" as the height, which
        // parseNumber rejects.
        const auto x = v.find_first_of("xX");
        const auto width = x == std::string_view::npos ? std::nullopt : parseNumber<int>(v.substr(0, x));
        const auto height = x == std::string_view::npos ? std::nullopt : parseNumber<int>(v.substr(x + 1));
        // The tests for missing numbers come before the range tests, so neither optional is
        // dereferenced while empty. Both limits are themselves allowed.
        if (!width || !height || *width < kMinWindowSide || *height < kMinWindowSide || *width > kMaxWindowSide ||
            *height > kMaxWindowSide) {
            return fail(fmt::format("--size wants WIDTHxHEIGHT, each from {} to {}, not \"{}\"", kMinWindowSide,
                                    kMaxWindowSide, v));
        }
        result_.options.windowSize = std::pair{*width, *height};
    }

    void readSet(std::string_view v)
    {
        // Everything before the first '=' is the key: "=5" fails for its empty key, and "a=b=5"
        // fails because "b=5" is not a number.
        const auto eq = v.find('=');
        if (eq == std::string_view::npos || eq == 0) {
            return fail(fmt::format("--set wants KEY=VALUE, not \"{}\"", v));
        }
        // Too large a value is refused, not wrapped: 3000000000 is above the 32-bit maximum of
        // 2147483647.
        const auto number = parseNumber<std::int32_t>(v.substr(eq + 1));
        if (!number) {
            return fail(fmt::format("--set {}: the value must be a 32-bit integer, not \"{}\"", v.substr(0, eq),
                                    v.substr(eq + 1)));
        }
        // Pairs are appended in the order given and repeated keys are kept. The key is copied into
        // its own string, and whether the game knows it is not checked here.
        result_.options.storeValues.emplace_back(std::string(v.substr(0, eq)), *number);
    }

    std::span<const std::string_view> args_;
    // While readOne runs, this is the position of the last argument consumed, whether an option or
    // its value.
    std::size_t index_ = 0;
    bool atGiven_ = false;
    CommandLine result_;
};

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args)
{
    return Reader(args).read();
}

// Names, ranges and defaults are spelled out by hand in this text, so a change to readOne or
// checkCombination has to be repeated here.
std::string usageText()
{
    // A raw string keeps line breaks and quotes as typed, but ends at the first closing
    // parenthesis directly followed by a double quote, so the help text must not contain that
    // pair.
    return R"(Usage: wakeflip --headless [options]   run without a window or sound device
       wakeflip [options]              play in a window

Without a display (no DISPLAY or WAYLAND_DISPLAY, or the window cannot open) the window
build says so and plays the headless game instead: the autopilot rides level 1 and a short
log tells what happens.

Options:
  --headless         run without a window or sound device, in frames of exactly 1/60 s
  --scene N          build index of the first scene: 0 front end (default), 1 gameplay
  --data-dir DIR     folder of the progress store (progress.db) and analytics files
                     (default $XDG_DATA_HOME/wakeflip, else ~/.local/share/wakeflip)
  --data-root DIR    folder the scenes, prefabs and settings are read from (default the
                     data folder of the source tree, else a data folder beside the binary)
  --set KEY=VALUE    write an integer to the progress store before the first scene loads;
                     may be given several times; a key the game does not read, or a
                     locked SelectedBoat, is logged
  --script FILE      run the commands of a headless script
  --seconds S        stop after S seconds of unscaled time
  --seed N           seed of the game's random numbers (default 0); a seed replays exactly
  --autopilot        the player's jet ski holds full throttle and steers toward its waypoint
  --trace            print what happens as JSON lines on stdout
  --level-report     with --headless: the autopilot rides every level with every jet ski
                     (progress kept in memory) and a Markdown table of the results is
                     printed: completion or the failure reason, time used and spare time
                     against the countdown, gates, stunts, barrels, riders, coins paid
  --level N          with --level-report: ride level N only
  --screenshot FILE  window only: write a PNG of the frame drawn at --at seconds, then quit
  --at S             seconds of unscaled time of the screenshot (default 0, the first frame)
  --size WxH         window only: open the window W by H screen units big (a played run
                     otherwise reopens it where and as big as it was last closed)
  --help             print this help

In the window, a run with --script or --screenshot advances exactly 1/60 s per frame, as
the headless game does, so it replays; otherwise the game follows the clock. Controls:
arrow keys or WASD (or a gamepad's left stick) steer and throttle, Escape (or the gamepad's
back button) is the back key, F11 switches full screen, the mouse presses buttons. The game
stands still, silent, while the window is minimised or in the background. It also stands
still behind a full-screen ad (in headless runs too): the ad closes after its length, on a
click on its close or skip button, or with the back key.

The run stops at the first of: S seconds with --seconds, a script's quit, the game quitting.
A script run without --seconds also stops after one hour of game time; without either the
run lasts until the game quits. Commands due at the stop time still run.

Script lines are "<seconds> <command> [args]": the command runs at the start of the first
frame at or after that many seconds of unscaled time. '#' starts a comment, an argument with
spaces goes in double quotes.
  call <target> <operation> [argument]   invoke a registered operation
  click <node>                           press the button on that node; while an ad covers
                                         the game the ad takes every click, and
                                         "click AdCard" presses its close button
  axis <Horizontal|Vertical> <value>     hold a virtual axis value until changed
  key <name>                             the key goes down this frame (Escape is back)
  place <node> <x> <y> <z> [yaw]         move a node and its body there at rest
  get <target>                           print the value
  quit                                   end the run
A target is <node>[:<Component>[.<field>]...]; a node is a path of names from a root joined
with '/', or @<Component> for the first active object that carries that component. A field
that refers to a component is followed by the next .field into that component
(GameManager:GameController.uic.timerText.text reads the timer label's text); one that refers
to a node is followed into one of its components by type name, or into its printed form.
A reference as the last part prints as its path; call on it reaches what it names. get of a
node prints its path, active flag, position, tag, the names of its children and the types of
its components, so a tool can walk a scene's tree.

Exit status: 0 done; 2 some script line could not run; 64 wrong arguments; 65 broken game
data; 66 unreadable script or data folder; 69 no display for --screenshot; 73 no usable
data folder, or the screenshot could not be written.
)";
}

} // namespace wf
