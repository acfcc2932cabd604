#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace wf {

void Canvas::describe(TypeBuilder<Canvas>& t)
{
    t.field("referenceResolution", &Canvas::referenceResolution_)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .field("keepReferenceInView", &Canvas::keepReferenceInView_)
        .field("sortOrder", &Canvas::sortOrder_);
}

Vec2 Canvas::windowSize() const
{
    return windowSize_.x > 0.0f && windowSize_.y > 0.0f ? windowSize_ : referenceResolution_;
}

Rect Canvas::rect() const
{
    const Vec2 size = windowSize() / scaleFactor();
    return Rect{0.0f, 0.0f, size.x, size.y};
}

float Canvas::scaleFactorFor(Vec2 reference, float match, Vec2 window, bool keepInView)
{
    const bool usable = reference.x > 0.0f && reference.y > 0.0f && window.x > 0.0f && window.y > 0.0f &&
                        std::isfinite(reference.x * reference.y * window.x * window.y);
    if (!usable) return 1.0f;
    const float m = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(window.x / reference.x);
    const float logHeight = std::log2(window.y / reference.y);
    const float blended = std::exp2(logWidth + (logHeight - logWidth) * m);
    return keepInView ? std::min(blended, std::exp2(std::min(logWidth, logHeight))) : blended;
}

Vec2 Canvas::canvasToWindow(Vec2 canvasPoint, float scale, Vec2 window)
{
    return {canvasPoint.x * scale, window.y - canvasPoint.y * scale};
}

Vec2 Canvas::windowToCanvas(Vec2 windowPoint, float scale, Vec2 window)
{
    if (!(scale > 0.0f)) scale = 1.0f;
    return {windowPoint.x / scale, (window.y - windowPoint.y) / scale};
}

} // namespace wf
