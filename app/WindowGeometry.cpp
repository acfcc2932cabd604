/*
 * Keeps a window's place between runs as one text line of four numbers. The reader takes back what
 * the writer produced if the size is within bounds, and otherwise returns nothing, so a damaged
 * file costs only the remembered place.
 */
#include "app/WindowGeometry.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace wf {

std::optional<WindowGeometry> readWindowGeometry(const std::filesystem::path& file, std::string& why)
{
    std::error_code ec;
    // A failed check also counts as missing, leaving why untouched.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        why = fmt::format("{} cannot be read; the window opens at its usual size", file.string());
        return std::nullopt;
    }
    std::istringstream fields(line);
    WindowGeometry g;
    std::string rest;
    // The last read has to fail: "10 20 800 600 7" is refused, while trailing spaces are fine.
    const bool read = static_cast<bool>(fields >> g.x >> g.y >> g.width >> g.height) && !(fields >> rest);
    const auto inBounds = [](int side) { return side >= kMinWindowSide && side <= kMaxWindowSide; };
    if (!read || !inBounds(g.width) || !inBounds(g.height)) {
        why = fmt::format("{} holds no usable window size (\"{}\"); the window opens at its usual size",
                          file.string(), line.substr(0, 80));
        return std::nullopt;
    }
    return g;
}

bool writeWindowGeometry(const std::filesystem::path& file, const WindowGeometry& geometry, std::string& why)
{
    std::ofstream out(file, std::ios::trunc);
    out << fmt::format("{} {} {} {}\n", geometry.x, geometry.y, geometry.width, geometry.height);
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (out) return true;
    why = fmt::format("the window's size cannot be kept in {}", file.string());
    return false;
}

} // namespace wf
