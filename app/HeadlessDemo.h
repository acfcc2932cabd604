#pragma once

#include "app/RunOptions.h"

#include <iosfwd>
#include <string_view>

namespace wf {

/// What the window build plays when there is no display to open a window on.
///
/// A run that names a script or asks for the trace is a tool's run: it runs headless exactly
/// as asked. Any other run becomes the demo: the autopilot rides level 1 of the gameplay
/// scene for kDemoSeconds (or --seconds) in a scratch data folder, so the player's progress
/// is left alone, and a short readable log on `out` tells what happens.
int playWithoutDisplay(RunOptions options, std::ostream& out, std::ostream& err);

/// How long the demo rides: level 1 is over (done or out of time) well before.
inline constexpr double kDemoSeconds = 60.0;

/// One trace line (a JSON object) as a line of the demo's log, without the newline; empty
/// for a line the demo leaves out (store writes) or that is not a trace line.
[[nodiscard]] std::string narrateTraceLine(std::string_view jsonLine);

} // namespace wf
