#pragma once

#include "platform/render/UiSprites.h"
#include "platform/ui/Vec2.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace wf {

class Canvas;
class Engine;
class FontCache;
class SceneNode;
class UiBatch;
struct PixelBox;
struct Rect;

/// Draws every active canvas in drawing order from its layout: images (with their fill and
/// sprite style, see UiSprites.h; the on-screen joysticks are such images), buttons in their
/// visual state, text labels with their font at the size the window shows them, all moved
/// and faded by the panel tweens above them.
class UiRenderer {
public:
    /// The texture picturing a model (0 when there is none).
    using PictureSource = std::function<std::uint32_t(const std::string& model)>;

    UiRenderer(UiBatch& batch, FontCache& fonts) : batch_(batch), fonts_(fonts) {}

    /// Inside a UiBatch pass over a framebuffer of `framebuffer` pixels.
    void draw(Engine& engine, Vec2 framebuffer, const PictureSource& pictures);

private:
    struct CanvasPixels {
        const Canvas* canvas = nullptr;
        float kx = 1.0f;
        float ky = 1.0f;
        float height = 0.0f;
        [[nodiscard]] PixelBox box(const Rect& r) const;
    };

    void visit(const SceneNode& node, const CanvasPixels& px, const PictureSource& pictures);
    void icon(UiIcon icon, const PixelBox& box, glm::vec4 color);

    UiBatch& batch_;
    FontCache& fonts_;
};

} // namespace wf
