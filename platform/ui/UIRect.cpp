/*
 * Computes an element's rectangle from its anchors, pivot, position and size, and merges an
 * upright placement over the sideways one. Not-a-number marks a field as unset until scene data
 * fills it.
 */
#include "platform/ui/UIRect.h"

#include <cmath>
#include <limits>

namespace wf {

namespace {

constexpr Vec2 kUnset{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};

// One unset component discards the whole pair, so x and y come from the same placement.
Vec2 givenOr(Vec2 given, Vec2 otherwise) { return std::isnan(given.x) || std::isnan(given.y) ? otherwise : given; }

} // namespace

Rect RectPlacement::layout(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                           Vec2 sizeDelta)
{
    const Vec2 areaMin = parent.min() + anchorMin * parent.size();
    const Vec2 areaMax = parent.min() + anchorMax * parent.size();
    const Vec2 size = (areaMax - areaMin) + sizeDelta;
    // In a 200 x 100 parent at the origin, anchors (0, 0) and (1, 1) with sizeDelta (-20, -20)
    // give size 180 x 80; a centred pivot with no offset lands at (100, 50), so the corner is (10,
    // 10).
    const Vec2 pivotAt = areaMin + (areaMax - areaMin) * pivot + anchoredPosition;
    const Vec2 corner = pivotAt - size * pivot;
    return Rect{corner.x, corner.y, size.x, size.y};
}

UprightRect::UprightRect()
{
    setAnchors(kUnset, kUnset);
    setPivot(kUnset);
    setAnchoredPosition(kUnset);
    setSizeDelta(kUnset);
}

RectPlacement UprightRect::over(const RectPlacement& sideways) const
{
    RectPlacement out;
    out.setAnchors(givenOr(anchorMin(), sideways.anchorMin()), givenOr(anchorMax(), sideways.anchorMax()));
    out.setPivot(givenOr(pivot(), sideways.pivot()));
    out.setAnchoredPosition(givenOr(anchoredPosition(), sideways.anchoredPosition()));
    out.setSizeDelta(givenOr(sizeDelta(), sideways.sizeDelta()));
    return out;
}

} // namespace wf
