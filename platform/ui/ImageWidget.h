#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"

#include <array>
#include <string>
#include <string_view>

namespace wf {

/// How a partly filled image hides the rest: not at all, wiping along an axis, or sweeping
/// round its centre.
enum class FillMethod : int { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"None", "Horizontal", "Vertical", "Radial360"};
};

/// A sprite in the user interface, tinted by `color`, drawn in the node's UIRect; `get`
/// prints its fill amount. A health bar is a Horizontal fill.
///
/// `fillOrigin` names the side the fill grows from: for Horizontal 0 left, 1 right; for
/// Vertical 0 bottom, 1 top; for Radial360 0 bottom, 1 right, 2 top, 3 left (clockwise).
/// With `raycastTarget` the image takes pointer hits, so it shields whatever lies beneath it.
/// A disabled image is not drawn and takes no hits.
class ImageWidget : public Component {
public:
    static void describe(TypeBuilder<ImageWidget>& t);

    [[nodiscard]] const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
    [[nodiscard]] Color color() const { return color_.clamped(); }
    void setColor(Color color) { color_ = color.clamped(); }

    /// 0..1 of the image shown; values outside are clamped, a value that is not a number
    /// counts as 0 (with a log line when set).
    [[nodiscard]] float fillAmount() const;
    void setFillAmount(float amount);
    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    [[nodiscard]] int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    std::string sprite_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::None;
    int fillOrigin_ = 0;
    bool raycastTarget_ = true;
};

} // namespace wf
