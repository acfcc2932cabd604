/*
 * Converts between window pixels and canvas units and works out which part of the canvas the
 * screen covers leave free. The window size and the reference chosen by upright() go into
 * scaleFactorFor(), and rect() and safeRect() divide pixel sizes by the resulting scale. Covers
 * first become bands in pixels along single edges, which are merged into one inset per edge.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace wf {

void Canvas::describe(TypeBuilder<Canvas>& t)
{
    t.field("referenceResolution", &Canvas::referenceResolution_)
        .field("uprightReferenceResolution", &Canvas::uprightReferenceResolution_)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .field("keepReferenceInView", &Canvas::keepReferenceInView_)
        .field("sortOrder", &Canvas::sortOrder_);
}

Vec2 Canvas::windowSize() const
{
    return windowSize_.x > 0.0f && windowSize_.y > 0.0f ? windowSize_ : referenceResolution_;
}

bool Canvas::upright() const
{
    // Until a window size is set, this compares the sides of the reference resolution itself, so
    // the default 1920 x 1080 does not count as upright.
    const Vec2 window = windowSize();
    return uprightReferenceResolution_.x > 0.0f && uprightReferenceResolution_.y > 0.0f && window.y > window.x;
}

Rect Canvas::rect() const
{
    const Vec2 size = windowSize() / scaleFactor();
    return Rect{0.0f, 0.0f, size.x, size.y};
}

Rect Canvas::safeRect() const
{
    const Rect whole = rect();
    const ScreenCovers& covers = engine().screenCovers();
    if (covers.empty()) return whole;
    const EdgeInsets px = coveredEdges(covers, windowSize());
    const float scale = scaleFactor();
    // Insets arrive in pixels and are divided by the scale to match rect(). Capping left and
    // bottom keeps the origin within the canvas, and the floor at 0 below stops bands that meet
    // from giving a negative size.
    const float left = std::min(px.left / scale, whole.width);
    const float bottom = std::min(px.bottom / scale, whole.height);
    return Rect{whole.x + left, whole.y + bottom, std::max(0.0f, whole.width - left - px.right / scale),
                std::max(0.0f, whole.height - bottom - px.top / scale)};
}

float Canvas::pixelsPerDp(Vec2 window)
{
    const float shorter = std::min(window.x, window.y);
    return shorter > 0.0f && std::isfinite(shorter) ? shorter / 360.0f : 1.0f;
}

Canvas::CoverBand Canvas::bandOf(const ScreenCover& c, Vec2 window)
{
    CoverBand out;
    // Written as a negation so that NaN sizes are refused too; the divisions by window length
    // below rely on it.
    if (!(window.x > 0.0f && window.y > 0.0f)) return out;
    const float ppd = pixelsPerDp(window);
    const float w = std::max(0.0f, c.width) * ppd;
    const float h = std::max(0.0f, c.height) * ppd;
    // The smallest fraction of the window taken so far; it starts above 1 so that a band as deep
    // as the window still counts. In a 360 x 640 window a 320 x 50 cover in the top left corner
    // takes 50/640 from the top or 320/360 from the left, so Top wins with depth 50. The strict
    // comparison lets the earlier call win a tie.
    float share = 2.0f;
    auto consider = [&](bool touches, Edge edge, float depth, float length) {
        if (touches && depth / length < share) {
            out = CoverBand{edge, depth};
            share = depth / length;
        }
    };
    consider(c.anchorY >= 1.0f, Edge::Top, h, window.y);
    consider(c.anchorY <= 0.0f, Edge::Bottom, h, window.y);
    consider(c.anchorX <= 0.0f, Edge::Left, w, window.x);
    consider(c.anchorX >= 1.0f, Edge::Right, w, window.x);
    return out;
}

Canvas::EdgeInsets Canvas::coveredEdges(const ScreenCovers& covers, Vec2 window)
{
    EdgeInsets out;
    covers.forEach([&](const ScreenCover& c) {
        const CoverBand band = bandOf(c, window);
        switch (band.edge) {
        // Bands on the same edge overlap rather than add up: depths of 50 and 90 take 90.
        case Edge::Left: out.left = std::max(out.left, band.depth); break;
        case Edge::Right: out.right = std::max(out.right, band.depth); break;
        case Edge::Bottom: out.bottom = std::max(out.bottom, band.depth); break;
        case Edge::Top: out.top = std::max(out.top, band.depth); break;
        case Edge::None: break;
        }
    });
    return out;
}

float Canvas::scaleFactorFor(Vec2 reference, float match, Vec2 window, bool keepInView)
{
    // The comparisons reject NaN and sizes of zero or less; the product is not finite if a size is
    // infinite, so one test covers all four.
    const bool usable = reference.x > 0.0f && reference.y > 0.0f && window.x > 0.0f && window.y > 0.0f &&
                        std::isfinite(reference.x * reference.y * window.x * window.y);
    if (!usable) return 1.0f;
    const float m = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(window.x / reference.x);
    const float logHeight = std::log2(window.y / reference.y);
    const float blended = std::exp2(logWidth + (logHeight - logWidth) * m);
    // A 1440 x 1080 window with a 1920 x 1080 reference has ratios 0.75 and 1. Match 1 blends to
    // 1, which would cut off the sides, so the cap brings the scale to 0.75.
    return keepInView ? std::min(blended, std::exp2(std::min(logWidth, logHeight))) : blended;
}

Vec2 Canvas::canvasToWindow(Vec2 canvasPoint, float scale, Vec2 window)
{
    return {canvasPoint.x * scale, window.y - canvasPoint.y * scale};
}

Vec2 Canvas::windowToCanvas(Vec2 windowPoint, float scale, Vec2 window)
{
    // Guards the divisions below; a zero, negative or NaN scale counts as 1.
    if (!(scale > 0.0f)) scale = 1.0f;
    return {windowPoint.x / scale, (window.y - windowPoint.y) / scale};
}

} // namespace wf
