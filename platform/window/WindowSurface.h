#pragma once

#include "platform/input/Input.h"
#include "platform/ui/Vec2.h"
#include "platform/window/ControlMixer.h"

#include <vector>

namespace wf {

/// What the window reported since the last poll, in order.
struct WindowEvent {
    enum class Kind { KeyPressed, PointerPressed, PointerMoved, PointerReleased, PointerCancelled, Focus, Minimised, Resized };
    Kind kind = Kind::KeyPressed;
    /// KeyPressed: the key (key repeats are not reported).
    Key key = Key::Escape;
    /// Pointer events: framebuffer pixels, origin top left.
    Vec2 point{0.0f};
    /// Pointer events: which pointer (PointerRouter::PointerId; the mouse is 0). A cancelled
    /// pointer (the system took the touch) lets go without pressing anything.
    int pointer = 0;
    /// Focus: gained; Minimised: minimised (false: restored).
    bool on = false;
};

/// What the frame loop needs of a window: the desktop's is GlfwWindow; tests drive the loop
/// with a scripted one. Main thread only.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    /// Handles the window system's events without waiting; returns what happened.
    [[nodiscard]] virtual std::vector<WindowEvent> poll() = 0;
    /// As poll(), but sleeps until something happens or `seconds` pass (while standing still).
    [[nodiscard]] virtual std::vector<WindowEvent> waitAndPoll(double seconds) = 0;
    [[nodiscard]] virtual bool closeRequested() const = 0;
    /// Looks at the window system's events now, keeping them for the next poll, and says
    /// whether the window has been asked to close (the loop asks before it shows a frame).
    [[nodiscard]] virtual bool askedToClose() { return closeRequested(); }
    virtual void swapBuffers() = 0;
    /// The drawable size in pixels (what the canvases and the renderer use).
    [[nodiscard]] virtual Vec2 framebufferSize() const = 0;
    [[nodiscard]] virtual bool focused() const = 0;
    [[nodiscard]] virtual bool minimised() const = 0;
    /// Full screen, or back to the window as it was.
    virtual void toggleFullscreen() = 0;
    /// The keys and the first gamepad as held now.
    [[nodiscard]] virtual PhysicalControls readControls() const = 0;
    /// Seconds of a monotonic clock.
    [[nodiscard]] virtual double now() const = 0;
    /// Waits this long (the loop's wait for its frame rate), or less once the window has been
    /// asked to close.
    virtual void sleep(double seconds) = 0;
};

} // namespace wf
