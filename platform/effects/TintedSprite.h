#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Vec2.h"

#include <string>

namespace wf {

/// A sprite drawn in the scene at its node (or over the view, with `screenOverlay`), tinted
/// by a colour whose alpha is its opacity. Every channel is kept within 0..1.
class TintedSprite : public Component {
public:
    static void describe(TypeBuilder<TintedSprite>& t);

    [[nodiscard]] const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
    [[nodiscard]] Color color() const { return color_.clamped(); }
    /// Channels outside 0..1 are clamped (a speed ratio above 1 is simply opaque).
    void setColor(Color color) { color_ = color.clamped(); }
    void setColor(float r, float g, float b, float a) { color_ = Color::clamped(r, g, b, a); }
    /// Opacity alone, 0..1 (clamped).
    void setAlpha(float alpha) { color_ = Color::clamped(color_.r, color_.g, color_.b, alpha); }
    /// World units, or canvas units for an overlay.
    [[nodiscard]] Vec2 size() const { return size_; }
    [[nodiscard]] bool screenOverlay() const { return screenOverlay_; }

private:
    std::string sprite_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 size_{1.0f, 1.0f};
    bool screenOverlay_ = false;
};

} // namespace wf
