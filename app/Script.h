#pragma once

#include "app/ScriptTarget.h"
#include "platform/input/Input.h"
#include "platform/math/Types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wf {

struct CallCommand {
    ScriptTarget target;
    std::string operation;
    std::optional<std::string> argument;
    friend bool operator==(const CallCommand&, const CallCommand&) = default;
};
struct ClickCommand {
    ScriptTarget node;
    friend bool operator==(const ClickCommand&, const ClickCommand&) = default;
};
struct AxisCommand {
    Input::Axis axis = Input::Axis::Horizontal;
    float value = 0.0f;
    friend bool operator==(const AxisCommand&, const AxisCommand&) = default;
};
struct KeyCommand {
    Key key = Key::Escape;
    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};
struct PlaceCommand {
    ScriptTarget node;
    Vec3 position{0.0f};
    /// Heading in degrees; without it the node keeps its rotation.
    std::optional<float> yaw;
    friend bool operator==(const PlaceCommand&, const PlaceCommand&) = default;
};
struct GetCommand {
    ScriptTarget target;
    friend bool operator==(const GetCommand&, const GetCommand&) = default;
};
struct QuitCommand {
    friend bool operator==(const QuitCommand&, const QuitCommand&) = default;
};

using ScriptCommand =
    std::variant<CallCommand, ClickCommand, AxisCommand, KeyCommand, PlaceCommand, GetCommand, QuitCommand>;

/// One non-blank line of a headless script.
struct ScriptLine {
    int lineNumber = 0;
    /// Seconds of unscaled time since start; 0 for a line whose time could not be read.
    double time = 0.0;
    ScriptCommand command;
    /// Why the line cannot run; empty for a good line. A bad line still has its moment, so
    /// its error shows up in the trace where the command would have run.
    std::string error;

    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Splits a line into words: blanks separate, double quotes group (`\"` and `\\` inside
/// quotes stand for themselves), '#' where a word could start begins a comment.
/// Returns nothing and says why in `error` for an unterminated quote.
[[nodiscard]] std::optional<std::vector<std::string>> splitScriptWords(std::string_view line, std::string& error);

/// Reads one line; nothing for a blank or comment-only line.
[[nodiscard]] std::optional<ScriptLine> parseScriptLine(std::string_view line, int lineNumber);

/// Every non-blank line of a script, ordered by time (lines of the same time in file order).
[[nodiscard]] std::vector<ScriptLine> parseScript(std::string_view text);

/// Largest script we agree to read: room for days of scripted play, not for a runaway file.
inline constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

/// Reads and parses a script file; nothing, with the reason in `error`, if it cannot be read
/// or is larger than kMaxScriptBytes.
[[nodiscard]] std::optional<std::vector<ScriptLine>> loadScript(const std::filesystem::path& file, std::string& error);

} // namespace wf
