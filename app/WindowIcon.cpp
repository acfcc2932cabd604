/*
 * Computes the icon's pixels from shapes given as fractions of its side, so one description serves
 * any size. gameIcon takes sixteen sample points per pixel, asks colourAt for the colour at each
 * and averages them into 8-bit RGBA, top row first. colourAt paints in layers, later ones covering
 * earlier ones, and uses inside for the polygons.
 */
#include "app/WindowIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace wf {
namespace {

struct Point {
    float x, y;
};

/// Even-odd rule; the shapes are drawn in a 0..1 square, y down.
bool inside(std::span<const Point> polygon, Point p)
{
    bool in = false;
    // Starting j at the last point includes the edge that closes the outline.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        // The first test holds only when a.y and b.y differ, so the division never meets zero.
        // Each edge crossed to the right of p flips the answer.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

constexpr std::array<Point, 7> kHull{{{0.16f, 0.52f}, {0.70f, 0.40f}, {0.86f, 0.44f}, {0.80f, 0.52f},
                                       {0.60f, 0.60f}, {0.24f, 0.64f}, {0.14f, 0.58f}}};
constexpr std::array<Point, 5> kSeat{{{0.30f, 0.50f}, {0.52f, 0.45f}, {0.56f, 0.49f}, {0.34f, 0.54f},
                                       {0.29f, 0.53f}}};
constexpr std::array<Point, 4> kBars{{{0.56f, 0.44f}, {0.62f, 0.32f}, {0.66f, 0.33f}, {0.61f, 0.45f}}};

using Rgba = std::array<float, 4>;

Rgba colourAt(Point p)
{
    // The tile: rounded corners, sky above a sea whose crest curls under the jet ski.
    const float r = 0.2f;
    // Distance beyond an inner square reaching 0.3 from the centre. At corner (0, 0) both are 0.2,
    // and 0.08 exceeds 0.04, so the point is transparent.
    const float qx = std::max(std::abs(p.x - 0.5f) - (0.5f - r), 0.0f);
    const float qy = std::max(std::abs(p.y - 0.5f) - (0.5f - r), 0.0f);
    if (qx * qx + qy * qy > r * r) return {0, 0, 0, 0};
    const float wave = 0.70f + 0.06f * std::sin(p.x * 7.0f + 0.6f);
    Rgba c = p.y < wave ? Rgba{0.36f + 0.3f * p.y, 0.62f + 0.25f * p.y, 0.95f, 1} : Rgba{0.02f, 0.32f, 0.55f, 1};
    if (std::abs(p.y - wave) < 0.035f) c = {0.95f, 0.98f, 1.0f, 1};
    // The colour boundary slopes: y is 0.5 at x 0.16 and 0.436 at x 0.8, higher up because y
    // points down.
    if (inside(kHull, p)) c = p.y < 0.5f + (p.x - 0.16f) * -0.1f ? Rgba{1.0f, 0.55f, 0.1f, 1} : Rgba{0.95f, 0.95f, 0.95f, 1};
    if (inside(kSeat, p) || inside(kBars, p)) c = {0.1f, 0.12f, 0.16f, 1};
    return c;
}

} // namespace

WindowIcon gameIcon(int side)
{
    WindowIcon icon;
    // Zero or a negative side still gives a one-pixel icon.
    icon.side = std::max(side, 1);
    icon.rgba.resize(static_cast<std::size_t>(icon.side) * icon.side * 4);
    constexpr int kSamples = 4; // per axis, so the edges are smooth at 16 and 32 pixels too
    const auto span = static_cast<float>(icon.side);
    for (int y = 0; y < icon.side; ++y) {
        for (int x = 0; x < icon.side; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / span,
                                  (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / span};
                    const Rgba c = colourAt(p);
                    // Weighting by alpha keeps transparent samples from darkening the rim: with 8
                    // of 16 samples white, the colour stays 255 and alpha becomes 127.
                    for (int k = 0; k < 3; ++k) sum[k] += c[k] * c[3];
                    sum[3] += c[3];
                }
            }
            std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(y) * icon.side + x) * 4];
            // A pixel wholly outside the tile has no alpha to divide by, so it gets zeros.
            for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(sum[3] > 0 ? 255.0f * sum[k] / sum[3] : 0.0f);
            out[3] = static_cast<std::uint8_t>(255.0f * sum[3] / (kSamples * kSamples));
        }
    }
    return icon;
}

} // namespace wf
