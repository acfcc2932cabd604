#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// A lattice value in 0..1 that repeats every `period` cells.
float lattice(int x, int y, int period, unsigned seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

/// Smooth value noise over the tile (u, v in 0..1), `period` cells across, seamless.
float tileNoise(float u, float v, int period, unsigned seed)
{
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = x - fx;
    const float ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = lattice(ix, iy, period, seed);
    const float b = lattice(ix + 1, iy, period, seed);
    const float c = lattice(ix, iy + 1, period, seed);
    const float d = lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

/// Ripple height at (u, v) in 0..1 of the tile: ridged noise (sharp crests, broad troughs, as
/// wind ripples have) over a gently warped domain, so no straight line runs through it.
float ripples(float u, float v)
{
    const float wu = u + 0.06f * (tileNoise(u, v, 3, 91u) - 0.5f);
    const float wv = v + 0.06f * (tileNoise(u, v, 3, 37u) - 0.5f);
    constexpr int periods[] = {5, 9, 17, 31};
    constexpr float weights[] = {1.0f, 0.55f, 0.3f, 0.16f};
    float h = 0.0f;
    float total = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float n = tileNoise(wu, wv, periods[i], 11u + static_cast<unsigned>(i));
        const float ridge = 1.0f - std::abs(2.0f * n - 1.0f);
        h += weights[i] * ridge * ridge;
        total += weights[i];
    }
    return h / total;
}

} // namespace

Image blankWaterTexture(int size)
{
    Image image;
    size = std::max(size, 4);
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    return image;
}

void paintWaterTexture(Image& image, int firstRow, int endRow)
{
    const int size = image.width;
    const float step = 1.0f / static_cast<float>(size);
    for (int y = std::max(firstRow, 0); y < std::min(endRow, size); ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * step;
            const float v = static_cast<float>(y) * step;
            const float h = ripples(u, v);
            const float du = (ripples(u + step, v) - ripples(u - step, v)) * 0.5f * static_cast<float>(size) * 0.06f;
            const float dv = (ripples(u, v + step) - ripples(u, v - step)) * 0.5f * static_cast<float>(size) * 0.06f;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            p[0] = toByte(0.5f - 0.5f * du);
            p[1] = toByte(0.5f - 0.5f * dv);
            p[2] = toByte(h);
            p[3] = 255;
        }
    }
}

Image waterTexture(int size)
{
    Image image = blankWaterTexture(size);
    paintWaterTexture(image, 0, image.height);
    return image;
}

Image blankWaterDrops(int width, int height)
{
    Image image;
    image.width = std::max(width, 4);
    image.height = std::max(height, 4);
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    return image;
}

void paintWaterDrops(Image& image, unsigned seed, int firstRow, int endRow)
{
    // Every call draws the same drops in the same order and keeps to its rows, so a pixel
    // meets its drops in one order however the rows are shared out.
    unsigned state = seed * 747796405u + 2891336453u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    const int drops = 70;
    for (int i = 0; i < drops; ++i) {
        // A drop, more of them toward the edges, some with a trail above.
        float cx = next();
        cx = cx < 0.5f ? 0.5f * std::pow(2.0f * cx, 1.6f) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - cx), 1.6f);
        const float cy = next();
        const float radius = (0.006f + 0.02f * next() * next()) * w;
        const float streak = next() < 0.2f ? radius * (1.0f + 2.0f * next()) : 0.0f;
        const int x0 = std::max(0, static_cast<int>(cx * w - radius - 2));
        const int x1 = std::min(image.width - 1, static_cast<int>(cx * w + radius + 2));
        const int y0 = std::max(firstRow, std::max(0, static_cast<int>(cy * h - radius - streak - 2)));
        const int y1 = std::min(endRow - 1, std::min(image.height - 1, static_cast<int>(cy * h + radius + 2)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) - cx * w;
                const float py = static_cast<float>(y) - cy * h;
                // Above the drop the trail it left running down: a narrower capsule `streak` long.
                const bool inStreak = streak > 0.0f && py < 0.0f;
                const float sx = inStreak ? px / 0.3f : px;
                const float sy = inStreak ? std::min(0.0f, py + streak) : py;
                const float rr = std::hypot(sx, sy) / radius;
                if (rr >= 1.0f) continue;
                // Bright rim and a highlight toward the upper left, as light bends in a drop.
                const float rim = std::pow(rr, 4.0f);
                const float highlight = std::max(0.0f, 1.0f - std::hypot(px / radius + 0.35f, py / radius + 0.35f) * 2.5f);
                const float edge = 1.0f - std::pow(rr, 12.0f);
                const float alpha = std::clamp(0.04f + 0.32f * rim + 0.7f * highlight, 0.0f, 1.0f) * edge * (inStreak ? 0.6f : 1.0f);
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
                if (alpha <= static_cast<float>(p[3]) / 255.0f) continue;
                // Dark at the rim where the drop bends the light away, white where it glints.
                const float glint = std::clamp(highlight * 1.6f, 0.0f, 1.0f);
                p[0] = toByte(0.22f + 0.78f * glint);
                p[1] = toByte(0.27f + 0.73f * glint);
                p[2] = toByte(0.33f + 0.67f * glint);
                p[3] = toByte(alpha);
            }
        }
    }
}

Image waterDropsTexture(int width, int height, unsigned seed)
{
    Image image = blankWaterDrops(width, height);
    paintWaterDrops(image, seed, 0, image.height);
    return image;
}

} // namespace wf
