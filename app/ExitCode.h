#pragma once

namespace wf {

/// Exit statuses of the wakeflip binary (the BSD sysexits numbers where one fits).
enum ExitCode : int {
    kExitOk = 0,
    /// The run finished, but at least one script line could not run.
    kExitScriptErrors = 2,
    /// Wrong command line.
    kExitUsage = 64,
    /// The game data (scene catalog or start scene) is broken.
    kExitDataError = 65,
    /// A file named on the command line (script, data root) cannot be read.
    kExitNoInput = 66,
    /// What was asked for is not built (the window mode).
    kExitUnavailable = 69,
    /// The data folder cannot be created.
    kExitCantCreate = 73,
};

} // namespace wf
