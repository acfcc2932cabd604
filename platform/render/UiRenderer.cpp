/*
 * Turns the interface's nodes into UiBatch quads in framebuffer pixels. draw() and cover() share
 * one walk, visitShown(), so the node index that cover() reports is the one draw() skips up to.
 * Both take an image's box, colour and radius from imageLook(), so what is tested for covering is
 * what gets painted. Within a node the image goes first, then its icons, then its label, and
 * children land on top of their parent.
 */
#include "platform/render/UiRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/FontCache.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiSprites.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

glm::vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Caps the brightened channels at 1, so 0.9 at factor 1.18 gives 1 and not 1.062; alpha is left as
// it was.
glm::vec4 shade(glm::vec4 c, float factor)
{
    return {std::min(c.r * factor, 1.0f), std::min(c.g * factor, 1.0f), std::min(c.b * factor, 1.0f), c.a};
}

} // namespace

// Canvas rectangles grow upwards from the bottom left and pixel boxes downwards from the top left,
// so the rectangle's upper edge becomes the box's y. With height 720 and ky 2, a rect at y 10 and
// 50 high starts at 720 - 120 = 600 and is 100 pixels high.
PixelBox UiRenderer::CanvasPixels::box(const Rect& r) const
{
    return PixelBox{r.x * kx, height - (r.y + r.height) * ky, r.width * kx, r.height * ky};
}

template <class Fn>
bool UiRenderer::visitShown(Engine& engine, Vec2 framebuffer, Fn&& fn)
{
    for (const Canvas* canvas : canvasesInDrawOrder(engine)) {
        const Vec2 window = canvas->windowSize();
        CanvasPixels px;
        px.canvas = canvas;
        // Canvas units to window pixels, then to framebuffer pixels: scale 1.5 with an 800 wide
        // window on a 1600 wide framebuffer gives 3. The lower bound of 1 avoids dividing by zero
        // when the window has no size.
        px.kx = canvas->scaleFactor() * framebuffer.x / std::max(window.x, 1.0f);
        px.ky = canvas->scaleFactor() * framebuffer.y / std::max(window.y, 1.0f);
        px.height = framebuffer.y;
        if (visitShown(canvas->node(), px, fn)) return true;
    }
    return false;
}

// Parents come before children and siblings in child order. An inactive or hidden node drops its
// whole subtree, and none of it is counted in the callers' indices. `fn` stays one object through
// the recursion.
template <class Fn>
bool UiRenderer::visitShown(const SceneNode& node, const CanvasPixels& px, Fn& fn)
{
    if (!node.activeInHierarchy()) return false;
    // A canvas inside this one is drawn in its own turn.
    if (&node != &px.canvas->node() && node.getComponent<Canvas>()) return false;
    const UIPlacement placement = placementOf(node);
    if (placement.hidden) return false;
    if (fn(node, placement, px)) return true;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (visitShown(*node.child(i), px, fn)) return true;
    }
    return false;
}

void UiRenderer::draw(Engine& engine, Vec2 framebuffer, const PictureSource& pictures, std::size_t from)
{
    std::size_t index = 0;
    visitShown(engine, framebuffer, [&](const SceneNode& node, const UIPlacement& placement, const CanvasPixels& px) {
        // The index must advance for skipped nodes too, or it would no longer agree with the count
        // in cover().
        if (index++ >= from) drawNode(node, placement, px, pictures);
        return false;
    });
}

std::optional<UiRenderer::Cover> UiRenderer::cover(Engine& engine, Vec2 framebuffer) const
{
    std::size_t index = 0;
    std::optional<Cover> last;
    visitShown(engine, framebuffer, [&](const SceneNode& node, const UIPlacement& placement, const CanvasPixels& px) {
        // Counted before the early returns below, since draw() counts nodes without images as
        // well. From here on `index - 1` is this node and `index` the one after it.
        ++index;
        const ImageWidget* image = node.getComponent<ImageWidget>();
        if (!image || !image->enabled() || image->fillAmount() < 1.0f) return false;
        const ButtonWidget* button = node.getComponent<ButtonWidget>();
        if (button && !button->enabled()) button = nullptr;
        const ImageLook look = imageLook(*image, button, placement, px);
        // A plain shape with square corners paints every pixel it spans; pictures and round
        // corners let some through.
        if (!look.style.shape || !look.style.model.empty() || look.radius > 0.0f || look.color.a < kOpaque) return false;
        // What came before lies under it; its own children lie on top.
        if (look.box.x <= 0.0f && look.box.y <= 0.0f && look.box.x + look.box.width >= framebuffer.x &&
            look.box.y + look.box.height >= framebuffer.y) {
            // Starts drawing at the image itself, over the default black clear. The walk goes on,
            // so a later covering image replaces this one.
            last = Cover{index - 1};
            // One colour and nothing else on the node: drawn over black, the clear is that colour.
            const TextLabel* label = node.getComponent<TextLabel>();
            const bool flat = look.style.gradient == 0.0f && look.style.border == 0.0f && look.style.icon == UiIcon::None &&
                              !look.style.lockWhenDisabled && !(label && label->enabled() && !label->text().empty());
            // Skipping the image as well is right only if the clear leaves the same pixels: colour
            // times alpha is what blending over black gives. For the sixth node visited, the plain
            // cover starts at 5 and this one at 6, where its children begin.
            if (flat) *last = Cover{index, glm::vec4(glm::vec3(look.color) * look.color.a, 1.0f)};
        }
        return false;
    });
    return last;
}

