#pragma once

#include "platform/window/WindowSurface.h"

#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace wf {

/// The web page's canvas as the window of the frame loop: a WebGL 2 context from the
/// toolchain's GLFW port, which also gives the keys and gamepads; the mouse and every finger
/// of a touch screen come from the browser's own pointer events, each finger its own pointer.
///
/// The drawing buffer follows the canvas's size on the page times the device pixel ratio,
/// with the ratio capped at kMaxPixelRatio and the longer side at kMaxSide (a phone's GPU
/// pays for every pixel); pointer points are mapped into the same pixels. Touches on the
/// canvas are the game's alone: no scroll, zoom or long-press menu takes them. A hidden tab
/// reports the window as minimised, so the loop stands still and silent. Full screen is the
/// page's (its button and F11 ask the browser from their own event handlers, the only place
/// browsers allow it), so toggleFullscreen() does nothing here. Main thread only.
class WebCanvas final : public WindowSurface {
public:
    static constexpr double kMaxPixelRatio = 2.0;
    static constexpr int kMaxSide = 2560;

    /// Opens the context on the page's element `selector` (its id, as "#canvas"); null, with
    /// one line in `why`, when the browser gives no WebGL 2.
    static std::unique_ptr<WebCanvas> open(const std::string& selector, std::string& why);
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    [[nodiscard]] std::vector<WindowEvent> poll() override;
    /// The browser calls the loop once per display refresh: nothing may wait here.
    [[nodiscard]] std::vector<WindowEvent> waitAndPoll(double seconds) override;
    [[nodiscard]] bool closeRequested() const override { return false; }
    /// The browser shows the picture when the animation frame returns.
    void swapBuffers() override {}
    [[nodiscard]] Vec2 framebufferSize() const override;
    /// A visible page counts as focused: a tab that loses the keyboard to the address bar
    /// is still in front of the player.
    [[nodiscard]] bool focused() const override { return !minimised(); }
    [[nodiscard]] bool minimised() const override;
    void toggleFullscreen() override {}
    [[nodiscard]] PhysicalControls readControls() const override;
    [[nodiscard]] double now() const override;
    void sleep(double) override {}

    [[nodiscard]] std::string contextDescription() const;

    /// A point of the page (CSS pixels from the canvas's top left) in drawing-buffer pixels,
    /// as pointer events are mapped.
    [[nodiscard]] Vec2 toBuffer(double cssX, double cssY) const;

    /// Drawing-buffer pixels for a canvas of `cssWidth` x `cssHeight` at `pixelRatio`.
    [[nodiscard]] static Vec2 bufferSizeFor(double cssWidth, double cssHeight, double pixelRatio);

private:
    WebCanvas(std::string selector, GLFWwindow* window);
    void installCallbacks();
    /// Resizes the drawing buffer when the canvas's size on the page or the pixel ratio changed.
    void followPageSize();

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL onOrientation(int type, const EmscriptenDeviceOrientationEvent* e, void* self);

    std::string selector_;
    GLFWwindow* window_;
    std::vector<WindowEvent> events_;
    Vec2 pixels_{0.0f};
    Vec2 css_{0.0f};
    bool mouseDown_ = false;
    /// The latest device orientation, once the device has reported a real one.
    std::optional<EmscriptenDeviceOrientationEvent> orientation_;
};

} // namespace wf
