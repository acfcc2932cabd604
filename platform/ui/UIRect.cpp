#include "platform/ui/UIRect.h"

namespace wf {

Rect RectPlacement::layout(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                           Vec2 sizeDelta)
{
    const Vec2 areaMin = parent.min() + anchorMin * parent.size();
    const Vec2 areaMax = parent.min() + anchorMax * parent.size();
    const Vec2 size = (areaMax - areaMin) + sizeDelta;
    const Vec2 pivotAt = areaMin + (areaMax - areaMin) * pivot + anchoredPosition;
    const Vec2 corner = pivotAt - size * pivot;
    return Rect{corner.x, corner.y, size.x, size.y};
}

} // namespace wf
