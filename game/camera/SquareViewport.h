#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/ui/Vec2.h"

namespace wf {

class Canvas;

/// Keeps this node's camera a square in the window, whatever the window's shape: `size` of
/// the window's shorter side across, its upper-right corner at `corner` (shares of the window
/// from the lower-left). A fixed share of the window made the minimap a tall strip on a screen
/// held upright. The window is `canvas`'s.
///
/// On a window taller than wide, `uprightSize` and the lower-right corner `uprightCorner` hold
/// instead: there the course ahead fills the upper half of the picture (a map in the upper
/// corner covered the next gate), while the water between the camera and the jet ski is empty.
class SquareViewport : public ScriptComponent {
public:
    static void describe(TypeBuilder<SquareViewport>& t);

    Handle<Canvas> canvas;
    float size = 0.3f;
    Vec2 corner{0.98f, 0.8f};
    float uprightSize = 0.26f;
    Vec2 uprightCorner{0.98f, 0.22f};

    void onStart() override { fit(); }
    void onAfterFrame() override { fit(); }

private:
    void fit();
};

} // namespace wf
