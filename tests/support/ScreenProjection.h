#pragma once

// Where things land on screen, for layout tests: boxes in window pixels, y down from the top.

#include "platform/camera/Camera.h"
#include "platform/math/Types.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Models.h"
#include "platform/render/Projection.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/Vec2.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <optional>
#include <ostream>

namespace wf::test {

/// A box in window pixels, y down; empty until a point is added.
struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void add(Vec2 p)
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    [[nodiscard]] bool empty() const { return left > right; }
    [[nodiscard]] bool overlaps(const Box& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    [[nodiscard]] bool inside(const Box& o) const
    {
        return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

/// An interface element's box in the window.
inline Box windowBox(const UIPlacement& p)
{
    Box b;
    b.add(p.canvas->toWindow({p.rect.x, p.rect.y}));
    b.add(p.canvas->toWindow({p.rect.x + p.rect.width, p.rect.y + p.rect.height}));
    return b;
}

/// Where `camera` draws a world point in a window of `window` pixels; nothing for a point
/// behind the camera.
inline std::optional<Vec2> onScreen(const Camera& camera, Vec2 window, Vec3 world)
{
    const CameraView view = cameraView(camera, window.x / window.y);
    const glm::vec4 c = view.viewProjection * glm::vec4(world, 1.0f);
    if (c.w <= 0.0f) return std::nullopt;
    return Vec2((c.x / c.w + 1.0f) * 0.5f * window.x, (1.0f - c.y / c.w) * 0.5f * window.y);
}

/// Adds to `box` where `camera` draws the models of `root` and its active children (points
/// behind the camera left out).
inline void addModels(Box& box, const Camera& camera, Vec2 window, const SceneNode& root)
{
    if (!root.activeInHierarchy()) return;
    if (const auto* look = root.getComponent<MeshRenderer>(); look && look->enabled()) {
        const SceneNode& at = look->anchor() ? *look->anchor() : root;
        if (const auto mesh = buildModel(look->shape())) {
            for (const MeshVertex& v : mesh->vertices) {
                const Vec3 local = look->center() + look->rotation() * (look->size() * v.position);
                if (const auto p = onScreen(camera, window, at.transformPoint(local))) box.add(*p);
            }
        }
    }
    for (std::size_t i = 0; i < root.childCount(); ++i) addModels(box, camera, window, *root.child(i));
}

} // namespace wf::test
