#include "platform/window/GlfwWindow.h"

#include <epoxy/gl.h>
// After the GL loader: the windowing header must not pull in a GL header of its own.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/window/GlfwKeys.h"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <utility>

namespace wf {
namespace {

/// The library reports errors through a callback; the last one explains a failed call.
std::string& lastError()
{
    static std::string text;
    return text;
}

void onError(int code, const char* description)
{
    lastError() = fmt::format("{} (error 0x{:x})", description ? description : "unknown", code);
}

bool named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

/// Some monitor's work area holds the point.
bool onSomeMonitor(int x, int y)
{
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0, mw = 0, mh = 0;
        glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
        if (x >= mx && y >= my && x < mx + mw && y < my + mh) return true;
    }
    return false;
}

} // namespace

bool GlfwWindow::displayNamed(std::string& why)
{
    if (named("DISPLAY") || named("WAYLAND_DISPLAY")) return true;
    why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
}

std::unique_ptr<GlfwWindow> GlfwWindow::open(const WindowSettings& settings, std::string& why)
{
    glfwSetErrorCallback(onError);
    lastError().clear();
    // Started once per process (a second call does nothing) and never ended: ending it unloads
    // the GL driver, whose remaining allocations the leak checker then reports as ours, and a
    // later window would load the driver all over again.
    if (!glfwInit()) {
        why = "the window system cannot start: " + lastError();
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* handle = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (!handle) {
        why = "no OpenGL 3.3 core window can be opened: " + lastError();
        return nullptr;
    }
    if (settings.position && onSomeMonitor(settings.position->first, settings.position->second)) {
        glfwSetWindowPos(handle, settings.position->first, settings.position->second);
    }
    if (settings.icon.side > 0 &&
        settings.icon.rgba.size() == static_cast<std::size_t>(settings.icon.side) * settings.icon.side * 4) {
        GLFWimage image{settings.icon.side, settings.icon.side, const_cast<unsigned char*>(settings.icon.rgba.data())};
        glfwSetWindowIcon(handle, 1, &image);
    }
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(settings.vsync ? 1 : 0);
    std::unique_ptr<GlfwWindow> window(new GlfwWindow(handle));
    glfwGetWindowPos(handle, &window->windowedX_, &window->windowedY_);
    glfwGetWindowSize(handle, &window->windowedWidth_, &window->windowedHeight_);
    window->width_ = window->windowedWidth_;
    window->height_ = window->windowedHeight_;
    glfwGetFramebufferSize(handle, &window->framebufferWidth_, &window->framebufferHeight_);
    window->focused_ = glfwGetWindowAttrib(handle, GLFW_FOCUSED) == GLFW_TRUE;
    window->minimised_ = glfwGetWindowAttrib(handle, GLFW_ICONIFIED) == GLFW_TRUE;
    window->installCallbacks();
    return window;
}

GlfwWindow::~GlfwWindow()
{
    // Destroying the window gives back a full-screen monitor's mode. The library itself stays
    // up until the process ends (see open()).
    glfwDestroyWindow(window_);
}

GlfwWindow* GlfwWindow::self(GLFWwindow* window)
{
    return static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
}

Vec2 GlfwWindow::toFramebuffer(double x, double y) const
{
    // Cursor positions come in screen units; on a high-density screen the framebuffer has more pixels.
    const double sx = width_ > 0 ? static_cast<double>(framebufferWidth_) / width_ : 1.0;
    const double sy = height_ > 0 ? static_cast<double>(framebufferHeight_) / height_ : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

void GlfwWindow::installCallbacks()
{
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
        if (action != GLFW_PRESS) return;
        if (const auto k = keyFromGlfw(key)) self(w)->events_.push_back({.kind = WindowEvent::Kind::KeyPressed, .key = *k});
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(w, &x, &y);
        GlfwWindow* me = self(w);
        me->events_.push_back({.kind = action == GLFW_PRESS ? WindowEvent::Kind::PointerPressed
                                                            : WindowEvent::Kind::PointerReleased,
                               .point = me->toFramebuffer(x, y)});
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        GlfwWindow* me = self(w);
        me->events_.push_back({.kind = WindowEvent::Kind::PointerMoved, .point = me->toFramebuffer(x, y)});
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        GlfwWindow* me = self(w);
        me->focused_ = focused == GLFW_TRUE;
        me->events_.push_back({.kind = WindowEvent::Kind::Focus, .on = me->focused_});
    });
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
        GlfwWindow* me = self(w);
        me->minimised_ = iconified == GLFW_TRUE;
        me->events_.push_back({.kind = WindowEvent::Kind::Minimised, .on = me->minimised_});
    });
    // What the window system reports is kept, so neither a frame nor the quit asks it: each
    // question waits for the server to finish the last frame's picture first.
    glfwSetWindowPosCallback(window_, [](GLFWwindow* w, int x, int y) {
        GlfwWindow* me = self(w);
        if (me->fullscreen()) return;
        me->windowedX_ = x;
        me->windowedY_ = y;
    });
    glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        GlfwWindow* me = self(w);
        me->width_ = width;
        me->height_ = height;
        if (me->fullscreen()) return;
        me->windowedWidth_ = width;
        me->windowedHeight_ = height;
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        GlfwWindow* me = self(w);
        me->framebufferWidth_ = width;
        me->framebufferHeight_ = height;
        me->events_.push_back({.kind = WindowEvent::Kind::Resized,
                                    .point = {static_cast<float>(width), static_cast<float>(height)}});
    });
}

