#pragma once

#include "app/RunOptions.h"

#include <span>
#include <string>
#include <string_view>

namespace wf {

/// The outcome of reading the command line: run, print the help, or fail with a message.
struct CommandLine {
    enum class Action { Run, Help, Fail };
    Action action = Action::Run;
    RunOptions options;
    /// One line saying what is wrong, for Action::Fail.
    std::string error;
};

/// Reads the arguments after the program name. Options take their value as the next argument
/// or after '=' (`--scene 1`, `--scene=1`); a repeated option keeps its last value, except
/// --set, which adds. Never throws; anything wrong gives Action::Fail.
[[nodiscard]] CommandLine parseCommandLine(std::span<const std::string_view> args);

/// The --help text.
[[nodiscard]] std::string usageText();

} // namespace wf
