#pragma once

#include "platform/render/UiBatch.h"
#include "platform/render/UiSprites.h"
#include "platform/ui/Vec2.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wf {

class ButtonWidget;
class Canvas;
class Engine;
class FontCache;
class ImageWidget;
class SceneNode;
class UiBatch;
struct Rect;
struct UIPlacement;

/// Draws every active canvas in drawing order from its layout: images (with their fill and
/// sprite style, see UiSprites.h; the on-screen joysticks are such images), buttons in their
/// visual state, text labels with their font at the size the window shows them, all moved
/// and faded by the panel tweens above them.
class UiRenderer {
public:
    /// The texture picturing a model (0 when there is none).
    using PictureSource = std::function<std::uint32_t(const std::string& model)>;

    UiRenderer(UiBatch& batch, FontCache& fonts) : batch_(batch), fonts_(fonts) {}

    /// Inside a UiBatch pass over a framebuffer of `framebuffer` pixels, leaving out the
    /// `from` nodes that come first in drawing order (what cover() says lies hidden).
    void draw(Engine& engine, Vec2 framebuffer, const PictureSource& pictures, std::size_t from = 0);
    /// An image that hides everything drawn before it, and how to stand in for that.
    struct Cover {
        /// The nodes in drawing order that draw() leaves out: those under the image, and the
        /// image itself when a clear paints it.
        std::size_t drawFrom = 0;
        /// What to clear the framebuffer to first: black, or the image's own colour when
        /// that is all its node paints (a fade at black costs a clear, not a full-screen pass).
        glm::vec4 clear{0.0f, 0.0f, 0.0f, 1.0f};
    };
    /// When an image draw() shows paints every pixel of the framebuffer opaquely (a splash,
    /// a loading screen, a fade at black), nothing drawn before it can show: the 3D picture
    /// and the interface under it. The last such image; nothing when there is none.
    [[nodiscard]] std::optional<Cover> cover(Engine& engine, Vec2 framebuffer) const;

    /// Opacity from which an image counts as covering: what it hides would add less than half
    /// a step of an 8-bit colour.
    static constexpr float kOpaque = 1.0f - 1.0f / 512.0f;

private:
    struct CanvasPixels {
        const Canvas* canvas = nullptr;
        float kx = 1.0f;
        float ky = 1.0f;
        float height = 0.0f;
        [[nodiscard]] PixelBox box(const Rect& r) const;
    };

    /// How an image widget is painted.
    struct ImageLook {
        PixelBox box;
        UiSpriteStyle style;
        glm::vec4 color{1.0f};
        float radius = 0.0f;
    };

    /// Calls `fn(node, placement, canvas pixels)` for every node of every canvas that draw()
    /// shows, in drawing order, until it returns true; true when it did.
    template <class Fn>
    static bool visitShown(Engine& engine, Vec2 framebuffer, Fn&& fn);
    template <class Fn>
    static bool visitShown(const SceneNode& node, const CanvasPixels& px, Fn& fn);
    static ImageLook imageLook(const ImageWidget& image, const ButtonWidget* button, const UIPlacement& placement,
                               const CanvasPixels& px);
    void drawNode(const SceneNode& node, const UIPlacement& placement, const CanvasPixels& px, const PictureSource& pictures);
    void icon(UiIcon icon, const PixelBox& box, glm::vec4 color);

    UiBatch& batch_;
    FontCache& fonts_;
};

} // namespace wf
