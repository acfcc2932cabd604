#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/Vec2.h"
#include "platform/window/ControlMixer.h"

#include <vector>

namespace wf {

class ButtonWidget;
class Component;
class Engine;
class OnScreenControl;

/// Routes pointers (the mouse, and on a touch screen each finger) to the interface. Points are
/// window pixels, origin top left, in the same pixels the canvases are sized in (the
/// framebuffer).
///
/// A press goes first to the on-screen controls (OnScreenControl on an active node, enabled,
/// not already held by another pointer), which may take the pointer until its release;
/// otherwise to the button under it (buttonAtWindowPoint). A button shows as pressed while a
/// pointer is held over it and is pressed (its onClick runs, once) when that pointer is
/// released over the same button; moving off it and releasing there presses nothing, as
/// desktop buttons behave. Pointers are independent: one thumb steers while the other holds
/// the throttle or presses a button.
class PointerRouter {
public:
    /// Tells pointers apart: the mouse is kMouse, a touch keeps its own id while it lasts.
    using PointerId = int;
    static constexpr PointerId kMouse = 0;

    /// The engine must outlive the router.
    explicit PointerRouter(Engine& engine) : engine_(engine) {}

    /// A press of a pointer already down lets go of what it held first.
    void pressed(Vec2 windowPoint, PointerId pointer = kMouse);
    void moved(Vec2 windowPoint, PointerId pointer = kMouse);
    void released(Vec2 windowPoint, PointerId pointer = kMouse);
    /// Lets go of every pointer without pressing anything (the window lost focus).
    void cancel();
    /// Lets go of one pointer without pressing anything (the system took the touch).
    void cancel(PointerId pointer);

    /// What the on-screen controls hold the axes at this frame: per axis the one farthest from 0.
    [[nodiscard]] OnScreenAxes onScreenAxes() const;
    /// Every enabled on-screen control on an active node, active scene first.
    [[nodiscard]] std::vector<OnScreenControl*> onScreenControls() const;

private:
    struct Held {
        PointerId id = kMouse;
        Handle<ButtonWidget> button;
        Handle<Component> control;
    };

    [[nodiscard]] static OnScreenControl* heldControl(const Held& held);
    [[nodiscard]] Held* find(PointerId pointer);
    [[nodiscard]] bool heldByAnyPointer(const OnScreenControl* control) const;
    static void letGo(Held& held);

    Engine& engine_;
    std::vector<Held> held_;
};

} // namespace wf