UiRenderer::ImageLook UiRenderer::imageLook(const ImageWidget& image, const ButtonWidget* button,
                                            const UIPlacement& placement, const CanvasPixels& px)
{
    ImageLook look;
    look.box = px.box(placement.rect);
    look.style = uiSpriteStyle(image.sprite());
    look.color = toVec4(image.color()) * look.style.paint;
    if (button) look.color *= toVec4(button->tint());
    if (button && button->visualState() == ButtonState::Pressed) {
        // Pushed in: a touch lower and smaller.
        const PixelBox& b = look.box;
        // On a 200 by 100 box at the origin this gives 192 by 96 at (4, 5): centred across, with
        // the bottom edge one pixel lower than before.
        look.box = {b.x + b.width * 0.02f, b.y + b.height * 0.05f, b.width * 0.96f, b.height * 0.96f};
    }
    // Panel fades enter here, so a half-faded splash falls below kOpaque and cover() does not
    // count it.
    look.color.a *= placement.opacity;
    const float unit = px.ky * placement.transform.scale;
    // A round style takes its radius from the pixel box, after any press shrink, and needs no unit
    // conversion; a fixed radius is in canvas units and does.
    look.radius = look.style.round ? 0.5f * std::min(look.box.width, look.box.height) : look.style.radius * unit;
    return look;
}

void UiRenderer::drawNode(const SceneNode& node, const UIPlacement& placement, const CanvasPixels& px,
                          const PictureSource& pictures)
{
    const float opacity = placement.opacity;
    const float tweenScale = placement.transform.scale;

    const ButtonWidget* button = node.getComponent<ButtonWidget>();
    if (button && !button->enabled()) button = nullptr;
    const ButtonState state = button ? button->visualState() : ButtonState::Normal;

    if (const ImageWidget* image = node.getComponent<ImageWidget>(); image && image->enabled()) {
        const ImageLook look = imageLook(*image, button, placement, px);
        const PixelBox& box = look.box;
        const UiSpriteStyle& style = look.style;
        const glm::vec4 color = look.color;
        const float radius = look.radius;
        const UiFill fill{image->fillMethod(), image->fillOrigin(), image->fillAmount()};
        // Zero when the style names no model, no source was given or the source has no picture;
        // the node then falls back to its plain shape. An empty std::function would throw if
        // called.
        const std::uint32_t picture = style.model.empty() || !pictures ? 0u : pictures(style.model);
        if (picture) {
            // A translucent dark plate behind the picture. It ignores the fill, so the whole plate
            // shows even when the picture is partly filled.
            batch_.rect(box, glm::vec4(0.1f, 0.14f, 0.2f, 0.55f * color.a), glm::vec4(0.02f, 0.04f, 0.08f, 0.55f * color.a), radius);
            batch_.image(box, picture, color, radius, fill, true);
        } else if (color.a > 0.0f && style.shape) {
            // Swapping the sign lights a pressed button from below: a gradient of 0.18 shades top
            // and bottom by 1.18 and 0.82, and by 0.82 and 1.18 while pressed.
            const float g = state == ButtonState::Pressed ? -style.gradient : style.gradient;
            batch_.rect(box, shade(color, 1.0f + g), shade(color, 1.0f - g), radius, style.border * px.ky * tweenScale, fill);
        }
        if (style.icon != UiIcon::None && color.a > 0.0f) icon(style.icon, box, color);
        if (style.lockWhenDisabled && state == ButtonState::Disabled && color.a > 0.0f) {
            // In a 100 by 100 box the padlock is 36 wide and starts at 62.2, leaving 1.8 pixels to
            // the right and bottom edges. It is drawn white so that only the fade, not the tile's
            // colour, affects it.
            const float s = 0.36f * std::min(box.width, box.height);
            const PixelBox corner{box.x + box.width - s * 1.05f, box.y + box.height - s * 1.05f, s, s};
            icon(UiIcon::Lock, corner, glm::vec4(1.0f, 1.0f, 1.0f, color.a));
        }
    }

    if (const TextLabel* label = node.getComponent<TextLabel>(); label && label->enabled() && !label->text().empty()) {
        // Leaves the tween's scale out, so a scaling panel keeps asking for the same font size;
        // the laid-out glyphs are scaled when drawn.
        const float pixelSize = static_cast<float>(label->fontSize()) * px.ky;
        if (const BakedFont* font = fonts_.get(label->font(), pixelSize, label->text())) {
            const PixelBox layoutBox = px.box(label->textRect(placement.layoutRect));
            const TextBlock block = layoutText(*font->atlas, label->text(), layoutBox, label->alignment());
            // Layout space to what is shown: the tween's scale and shift, in pixels.
            const Vec2 t = placement.transform.offset;
            // The tween scales about the bottom left, but text() scales about the top left, so the
            // height lost must be added back. At height 720 and scale 0.5 a glyph at pixel 720
            // goes to 360, and the added 360 returns it to the bottom edge. Layout y points up,
            // hence the minus.
            Vec2 offset{t.x * px.kx, px.height * (1.0f - tweenScale) - t.y * px.ky};
            if (state == ButtonState::Pressed) offset.y += layoutBox.height * 0.04f;
            glm::vec4 color = toVec4(label->color());
            color.a *= opacity;
            // A dark rim and a drop below it keep the text readable on a bright sky or foam.
            const float rim = std::max(1.0f, std::round(font->atlas->pixelSize() / 28.0f));
            const glm::vec4 dark{0.02f, 0.04f, 0.08f, 0.55f * color.a};
            batch_.rim(block, font->texture.id(), dark, rim, tweenScale, offset);
            batch_.text(block, font->texture.id(), color, tweenScale, offset);
        }
    }
}

