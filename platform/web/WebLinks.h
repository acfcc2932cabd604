#pragma once

#include "platform/core/Browser.h"

namespace wf {

/// The web page's launcher: opens the address in a new tab, with no way back to the game's
/// page from it (noopener). Browser has already refused anything but http and https.
/// False when the browser blocked the new tab.
[[nodiscard]] Browser::Launcher newTabLauncher();

} // namespace wf
