#pragma once

#include "platform/window/GlfwWindow.h"

#include <filesystem>
#include <optional>
#include <string>

namespace wf {

/// Bounds of a window side in screen units, for --size and a remembered size alike.
inline constexpr int kMinWindowSide = 240;
inline constexpr int kMaxWindowSide = 16384;

/// Where and how big the window was when a played run closed it, so the next run reopens it
/// there. Kept beside the progress store but apart from it: it is the desktop's business,
/// not the player's progress.
using WindowGeometry = WindowPlacement;

inline constexpr const char* kWindowGeometryFile = "window.txt";

/// Reads "x y width height" from the file. Nothing when it is missing; nothing, with one line
/// in `why`, when it is unreadable or its size lies outside the bounds above.
[[nodiscard]] std::optional<WindowGeometry> readWindowGeometry(const std::filesystem::path& file, std::string& why);
/// False, with one line in `why`, when the file cannot be written.
bool writeWindowGeometry(const std::filesystem::path& file, const WindowGeometry& geometry, std::string& why);

} // namespace wf
