#pragma once

#include "platform/input/Input.h"
#include "platform/ui/Vec2.h"
#include "platform/window/ControlMixer.h"

#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace wf {

/// What the window reported since the last poll, in order.
struct WindowEvent {
    enum class Kind { KeyPressed, PointerPressed, PointerMoved, PointerReleased, Focus, Minimised, Resized };
    Kind kind = Kind::KeyPressed;
    /// KeyPressed: the key (key repeats are not reported).
    Key key = Key::Escape;
    /// Pointer events: framebuffer pixels, origin top left.
    Vec2 point{0.0f};
    /// Focus: gained; Minimised: minimised (false: restored).
    bool on = false;
};

struct WindowSettings {
    std::string title = "Wakeflip";
    /// Window size in screen units at the start.
    int width = 1280;
    int height = 720;
    /// Wait for the display's refresh when swapping (the loop paces itself either way).
    bool vsync = true;
};

/// The desktop window and its OpenGL 3.3 core context (libepoxy resolves the functions).
/// One per process: it owns the windowing library's set-up and ends it when destroyed.
/// Main thread only; the context is current on that thread from open() on.
class GlfwWindow {
public:
    /// Some display to open a window on: DISPLAY or WAYLAND_DISPLAY names one. False, with
    /// the reason in `why`, for a server or a container.
    [[nodiscard]] static bool displayNamed(std::string& why);

    /// Opens the window with its context current; nothing, with one line in `why`, when the
    /// windowing library cannot start or no 3.3 core context can be made.
    [[nodiscard]] static std::unique_ptr<GlfwWindow> open(const WindowSettings& settings, std::string& why);

    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    /// Handles the window system's events without waiting; returns what happened.
    [[nodiscard]] std::vector<WindowEvent> poll();
    /// As poll(), but sleeps until something happens or `seconds` pass (while standing still).
    [[nodiscard]] std::vector<WindowEvent> waitAndPoll(double seconds);

    [[nodiscard]] bool closeRequested() const;
    void swapBuffers();

    /// The drawable size in pixels (what the canvases and the renderer use).
    [[nodiscard]] Vec2 framebufferSize() const;
    /// Asks for a new window size in screen units; takes effect with a later poll.
    void resize(int width, int height);
    [[nodiscard]] bool focused() const;
    [[nodiscard]] bool minimised() const;
    [[nodiscard]] bool fullscreen() const;
    /// Full screen on the primary monitor at its current mode, or back to the window as it was.
    void toggleFullscreen();

    /// The keys and the first gamepad as held now.
    [[nodiscard]] PhysicalControls readControls() const;
    /// "OpenGL <version> (<renderer>)" of the current context.
    [[nodiscard]] std::string contextDescription() const;

    /// Seconds of a monotonic clock.
    [[nodiscard]] static double now();

private:
    explicit GlfwWindow(GLFWwindow* window) : window_(window) {}
    static GlfwWindow* self(GLFWwindow* window);
    [[nodiscard]] Vec2 toFramebuffer(double x, double y) const;
    void installCallbacks();

    GLFWwindow* window_;
    std::vector<WindowEvent> events_;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 1280, windowedHeight_ = 720;
};

} // namespace wf
