#pragma once

#include "platform/window/GlfwWindow.h"

namespace wf {

/// The game's window icon, drawn here rather than read from a file: a jet ski leaping a wave
/// on a rounded sea-blue tile.
[[nodiscard]] WindowIcon gameIcon(int side);

} // namespace wf
