#pragma once

#include "app/GameSetup.h"
#include "app/RunOptions.h"

#include <functional>
#include <iosfwd>

namespace wf {

class Engine;

/// One headless run of the game: frames of exactly 1/60 s, script commands at their times,
/// the trace on `out`. Deterministic for a given seed, script and store.
///
/// Per frame: input cleared; every due script line runs; the engine's frame. The run ends at
/// the first of: --seconds elapsed, a script `quit`, the game asking to quit; with a script
/// but no --seconds also after one hour of game time. Lines due at the end still run. The
/// application's quit then runs (scripts hear onApplicationQuit) and a `quit` line ends the
/// trace.
class HeadlessRunner {
public:
    /// Set-up between making the engine and the first scene: register more component types,
    /// replace scene builders, add services. Runs after the engine's and the game's types are
    /// registered and the catalog's builders are set, before the progress store opens.
    using Prepare = PrepareEngine;

    /// `options.dataRoot` and `options.dataDir` must be resolved (see DataFolders.h); the
    /// streams must outlive the runner.
    HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err);

    void setPrepare(Prepare prepare) { prepare_ = std::move(prepare); }
    [[nodiscard]] const RunOptions& options() const { return options_; }

    /// Runs to the end and returns the exit status (ExitCode.h).
    int run();

    /// The cap of a script run without --seconds.
    static constexpr double kScriptTimeLimit = ScriptClock::kScriptTimeLimit;
    static constexpr int kFramesPerSecond = 60;

private:
    /// The frame loop; false when some script line could not run. `now` is the trace's clock.
    bool play(Engine& engine, ScriptClock& clock, double& now) const;

    RunOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    Prepare prepare_;
};

} // namespace wf
