/*
 * Turns a camera's stored settings into usable values and gathers the cameras to draw. The
 * viewport is limited to the window first, and the pixel rectangle and aspect ratio are both
 * derived from that limited form. The gathering walks the active scene and then the persistent
 * one, parents before children, and sorts the result by depth; the returned pointers are plain and
 * keep no camera alive.
 */
#include "platform/camera/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>

namespace wf {

void Camera::describe(TypeBuilder<Camera>& t)
{
    t.field("fieldOfView", &Camera::fieldOfView_)
        .field("nearClip", &Camera::nearClip_)
        .field("farClip", &Camera::farClip_)
        .field("clear", &Camera::clear_)
        .field("backgroundColor", &Camera::backgroundColor_)
        .field("depth", &Camera::depth_)
        .field("viewport", &Camera::viewport_)
        .field("orthographic", &Camera::orthographic_)
        .field("orthographicSize", &Camera::orthographicSize_);
}

Rect Camera::viewport() const
{
    // Both edges are clamped, not the size, so a rectangle hanging off the window loses just its
    // outer part: x -0.25 with width 0.5 gives edges 0 and 0.25, hence width 0.25.
    const float x0 = std::clamp(viewport_.x, 0.0f, 1.0f);
    const float y0 = std::clamp(viewport_.y, 0.0f, 1.0f);
    const float x1 = std::clamp(viewport_.x + viewport_.width, 0.0f, 1.0f);
    const float y1 = std::clamp(viewport_.y + viewport_.height, 0.0f, 1.0f);
    return Rect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Rect Camera::pixelRect(Vec2 windowSize) const
{
    const Rect v = viewport();
    return Rect{v.x * windowSize.x, v.y * windowSize.y, v.width * windowSize.x, v.height * windowSize.y};
}

float Camera::aspect(Vec2 windowSize) const
{
    const Rect r = pixelRect(windowSize);
    // The test avoids a division by zero for a minimised window or a viewport wholly outside it.
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

namespace {

void collect(SceneNode& node, std::vector<Camera*>& out)
{
    // Returning here skips the whole subtree.
    if (!node.activeInHierarchy()) return;
    std::vector<Camera*> here;
    node.getComponents(here);
    for (Camera* c : here) {
        if (c->enabled()) out.push_back(c);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) collect(*node.child(i), out);
}

} // namespace

bool cameraSwitchedOff(const SceneNode& node)
{
    const Camera* camera = node.getComponent<Camera>();
    return camera && !camera->enabled();
}

std::vector<Camera*> camerasInDrawOrder(Engine& engine)
{
    std::vector<Camera*> cameras;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) collect(*scene->root(i), cameras);
    }
    // The sort must be stable: cameras of equal depth keep the order in which they were collected,
    // so their layering does not change from frame to frame.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

} // namespace wf
