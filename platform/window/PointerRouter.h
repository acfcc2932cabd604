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

/// Routes the pointer (the mouse; a touch screen's first finger arrives as the mouse) to the
/// interface. Points are window pixels, origin top left, in the same pixels the canvases
/// are sized in (the framebuffer).
///
/// A press goes first to the on-screen controls (OnScreenControl on an active node, enabled),
/// which may take the pointer until its release; otherwise to the button under it
/// (buttonAtWindowPoint). A button shows as pressed while the pointer is held over it and is
/// pressed (its onClick runs, once) when the pointer is released over the same button; moving
/// off it and releasing there presses nothing, as desktop buttons behave.
class PointerRouter {
public:
    /// The engine must outlive the router.
    explicit PointerRouter(Engine& engine) : engine_(engine) {}

    void pressed(Vec2 windowPoint);
    void moved(Vec2 windowPoint);
    void released(Vec2 windowPoint);
    /// Lets go of the pointer without pressing anything (the window lost focus).
    void cancel();

    /// What the on-screen controls hold the axes at this frame: per axis the one farthest from 0.
    [[nodiscard]] OnScreenAxes onScreenAxes() const;
    /// Every enabled on-screen control on an active node, active scene first.
    [[nodiscard]] std::vector<OnScreenControl*> onScreenControls() const;

private:
    [[nodiscard]] OnScreenControl* heldControl() const;

    Engine& engine_;
    bool down_ = false;
    Handle<ButtonWidget> button_;
    Handle<Component> control_;
};

} // namespace wf
