/*
 * Finds the button under a point in two stages: a walk down the canvas's nodes picks the topmost
 * element that takes hits, then a walk up from it picks the button that answers. The window
 * version collects canvases in drawing order and asks them from the top down. Placements are
 * worked out afresh for each visited node, so hits follow running tweens.
 */
#include "platform/ui/UIHitTest.h"

#include "platform/engine/Engine.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/UILayout.h"

#include <algorithm>

namespace wf {

namespace {

// A disabled button does not settle the matter: an enabled raycast image on the same node still
// takes the hit.
bool takesHits(const SceneNode& node)
{
    if (const auto* button = node.getComponent<ButtonWidget>(); button && button->enabled()) return true;
    const auto* image = node.getComponent<ImageWidget>();
    return image && image->enabled() && image->raycastTarget();
}

/// The last-drawn element of `node`'s subtree under the point, or `top` unchanged.
void findTop(const SceneNode& node, const Canvas& canvas, Vec2 point, const SceneNode*& top)
{
    if (!node.activeInHierarchy()) return;
    if (&node != &canvas.node() && node.getComponent<Canvas>()) return;
    const UIPlacement placement = placementOf(node);
    if (placement.hidden) return; // nothing below a hidden panel shows either
    // A match does not end the walk. Children are visited afterwards and in drawing order, so a
    // later match overwrites an earlier one. They are visited even when the point misses this
    // node, since a child may reach outside its parent.
    if (&node != &canvas.node() && takesHits(node) && placement.rect.contains(point)) top = &node;
    for (std::size_t i = 0; i < node.childCount(); ++i) findTop(*node.child(i), canvas, point, top);
}

const SceneNode* topElement(const Canvas& canvas, Vec2 point)
{
    if (!canvas.isActiveAndEnabled()) return nullptr;
    const SceneNode* top = nullptr;
    findTop(canvas.node(), canvas, point, top);
    return top;
}

ButtonWidget* buttonFor(const SceneNode& element, const Canvas& canvas)
{
    for (const SceneNode* n = &element; n; n = n->parent()) {
        // The nearest enabled button decides even when it cannot be pressed; a button further up
        // does not get the press instead.
        if (auto* button = n->getComponent<ButtonWidget>(); button && button->enabled())
            return button->canPress() ? button : nullptr;
        if (n == &canvas.node()) break;
    }
    return nullptr;
}

void collectCanvases(const SceneNode& node, std::vector<const Canvas*>& out)
{
    if (!node.activeInHierarchy()) return;
    // A disabled canvas is left out, but the walk still goes on to canvases nested below it.
    if (const auto* canvas = node.getComponent<Canvas>(); canvas && canvas->enabled()) out.push_back(canvas);
    for (std::size_t i = 0; i < node.childCount(); ++i) collectCanvases(*node.child(i), out);
}

} // namespace

ButtonWidget* buttonAt(const Canvas& canvas, Vec2 canvasPoint)
{
    const SceneNode* top = topElement(canvas, canvasPoint);
    return top ? buttonFor(*top, canvas) : nullptr;
}

std::vector<const Canvas*> canvasesInDrawOrder(Engine& engine)
{
    std::vector<const Canvas*> canvases;
    for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) collectCanvases(*scene->root(i), canvases);
    }
    // Stability keeps collection order among equal sort orders, so a persistent canvas comes
    // after, and thus above, an active-scene canvas of the same order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    return canvases;
}

ButtonWidget* buttonAtWindowPoint(Engine& engine, Vec2 windowPoint)
{
    const auto canvases = canvasesInDrawOrder(engine);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& canvas = **it;
        // An element without a pressable button still ends the search with nullptr, which is how
        // an image shields the canvases below.
        if (const SceneNode* top = topElement(canvas, canvas.toCanvas(windowPoint))) return buttonFor(*top, canvas);
    }
    return nullptr;
}

} // namespace wf
