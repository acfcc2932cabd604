#pragma once

#include <filesystem>

namespace wf {

/// The per-user data folder: $XDG_DATA_HOME/wakeflip when that is an absolute path, else
/// $HOME/.local/share/wakeflip. Empty when neither variable helps. Pass the variables'
/// values (nullptr when unset).
[[nodiscard]] std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);

/// Where game data is read from when --data-root is not given: `compiledIn` when it is a
/// folder, else a `data` folder beside the executable. Empty when neither exists.
[[nodiscard]] std::filesystem::path defaultDataRoot(const std::filesystem::path& compiledIn,
                                                    const std::filesystem::path& executable);

/// The running executable, from /proc/self/exe, else `argv0`.
[[nodiscard]] std::filesystem::path executablePath(const char* argv0);

} // namespace wf