std::vector<WindowEvent> GlfwWindow::poll()
{
    glfwPollEvents();
    return std::exchange(events_, {});
}

std::vector<WindowEvent> GlfwWindow::waitAndPoll(double seconds)
{
    glfwWaitEventsTimeout(seconds > 0.0 ? seconds : 0.0);
    return std::exchange(events_, {});
}

bool GlfwWindow::closeRequested() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

bool GlfwWindow::askedToClose()
{
    // The callbacks queue what comes in, so poll() still hands it to the loop.
    glfwPollEvents();
    return closeRequested();
}

void GlfwWindow::swapBuffers() { glfwSwapBuffers(window_); }

Vec2 GlfwWindow::framebufferSize() const
{
    return {static_cast<float>(framebufferWidth_), static_cast<float>(framebufferHeight_)};
}

void GlfwWindow::resize(int width, int height) { glfwSetWindowSize(window_, width, height); }

Vec2 GlfwWindow::position() const
{
    int x = 0, y = 0;
    glfwGetWindowPos(window_, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

bool GlfwWindow::focused() const { return focused_; }

bool GlfwWindow::minimised() const { return minimised_; }

bool GlfwWindow::fullscreen() const { return glfwGetWindowMonitor(window_) != nullptr; }

WindowPlacement GlfwWindow::windowedPlacement() const { return {windowedX_, windowedY_, windowedWidth_, windowedHeight_}; }

void GlfwWindow::toggleFullscreen()
{
    if (fullscreen()) {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_, GLFW_DONT_CARE);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

PhysicalControls GlfwWindow::readControls() const
{
    PhysicalControls c = heldSteeringKeys(window_);
    for (int pad = GLFW_JOYSTICK_1; pad <= GLFW_JOYSTICK_LAST; ++pad) {
        GLFWgamepadstate state;
        if (!glfwJoystickIsGamepad(pad) || !glfwGetGamepadState(pad, &state)) continue;
        // The library's stick y grows downward; ours grows upward, like the Vertical axis.
        c.stick = {state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]};
        c.padBack = state.buttons[GLFW_GAMEPAD_BUTTON_BACK] == GLFW_PRESS;
        c.padConfirm = state.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
        c.padLeft = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
        c.padRight = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
        c.padUp = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] == GLFW_PRESS;
        c.padDown = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] == GLFW_PRESS;
        break;
    }
    return c;
}

std::string GlfwWindow::contextDescription() const
{
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return s ? std::string(s) : std::string("unknown");
    };
    return fmt::format("OpenGL {} ({})", text(GL_VERSION), text(GL_RENDERER));
}

double GlfwWindow::now() const { return glfwGetTime(); }

void GlfwWindow::sleep(double seconds)
{
    // On the window system rather than the clock, so a request to close ends the wait at
    // once; other events wake it only to be kept for the next poll().
    const double end = glfwGetTime() + seconds;
    for (double left = seconds; left > 0.0 && !closeRequested(); left = end - glfwGetTime()) glfwWaitEventsTimeout(left);
}

} // namespace wf
