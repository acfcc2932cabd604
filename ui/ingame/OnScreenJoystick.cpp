/*
 * Turns a held pointer into one axis value. A press is converted to canvas units and tested
 * against the stick's rectangle; follow() then derives the deflection, and setDeflection() stores
 * it and moves the knob. axisValue() hands the stored value to whoever mixes the input. Release
 * and disabling share one path back to zero.
 */
#include "ui/ingame/OnScreenJoystick.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>

namespace wf {

void OnScreenJoystick::describe(TypeBuilder<OnScreenJoystick>& t)
{
    t.field("axis", &OnScreenJoystick::axis)
        .field("radius", &OnScreenJoystick::radius)
        .field("knob", &OnScreenJoystick::knob)
        .describedAs([](const OnScreenJoystick& j) { return j.deflection(); });
}

void OnScreenJoystick::onEnable()
{
    // The name is parsed only here, so a change to `axis` takes effect at the next enable.
    axis_ = Input::axisFromName(axis);
    if (!axis_) engine().log().writef("Joystick {}: unknown axis \"{}\"; it feeds nothing", node().path(), axis);
}

void OnScreenJoystick::onDisable() { pointerReleased(); }

bool OnScreenJoystick::pointerPressed(glm::vec2 windowPoint)
{
    if (!isActiveAndEnabled() || !axis_) return false;
    const std::optional<Vec2> at = toCanvas(windowPoint);
    if (!at) return false;
    const UIPlacement shown = placementOf(node());
    if (shown.hidden || !shown.rect.contains(*at)) return false;
    held_ = true;
    // Following at once makes the press itself deflect the stick, before the pointer has moved.
    follow(*at);
    return true;
}

void OnScreenJoystick::pointerMoved(glm::vec2 windowPoint)
{
    if (!held_) return;
    // There is no rectangle test here, so a drag that leaves the stick still steers it.
    if (const std::optional<Vec2> at = toCanvas(windowPoint)) follow(*at);
}

void OnScreenJoystick::pointerReleased()
{
    held_ = false;
    setDeflection(0.0f);
}

std::optional<float> OnScreenJoystick::axisValue(Input::Axis a) const
{
    // No value means the stick has no say on that axis, which differs from a centred stick's 0.
    if (!axis_ || a != *axis_) return std::nullopt;
    return deflection_;
}

std::optional<Vec2> OnScreenJoystick::toCanvas(glm::vec2 windowPoint) const
{
    const Canvas* canvas = canvasOf(node());
    if (!canvas) return std::nullopt;
    return canvas->toCanvas(windowPoint);
}

void OnScreenJoystick::follow(Vec2 canvasPoint)
{
    const Vec2 offset = canvasPoint - placementOf(node()).rect.center();
    const float along = axis_ == Input::Axis::Vertical ? offset.y : offset.x;
    // With a radius of 110, an offset of 55 gives 0.5, and 220 gives 2, which setDeflection()
    // limits to 1. fullDeflection() is at least 1, so a zero radius cannot divide by zero.
    setDeflection(along / fullDeflection());
}

void OnScreenJoystick::setDeflection(float deflection)
{
    // std::clamp would let a NaN through, so it is turned into 0 first.
    deflection_ = std::isnan(deflection) ? 0.0f : std::clamp(deflection, -1.0f, 1.0f);
    if (UIRect* drawn = knob.get()) {
        // Computed from the limited value, so the knob stops at full deflection even when the
        // pointer is farther out: 0.5 of 110 draws it 55 units out.
        const float along = deflection_ * fullDeflection();
        drawn->setAnchoredPosition(axis_ == Input::Axis::Vertical ? Vec2{0.0f, along} : Vec2{along, 0.0f});
    }
}

} // namespace wf
