#pragma once

// The set-up every way of running the game shares (headless and window), so the two modes
// build the same engine from the same files and never drift apart.

#include "app/RunOptions.h"
#include "app/SceneCatalog.h"
#include "app/Script.h"
#include "app/ScriptExecutor.h"
#include "platform/core/Browser.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class Engine;
class KeyValueStore;
class Trace;

/// What a run reads before its engine exists.
struct GameFiles {
    std::vector<ScriptLine> script;
    std::vector<SceneEntry> scenes;
};

/// Writes "wakeflip: <message>" (and the usage after a wrong argument) to `err`; returns
/// `status`.
int refuseRun(std::ostream& err, int status, std::string_view message);

/// Checks the data root, makes the data folder, reads the script and the scene catalog and
/// checks that the start scene exists. kExitOk with `files` filled, else the exit status
/// (ExitCode.h) after refuseRun(). `options.dataRoot` and `options.dataDir` must be resolved.
[[nodiscard]] int readGameFiles(const RunOptions& options, GameFiles& files, std::ostream& err);

/// Set-up between making the engine and the first scene (see HeadlessRunner::Prepare).
using PrepareEngine = std::function<void(Engine&)>;

/// Also told of every write to the progress store, after the trace.
using StoreListener = std::function<void(std::string_view key, std::int32_t value)>;

/// Routes the engine's reports (log, time scale, scene loads, browser, analytics, store
/// writes) into the trace, sets the scene builders, registers every module's types, loads the
/// sound clips, runs `prepare`, then opens the progress store in the data folder (both as
/// GameComposition.h chooses). The trace
/// must outlive the engine; `launcher` is what an accepted browser address is handed to.
void connectGame(Engine& engine, Trace& trace, const RunOptions& options, const std::vector<SceneEntry>& scenes,
                 Browser::Launcher launcher, const PrepareEngine& prepare, StoreListener storeListener = {});

/// A log line for each --set value the game will not use as given: a key it never reads (a
/// misspelt one is still stored, so the slip would go unseen), and a selected jet ski that is
/// locked, which sends a level onto another one. `store` holds the values already.
[[nodiscard]] std::vector<std::string> storeValueNotes(const KeyValueStore& store, const StoreValues& values);

/// Writes the --set values to the store, logs storeValueNotes(), and loads the start scene;
/// false when it cannot be loaded (the engine has logged why).
[[nodiscard]] bool startGame(Engine& engine, const RunOptions& options);

/// Runs a script's lines at their times and decides when a run ends. Both runners step their
/// frames through it, so a script gives the same trace in a window as headless.
///
/// The run ends before a frame when a `quit` line has run, or when the limit is reached:
/// --seconds, else one hour of game time for a script run, else never.
class ScriptClock {
public:
    /// All must outlive the clock.
    ScriptClock(Engine& engine, Trace& trace, const std::vector<ScriptLine>& script, const RunOptions& options);

    /// Before the frame that starts at `now` (unscaled seconds; the caller has cleared last
    /// frame's key presses): runs every line due by then. False when the run ends here.
    bool beforeFrame(double now);
    /// Some line could not run (its error went to the trace).
    [[nodiscard]] bool anyLineFailed() const { return failed_; }

    /// The cap of a script run without --seconds.
    static constexpr double kScriptTimeLimit = 3600.0;

private:
    Engine& engine_;
    const std::vector<ScriptLine>& script_;
    ScriptExecutor executor_;
    /// Negative: no limit.
    double limit_ = -1.0;
    bool limitIsTheCap_ = false;
    std::size_t next_ = 0;
    bool failed_ = false;
};

} // namespace wf
