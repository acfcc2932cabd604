#pragma once

#include "app/RunOptions.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace wf {

/// How the autopilot fared on one level with one jet ski, from a fresh progress store in
/// which the level is the newest open one (so a completion pays the level's own reward).
struct LevelRide {
    int level = 0;
    int model = 0;
    /// The level's recommended jet ski.
    int recommended = 1;
    bool completed = false;
    /// The failure reason; empty when completed, "no result" when the ride never ended.
    std::string failure;
    /// Scaled seconds from the start control to the end (or to the give-up time).
    double secondsUsed = 0.0;
    int countdown = 0;
    int gates = 0;
    int gatesTaken = 0;
    int stunts = 0;
    int stuntsDone = 0;
    int barrels = 0;
    int riders = 0;
    int coinsPaid = 0;

    /// The countdown left when the level ended.
    [[nodiscard]] double spareSeconds() const { return countdown - secondsUsed; }
};

/// Rides `level` with jet ski `model` headless under the autopilot. The game's data comes from
/// `options.dataRoot`; the ride keeps its progress in memory and touches no saved progress.
/// `countdown` replaces the level's own, to see whether a course can be ridden at all.
[[nodiscard]] LevelRide rideLevel(const RunOptions& options, int level, int model,
                                  std::optional<int> countdown = std::nullopt);

/// The rides as a Markdown table, one row per level and model.
[[nodiscard]] std::string levelReportTable(const std::vector<LevelRide>& rides);

/// `wakeflip --headless --level-report`: rides every level with every jet ski and prints the
/// table on `out`. Returns the exit status (ExitCode.h).
int runLevelReport(const RunOptions& options, std::ostream& out, std::ostream& err);

} // namespace wf
