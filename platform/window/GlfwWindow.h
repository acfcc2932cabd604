#pragma once

#include "platform/window/WindowSurface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace wf {

/// A window's place on the desktop: the top left of its inside and its inside size, in
/// screen units.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 1280;
    int height = 720;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

/// A square RGBA picture, rows from the top.
struct WindowIcon {
    int side = 0;
    std::vector<std::uint8_t> rgba;
};

struct WindowSettings {
    std::string title = "Wakeflip";
    /// Window size in screen units at the start.
    int width = 1280;
    int height = 720;
    /// Wait for the display's refresh when swapping (the loop paces itself either way).
    bool vsync = true;
    /// Where the window opens; ignored when no monitor shows that point, so a window kept on
    /// a monitor since unplugged still opens in view.
    std::optional<std::pair<int, int>> position{};
    WindowIcon icon{};
};

/// The desktop window and its OpenGL 3.3 core context (libepoxy resolves the functions).
/// The windowing library is started by the first open() and stays up until the process ends;
/// open() makes the new window's context current. Main thread only.
class GlfwWindow final : public WindowSurface {
public:
    /// Some display to open a window on: DISPLAY or WAYLAND_DISPLAY names one. False, with
    /// the reason in `why`, for a server or a container.
    [[nodiscard]] static bool displayNamed(std::string& why);

    /// Opens the window with its context current; nothing, with one line in `why`, when the
    /// windowing library cannot start or no 3.3 core context can be made.
    [[nodiscard]] static std::unique_ptr<GlfwWindow> open(const WindowSettings& settings, std::string& why);

    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    [[nodiscard]] std::vector<WindowEvent> poll() override;
    [[nodiscard]] std::vector<WindowEvent> waitAndPoll(double seconds) override;
    [[nodiscard]] bool closeRequested() const override;
    [[nodiscard]] bool askedToClose() override;
    void swapBuffers() override;
    [[nodiscard]] Vec2 framebufferSize() const override;
    [[nodiscard]] bool focused() const override;
    [[nodiscard]] bool minimised() const override;
    /// Full screen on the primary monitor at its current mode, or back to the window as it was.
    void toggleFullscreen() override;
    [[nodiscard]] PhysicalControls readControls() const override;
    [[nodiscard]] double now() const override;
    void sleep(double seconds) override;

    /// Asks for a new window size in screen units; takes effect with a later poll.
    void resize(int width, int height);
    /// Where the top left of the window's inside sits on the screen, in screen units.
    [[nodiscard]] Vec2 position() const;
    [[nodiscard]] bool fullscreen() const;
    /// Where the window sits, or sat before it went full screen.
    [[nodiscard]] WindowPlacement windowedPlacement() const;
    /// "OpenGL <version> (<renderer>)" of the current context.
    [[nodiscard]] std::string contextDescription() const;

private:
    explicit GlfwWindow(GLFWwindow* window) : window_(window) {}
    static GlfwWindow* self(GLFWwindow* window);
    [[nodiscard]] Vec2 toFramebuffer(double x, double y) const;
    void installCallbacks();

    GLFWwindow* window_;
    std::vector<WindowEvent> events_;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 1280, windowedHeight_ = 720;
    /// As the window system last reported them (see installCallbacks()).
    int width_ = 1280, height_ = 720;
    int framebufferWidth_ = 1280, framebufferHeight_ = 720;
    bool focused_ = false;
    bool minimised_ = false;
};

} // namespace wf
