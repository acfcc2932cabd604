#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wf {

/// --set values: key and value, in the order given.
using StoreValues = std::vector<std::pair<std::string, std::int32_t>>;

/// What one run of the game was asked to do, as parsed from the command line.
struct RunOptions {
    bool headless = false;
    /// Build index of the first scene.
    int startScene = 0;
    /// Progress store and analytics files. Empty: the per-user data folder.
    std::filesystem::path dataDir;
    /// Scenes, prefabs and settings. Empty: the compiled-in folder, else `data` beside the binary.
    std::filesystem::path dataRoot;
    /// Store values written, in order, before the first scene loads.
    StoreValues storeValues;
    std::optional<std::filesystem::path> script;
    /// Stop after this many seconds of unscaled time.
    std::optional<double> seconds;
    std::uint64_t seed = 0;
    /// The player's jet ski rides itself, as computer riders do.
    bool autopilot = false;
    /// JSON lines on stdout.
    bool trace = false;
    /// Ride every level (or only `reportLevel`) with every jet ski and print the table.
    bool levelReport = false;
    std::optional<int> reportLevel;
    /// Window mode: write a PNG of the frame drawn at `screenshotAt` to this file, then quit.
    std::optional<std::filesystem::path> screenshot;
    /// Seconds of unscaled time of the screenshot's frame (the first frame at or after it).
    double screenshotAt = 0.0;
    /// Window mode: the window's inside size in screen units, overriding the remembered one.
    std::optional<std::pair<int, int>> windowSize;
};

} // namespace wf
