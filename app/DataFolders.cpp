/*
 * Picks default places for progress and game data by trying candidates in order, with an empty
 * path when none fits.
 */
#include "app/DataFolders.h"

#include <system_error>

namespace wf {

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && *xdgDataHome) {
        // The XDG rules say a relative value is to be ignored.
        std::filesystem::path xdg(xdgDataHome);
        if (xdg.is_absolute()) return xdg / "wakeflip";
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "wakeflip";
    return {};
}

std::filesystem::path defaultDataRoot(const std::filesystem::path& compiledIn, const std::filesystem::path& executable)
{
    // With an error_code, a missing or unreadable folder gives false instead of an exception, so
    // the next candidate is tried.
    std::error_code ec;
    if (!compiledIn.empty() && std::filesystem::is_directory(compiledIn, ec)) return compiledIn;
    if (!executable.empty()) {
        const auto beside = executable.parent_path() / "data";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    return {};
}

std::filesystem::path executablePath(const char* argv0)
{
    std::error_code ec;
    // This link is provided by Linux; where reading it fails, argv0 is used, which may be a
    // relative path.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    return argv0 ? std::filesystem::path(argv0) : std::filesystem::path();
}

} // namespace wf
