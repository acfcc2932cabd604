#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/Vec2.h"

namespace wf {

/// A uniform scale followed by a shift, in canvas units: p' = p * scale + offset. What panel
/// tweens do to their subtree; nested panels compose.
struct Transform2D {
    float scale = 1.0f;
    Vec2 offset{0.0f, 0.0f};

    [[nodiscard]] Vec2 apply(Vec2 p) const { return p * scale + offset; }
    [[nodiscard]] Rect apply(const Rect& r) const
    {
        const Vec2 corner = apply(r.min());
        return Rect{corner.x, corner.y, r.width * scale, r.height * scale};
    }
    /// `outer` applied after `inner`.
    [[nodiscard]] static Transform2D compose(const Transform2D& outer, const Transform2D& inner)
    {
        return Transform2D{outer.scale * inner.scale, inner.offset * outer.scale + outer.offset};
    }
    /// Scaling by `scale` around the fixed point `centre`.
    [[nodiscard]] static Transform2D scaleAbout(Vec2 centre, float scale)
    {
        return Transform2D{scale, centre - centre * scale};
    }
};

} // namespace wf
