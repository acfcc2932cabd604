#pragma once

#include "platform/core/Handle.h"
#include "platform/input/Input.h"
#include "platform/input/OnScreenControl.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Vec2.h"

#include <optional>
#include <string>

namespace wf {

class UIRect;

/// A one-axis stick of the touch screen: "Horizontal" for the left-right stick, "Vertical" for
/// forward-back. The window backend hands it the pointer (OnScreenControl) and mixes what it
/// holds into the virtual axis; the stick itself never writes the input.
///
/// A press inside the stick's shown rectangle takes the pointer until it is released. The
/// deflection is the pointer's offset from the rectangle's centre along the stick's axis (x for
/// Horizontal, y for Vertical, canvas units) divided by `radius`, limited to -1..1, and the
/// `knob` is drawn that far from the centre (`radius` away at full deflection). Letting go,
/// disabling or hiding the stick (the controls hide on pause and on the back key) centres it,
/// so a hidden stick never holds the jet ski's throttle.
class OnScreenJoystick : public Component, public OnScreenControl {
public:
    static void describe(TypeBuilder<OnScreenJoystick>& t);

    /// The axis it feeds: "Horizontal" or "Vertical".
    std::string axis = "Horizontal";
    /// Canvas units of full deflection.
    float radius = 110.0f;
    /// The knob drawn at the deflection; optional.
    Handle<UIRect> knob;

    bool pointerPressed(glm::vec2 windowPoint) override;
    void pointerMoved(glm::vec2 windowPoint) override;
    void pointerReleased() override;
    /// The deflection for the stick's own axis, nothing for the other one.
    [[nodiscard]] std::optional<float> axisValue(Input::Axis a) const override;

    [[nodiscard]] bool held() const { return held_; }
    /// -1..1; 0 while not held.
    [[nodiscard]] float deflection() const { return deflection_; }
    /// The axis it feeds, as read when it was last enabled; nothing for a name that is no axis.
    [[nodiscard]] std::optional<Input::Axis> fedAxis() const { return axis_; }

    void onEnable() override;
    void onDisable() override;

private:
    [[nodiscard]] float fullDeflection() const { return radius < 1.0f ? 1.0f : radius; }
    [[nodiscard]] std::optional<Vec2> toCanvas(glm::vec2 windowPoint) const;
    void follow(Vec2 canvasPoint);
    void setDeflection(float deflection);

    std::optional<Input::Axis> axis_;
    bool held_ = false;
    float deflection_ = 0.0f;
};

} // namespace wf
