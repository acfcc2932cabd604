#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/Transform2D.h"

namespace wf {

class Canvas;
class SceneNode;

/// Where an element is shown: its laid-out rectangle moved by every panel tween above it,
/// and the opacity those panels leave it. All in canvas units of `canvas`.
struct UIPlacement {
    const Canvas* canvas = nullptr;
    Rect layoutRect;        ///< from the UIRects alone
    Rect rect;              ///< as shown, after the tweens
    Transform2D transform;  ///< layout space to shown space
    float opacity = 1.0f;   ///< product of the fading panels' opacities
    bool hidden = false;    ///< some panel above (or on) it shows nothing
};

/// The nearest Canvas on the node or an ancestor, or nullptr.
[[nodiscard]] const Canvas* canvasOf(const SceneNode& node);

/// Lays the node out: each UIRect from the canvas down places its node in the rectangle of
/// the one above (its UprightRect instead, when it has one and the canvas is upright); a node without a UIRect fills its parent's rectangle, and the canvas node
/// is the canvas's safe rectangle (clear of the screen covers). Panel tweens on the node and
/// its ancestors (below the canvas) then scale, shift and fade the result. A node under no canvas is laid out in a 1920 x 1080 one.
[[nodiscard]] UIPlacement placementOf(const SceneNode& node);

} // namespace wf
