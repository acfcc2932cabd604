#pragma once

#include "platform/input/Input.h"

#include <glm/vec2.hpp>

#include <optional>

namespace wf {

/// A control drawn on screen that takes a pointer before the interface buttons do and feeds
/// a virtual axis: what an on-screen joystick component implements (besides Component), so
/// the window backend finds it on active nodes and routes presses to it.
///
/// Points are window pixels with the origin at the top left, as pointer events arrive. A
/// control that takes a press gets the moves and the release of that pointer, even outside
/// its area; it is asked for its axes once per frame, before the frame's callbacks.
class OnScreenControl {
public:
    virtual ~OnScreenControl() = default;

    /// A press; return true to take this pointer until it is released.
    virtual bool pointerPressed(glm::vec2 windowPoint) = 0;
    virtual void pointerMoved(glm::vec2 windowPoint) = 0;
    virtual void pointerReleased() = 0;
    /// What it holds the axis at, in [-1, 1]; nothing when it does not feed that axis.
    [[nodiscard]] virtual std::optional<float> axisValue(Input::Axis axis) const = 0;
};

} // namespace wf
