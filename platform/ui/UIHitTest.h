#pragma once

#include "platform/ui/Vec2.h"

#include <vector>

namespace wf {

class ButtonWidget;
class Canvas;
class Engine;
class SceneNode;

/// Pointer hits. Elements are drawn parents before children and siblings in order, so the
/// last one drawn under the point is the one on top. Buttons and images marked as raycast
/// targets take hits; so a panel's background image shields the buttons behind it. The top
/// element decides: the button on its node or nearest above it, if that button can be pressed
/// now (active, enabled, interactable); otherwise nothing. Elements under a panel that shows
/// nothing (TweenPanel::hidden) take no hits, nor do disabled canvases, buttons or images.

/// On one canvas; `canvasPoint` in its canvas units (y up). Canvases nested inside it are
/// left to their own calls.
[[nodiscard]] ButtonWidget* buttonAt(const Canvas& canvas, Vec2 canvasPoint);

/// Over every active canvas of the engine's scenes, highest sort order first; the first
/// canvas with an element under the point decides. `windowPoint` in pixels, origin top left.
[[nodiscard]] ButtonWidget* buttonAtWindowPoint(Engine& engine, Vec2 windowPoint);

/// Every active and enabled canvas, in drawing order (sort order, then scene order).
[[nodiscard]] std::vector<const Canvas*> canvasesInDrawOrder(Engine& engine);

} // namespace wf