void UiRenderer::icon(UiIcon kind, const PixelBox& box, glm::vec4 color)
{
    const float w = box.width;
    const float h = box.height;
    switch (kind) {
    case UiIcon::None: break;
    case UiIcon::Coin: {
        // Sized and placed by the height alone, so in a wide pill the coin sits at the left end:
        // height 100 gives a 72 pixel coin inset by 14.
        const float d = h * 0.72f;
        const PixelBox coin{box.x + h * 0.14f, box.y + 0.5f * (h - d), d, d};
        batch_.rect(coin, glm::vec4(1.0f, 0.88f, 0.3f, color.a), glm::vec4(0.86f, 0.55f, 0.05f, color.a), 0.5f * d, d * 0.06f);
        const float inner = d * 0.62f;
        batch_.outline({coin.x + 0.5f * (d - inner), coin.y + 0.5f * (d - inner), inner, inner},
                       glm::vec4(1.0f, 0.95f, 0.6f, 0.8f * color.a), 0.5f * inner, std::max(1.5f, d * 0.06f));
        break;
    }
    case UiIcon::Lock: {
        const glm::vec4 metal{0.92f * color.r, 0.9f * color.g, 0.82f * color.b, color.a};
        const float s = std::min(w, h);
        const float x = box.x + 0.5f * (w - s);
        const float y = box.y + 0.5f * (h - s);
        // The shackle goes first because the body, starting at 0.42 of the side, must hide its
        // lower end, which reaches down to 0.66.
        batch_.outline({x + s * 0.26f, y + s * 0.06f, s * 0.48f, s * 0.6f}, shade(metal, 0.8f), s * 0.24f, s * 0.1f);
        batch_.rect({x + s * 0.16f, y + s * 0.42f, s * 0.68f, s * 0.52f}, shade(metal, 1.1f), shade(metal, 0.75f), s * 0.08f, s * 0.03f);
        batch_.rect({x + s * 0.45f, y + s * 0.56f, s * 0.1f, s * 0.2f}, glm::vec4(0.1f, 0.1f, 0.12f, color.a), s * 0.05f);
        break;
    }
    case UiIcon::StarEmpty:
    case UiIcon::StarLit: {
        const bool lit = kind == UiIcon::StarLit;
        const char* star = lit ? "\u2605" : "\u2606";
        // Stars are glyphs of the default font, so nothing is drawn when it cannot be had.
        if (const BakedFont* font = fonts_.get(FontCache::kDefaultFont, h * 0.95f, star)) {
            const TextBlock block = layoutText(*font->atlas, star, box, TextAlignment::MiddleCenter);
            const glm::vec4 paint = lit ? glm::vec4(1.0f, 0.8f, 0.15f, 1.0f) : glm::vec4(0.75f, 0.78f, 0.82f, 0.9f);
            batch_.text(block, font->texture.id(), glm::vec4(0, 0, 0, 0.35f * color.a), 1.0f, Vec2(2.0f, 2.0f));
            batch_.text(block, font->texture.id(), paint * color);
        }
        break;
    }
    case UiIcon::Ring: {
        const float d = std::min(w, h);
        // Stronger than the base it lies on: an alpha of 0.35 becomes 0.56. Only the alpha of
        // `color` counts; the ring stays white.
        batch_.outline({box.x + 0.5f * (w - d), box.y + 0.5f * (h - d), d, d}, glm::vec4(1, 1, 1, std::min(1.0f, color.a * 1.6f)),
                       0.5f * d, std::max(2.0f, d * 0.05f));
        break;
    }
    }
}

} // namespace wf
