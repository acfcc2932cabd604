#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wf {

/// An 8-bit RGB picture, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; ///< width × height × 3 bytes
};

/// The frame just drawn into the window (the back buffer of the default framebuffer, before
/// the swap), `width` × `height` pixels from its lower-left corner. Needs a current context;
/// leaves the read framebuffer binding as it found it.
[[nodiscard]] RgbImage readWindowPixels(int width, int height);

/// Writes the picture as PNG; false, with the reason in `why`, when it cannot.
bool writePng(const RgbImage& image, const std::filesystem::path& file, std::string& why);

/// Reverses the order of the rows (GL reads from the bottom, pictures start at the top).
void flipRows(RgbImage& image);

} // namespace wf
