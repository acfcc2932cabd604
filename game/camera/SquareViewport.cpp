/*
 * Works out the camera's viewport afresh from the window size at start and after every frame, so a
 * resized or turned screen is followed without an event. With no camera, canvas or window area,
 * the last viewport stays.
 */
#include "game/camera/SquareViewport.h"

#include "platform/camera/Camera.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace wf {

void SquareViewport::describe(TypeBuilder<SquareViewport>& t)
{
    t.field("canvas", &SquareViewport::canvas)
        .field("size", &SquareViewport::size)
        .field("corner", &SquareViewport::corner)
        .field("uprightSize", &SquareViewport::uprightSize)
        .field("uprightCorner", &SquareViewport::uprightCorner);
}

void SquareViewport::fit()
{
    auto* camera = node().getComponent<Camera>();
    const Canvas* c = canvas.get();
    if (!camera || !c) return;
    const Vec2 window = c->windowSize();
    if (!(window.x > 0.0f && window.y > 0.0f)) return;
    const bool upright = window.y > window.x;
    const float side = std::clamp(upright ? uprightSize : size, 0.0f, 1.0f) * std::min(window.x, window.y);
    // Dividing one pixel length by each dimension keeps it square: 1600 by 900 at size 0.3 gives
    // side 270, w 0.169, h 0.3.
    const float w = side / window.x;
    const float h = side / window.y;
    camera->setViewport(upright ? Rect{uprightCorner.x - w, uprightCorner.y, w, h}
                                : Rect{corner.x - w, corner.y - h, w, h});
}

} // namespace wf
