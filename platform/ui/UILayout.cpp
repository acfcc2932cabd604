#include "platform/ui/UILayout.h"

#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIRect.h"

#include <vector>

namespace wf {

const Canvas* canvasOf(const SceneNode& node)
{
    for (const SceneNode* n = &node; n; n = n->parent()) {
        if (const auto* canvas = n->getComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

UIPlacement placementOf(const SceneNode& node)
{
    UIPlacement out;
    out.canvas = canvasOf(node);

    // The chain from just below the canvas node down to `node`.
    std::vector<const SceneNode*> chain;
    for (const SceneNode* n = &node; n; n = n->parent()) {
        if (out.canvas && n == &out.canvas->node()) break;
        chain.push_back(n);
    }
    const Rect canvasRect = out.canvas ? out.canvas->rect() : Rect{0.0f, 0.0f, 1920.0f, 1080.0f};

    // Elements are laid out clear of the screen covers; tweens still move them by the whole canvas.
    Rect rect = out.canvas ? out.canvas->safeRect() : canvasRect;
    Transform2D transform;
    const bool upright = out.canvas && out.canvas->upright();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneNode& n = **it;
        const UIRect* sideways = n.getComponent<UIRect>();
        const UprightRect* reflow = sideways && upright ? n.getComponent<UprightRect>() : nullptr;
        // Without a UIRect the node fills its parent, and a tween grows it around its centre.
        const RectPlacement place = reflow ? reflow->over(*sideways)
                                    : sideways ? static_cast<const RectPlacement&>(*sideways) : RectPlacement{};
        if (sideways) rect = place.rectIn(rect);
        if (const TweenPanel* panel = n.getComponent<TweenPanel>()) {
            const Vec2 pivot = place.pivot();
            // The panel's own effect is in layout space; everything above it applies after.
            transform = Transform2D::compose(transform, panel->effect(rect, canvasRect, pivot));
            out.opacity *= panel->opacity();
            out.hidden = out.hidden || panel->hidden();
        }
    }
    out.layoutRect = rect;
    out.transform = transform;
    out.rect = transform.apply(rect);
    return out;
}

} // namespace wf
