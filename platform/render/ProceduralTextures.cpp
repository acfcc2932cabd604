#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wf {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// Ripple height at (u, v) in 0..1 of the tile; whole-number frequencies make it seamless.
float ripples(float u, float v)
{
    struct Wave {
        float fu, fv, phase, weight;
    };
    constexpr Wave waves[] = {
        {3, 1, 0.3f, 1.0f}, {-2, 3, 1.7f, 0.8f}, {5, -2, 4.1f, 0.55f}, {1, 6, 2.2f, 0.45f},
        {-7, -3, 5.3f, 0.3f}, {9, 4, 0.9f, 0.22f}, {-4, 11, 3.6f, 0.18f},
    };
    float h = 0.0f;
    float total = 0.0f;
    for (const Wave& w : waves) {
        // Sharp crests and broad troughs, as wind ripples have.
        const float s = 0.5f + 0.5f * std::sin(kTwoPi * (w.fu * u + w.fv * v) + w.phase);
        h += w.weight * s * s * s;
        total += w.weight;
    }
    return h / total;
}

} // namespace

Image waterTexture(int size)
{
    Image image;
    size = std::max(size, 4);
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float step = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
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
    return image;
}

Image waterDropsTexture(int width, int height, unsigned seed)
{
    Image image;
    image.width = std::max(width, 4);
    image.height = std::max(height, 4);
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    unsigned state = seed * 747796405u + 2891336453u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    const int drops = 70;
    for (int i = 0; i < drops; ++i) {
        // A drop, more of them toward the edges, with a short run-off streak below it.
        float cx = next();
        cx = cx < 0.5f ? 0.5f * std::pow(2.0f * cx, 1.6f) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - cx), 1.6f);
        const float cy = next();
        const float radius = (0.006f + 0.02f * next() * next()) * w;
        const float streak = next() < 0.35f ? radius * (2.0f + 5.0f * next()) : 0.0f;
        const int x0 = std::max(0, static_cast<int>(cx * w - radius - 2));
        const int x1 = std::min(image.width - 1, static_cast<int>(cx * w + radius + 2));
        const int y0 = std::max(0, static_cast<int>(cy * h - radius - 2));
        const int y1 = std::min(image.height - 1, static_cast<int>(cy * h + radius + streak + 2));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) - cx * w;
                const float py = static_cast<float>(y) - cy * h;
                // Below the drop its streak: a narrower capsule running down `streak` pixels.
                const bool inStreak = streak > 0.0f && py > 0.0f;
                const float sx = inStreak ? px / 0.55f : px;
                const float sy = inStreak ? std::max(0.0f, py - streak) : py;
                const float rr = std::hypot(sx, sy) / radius;
                if (rr >= 1.0f) continue;
                // Bright rim and a highlight toward the upper left, as light bends in a drop.
                const float rim = std::pow(rr, 4.0f);
                const float highlight = std::max(0.0f, 1.0f - std::hypot(px / radius + 0.35f, py / radius + 0.35f) * 2.5f);
                const float edge = 1.0f - std::pow(rr, 12.0f);
                const float alpha = std::clamp(0.22f + 0.5f * rim + 0.6f * highlight, 0.0f, 1.0f) * edge;
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
                const float old = static_cast<float>(p[3]) / 255.0f;
                const float a = std::max(old, alpha);
                p[0] = toByte(0.85f + 0.15f * highlight);
                p[1] = toByte(0.92f + 0.08f * highlight);
                p[2] = 255;
                p[3] = toByte(a);
            }
        }
    }
    return image;
}

} // namespace wf
