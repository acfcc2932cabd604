#pragma once

#include <cstdint>
#include <vector>

namespace wf {

/// An RGBA8 image, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] const std::uint8_t* pixel(int x, int y) const
    {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

/// The water's detail texture, seamless when tiled: red and green hold the slope of a field
/// of wind ripples (0.5 is flat), blue its height (crests bright), alpha is opaque.
[[nodiscard]] Image waterTexture(int size);

/// Drops of water on a lens with the trails they left: dark rims and white glints with the
/// coverage in alpha, clear elsewhere. Seeded, so every run shows the same drops.
[[nodiscard]] Image waterDropsTexture(int width, int height, unsigned seed);

// The same pictures a band of rows at a time, for work spread over frames: make the image
// with its blank, then paint rows [firstRow, endRow) in any order and as many calls as wanted;
// every row painted gives the image the functions above return.
[[nodiscard]] Image blankWaterTexture(int size);
void paintWaterTexture(Image& image, int firstRow, int endRow);
[[nodiscard]] Image blankWaterDrops(int width, int height);
void paintWaterDrops(Image& image, unsigned seed, int firstRow, int endRow);

} // namespace wf
