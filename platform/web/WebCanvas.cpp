/*
 * Bridges browser events and the canvas element to the window interface the frame loop polls.
 * Mouse, touch, key and visibility callbacks append to one queue, events_, which poll() hands over
 * whole after bringing the drawing buffer up to the canvas's current size. That size step also
 * sets css_ and pixels_, the pair through which pointer points are scaled. Held keys, the gamepad
 * and the tilt bypass the queue: readControls() samples them when asked. The callbacks hold a raw
 * pointer to the object, so they are installed after construction and removed in the destructor.
 */
#include "platform/web/WebCanvas.h"

#include "platform/window/PointerRouter.h"

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/window/GlfwKeys.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace wf {
namespace {

// The browser's standard gamepad layout (what the port reports, in place of GLFW's gamepad
// mapping, which its API level lacks).
constexpr int kPadA = 0, kPadBack = 8, kPadUp = 12, kPadDown = 13, kPadLeft = 14, kPadRight = 15;

// Touch ids start at 0 in the browser; the mouse already is pointer 0.
int touchPointer(const EmscriptenTouchPoint& t) { return t.identifier + 1; }

} // namespace

// The ratio is limited first, then the longer side, with both sides shrunk by the same factor to
// keep the shape. 1600 x 900 at ratio 3 is taken at 2, giving 3200 x 1800, then scaled by
// 2560/3200 to 2560 x 1440. Each side is at least 1, so a collapsed canvas still has a buffer.
Vec2 WebCanvas::bufferSizeFor(double cssWidth, double cssHeight, double pixelRatio)
{
    const double ratio = std::clamp(pixelRatio, 1.0, kMaxPixelRatio);
    double w = std::max(1.0, std::round(cssWidth * ratio));
    double h = std::max(1.0, std::round(cssHeight * ratio));
    if (const double longer = std::max(w, h); longer > kMaxSide) {
        w = std::max(1.0, std::round(w * kMaxSide / longer));
        h = std::max(1.0, std::round(h * kMaxSide / longer));
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::unique_ptr<WebCanvas> WebCanvas::open(const std::string& selector, std::string& why)
{
    if (!glfwInit()) {
        why = "the page's window system cannot start";
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // Without it the port never reports focus.
    glfwWindowHint(GLFW_FOCUSED, GLFW_TRUE);
    // The size is provisional: followPageSize() below replaces it with the measured one. As
    // pixels_ starts at 0 and a computed side is at least 1, the first successful measurement
    // queues a Resized event for the first poll.
    GLFWwindow* window = glfwCreateWindow(1280, 720, "Wakeflip", nullptr, nullptr);
    if (!window) {
        why = "the browser gives no WebGL 2 context";
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    std::unique_ptr<WebCanvas> canvas(new WebCanvas(selector, window));
    canvas->installCallbacks();
    canvas->followPageSize();
    return canvas;
}

WebCanvas::WebCanvas(std::string selector, GLFWwindow* window) : selector_(std::move(selector)), window_(window) {}

// Passing a null callback removes a handler. This list has to mirror installCallbacks(), target
// for target, since a handler left behind would be called with a pointer to a destroyed object.
WebCanvas::~WebCanvas()
{
    const char* s = selector_.c_str();
    emscripten_set_mousedown_callback(s, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_touchstart_callback(s, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(s, nullptr, true, nullptr);
    emscripten_set_touchend_callback(s, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(s, nullptr, true, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
    emscripten_set_deviceorientation_callback(nullptr, true, nullptr);
    glfwDestroyWindow(window_);
}

void WebCanvas::installCallbacks()
{
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
        // Repeats and releases are dropped: events report only the moment a key goes down, while
        // held steering keys are read in readControls().
        if (action != GLFW_PRESS) return;
        auto* me = static_cast<WebCanvas*>(glfwGetWindowUserPointer(w));
        if (const auto k = keyFromGlfw(key)) me->events_.push_back({.kind = WindowEvent::Kind::KeyPressed, .key = *k});
    });
    const char* s = selector_.c_str();
    // Presses on the canvas only; moves and the release anywhere, so a drag that leaves the
    // canvas still lets go.
    emscripten_set_mousedown_callback(s, this, true, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, onMouse);
    // A touch keeps reporting to the element it began on, wherever the finger moves, so unlike the
    // mouse it needs no listener on the document.
    emscripten_set_touchstart_callback(s, this, true, onTouch);
    emscripten_set_touchmove_callback(s, this, true, onTouch);
    emscripten_set_touchend_callback(s, this, true, onTouch);
    emscripten_set_touchcancel_callback(s, this, true, onTouch);
    emscripten_set_visibilitychange_callback(this, true, onVisibility);
    emscripten_set_deviceorientation_callback(this, true, onOrientation);
}

EM_BOOL WebCanvas::onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* self)
{
    // A device without the sensor may still send one reading of nothing (zeros here).
    if (e->alpha == 0.0 && e->beta == 0.0 && e->gamma == 0.0) return EM_FALSE;
    static_cast<WebCanvas*>(self)->orientation_ = *e;
    return EM_FALSE;
}

EM_BOOL WebCanvas::onMouse(int type, const EmscriptenMouseEvent* e, void* self)
{
    auto* me = static_cast<WebCanvas*>(self);
    // Only the left button counts, so releasing the right one in mid-drag does not end the drag. A
    // move is exempt because its button field names no change.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    double left = 0.0, top = 0.0;
    // Document events carry page coordinates; the canvas's own are relative to it.
    if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
        left = EM_ASM_DOUBLE({ return document.querySelector(UTF8ToString($0)).getBoundingClientRect().left; },
                             me->selector_.c_str());
        top = EM_ASM_DOUBLE({ return document.querySelector(UTF8ToString($0)).getBoundingClientRect().top; },
                            me->selector_.c_str());
    }
    const Vec2 point = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? me->toBuffer(e->targetX, e->targetY)
                                                          : me->toBuffer(e->clientX - left, e->clientY - top);
    WindowEvent event{.point = point, .pointer = PointerRouter::kMouse};
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        me->mouseDown_ = true;
        event.kind = WindowEvent::Kind::PointerPressed;
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // Without a press that began on the canvas, moves and releases belong to the rest of the
        // page. This also keeps a release from being queued without its press.
        if (!me->mouseDown_) return EM_FALSE;
        me->mouseDown_ = false;
        event.kind = WindowEvent::Kind::PointerReleased;
        break;
    default:
        if (!me->mouseDown_) return EM_FALSE;
        event.kind = WindowEvent::Kind::PointerMoved;
        break;
    }
    me->events_.push_back(event);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

// One browser event can list several fingers, and those that did not change are skipped: when a
// second finger lands, only it yields a press. The browser's touch 0 becomes pointer 1.
EM_BOOL WebCanvas::onTouch(int type, const EmscriptenTouchEvent* e, void* self)
{
    auto* me = static_cast<WebCanvas*>(self);
    WindowEvent::Kind kind = WindowEvent::Kind::PointerMoved;
    switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART: kind = WindowEvent::Kind::PointerPressed; break;
    case EMSCRIPTEN_EVENT_TOUCHEND: kind = WindowEvent::Kind::PointerReleased; break;
    case EMSCRIPTEN_EVENT_TOUCHCANCEL: kind = WindowEvent::Kind::PointerCancelled; break;
    default: break;
    }
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        me->events_.push_back(
            {.kind = kind, .point = me->toBuffer(t.targetX, t.targetY), .pointer = touchPointer(t)});
    }
    // Taken: the page neither scrolls, zooms nor opens a menu, and no mouse events follow.
    return EM_TRUE;
}

EM_BOOL WebCanvas::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self)
{
    auto* me = static_cast<WebCanvas*>(self);
    me->events_.push_back({.kind = WindowEvent::Kind::Minimised, .on = e->hidden != 0});
    // Fingers on a hidden page are gone: a stick left held would steer on by itself.
    me->events_.push_back({.kind = WindowEvent::Kind::Focus, .on = e->hidden == 0});
    return EM_FALSE;
}

void WebCanvas::followPageSize()
{
    double cssW = 0.0, cssH = 0.0;
    if (emscripten_get_element_css_size(selector_.c_str(), &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const Vec2 pixels = bufferSizeFor(cssW, cssH, emscripten_get_device_pixel_ratio());
    // Stored before the early return below, because the caps can hide a page resize: at ratio 2,
    // canvases of 1600 x 900 and 1920 x 1080 both give 2560 x 1440, yet the pointer scale drops
    // from 1.6 to about 1.33.
    css_ = {static_cast<float>(cssW), static_cast<float>(cssH)};
    if (pixels == pixels_) return;
    pixels_ = pixels;
    emscripten_set_canvas_element_size(selector_.c_str(), static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    events_.push_back({.kind = WindowEvent::Kind::Resized, .point = pixels});
}

// With an 800 wide canvas and a 1600 wide buffer, x 250 becomes 500. A side not yet measured, or
// zero, uses scale 1 instead of dividing by zero. Nothing is clamped, so a drag outside the canvas
// gives points beyond the buffer.
Vec2 WebCanvas::toBuffer(double cssX, double cssY) const
{
    const double sx = css_.x > 0.0f ? pixels_.x / css_.x : 1.0;
    const double sy = css_.y > 0.0f ? pixels_.y / css_.y : 1.0;
    return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

std::vector<WindowEvent> WebCanvas::poll()
{
    // Runs before the queue is taken, so a Resized event arrives in this same batch, behind
    // pointer events mapped with the earlier size.
    followPageSize();
    return std::exchange(events_, {});
}

std::vector<WindowEvent> WebCanvas::waitAndPoll(double) { return poll(); }

Vec2 WebCanvas::framebufferSize() const { return pixels_; }

// Asks the browser directly, so it can change before the queued Minimised event has been polled. A
// failed query counts as visible.
bool WebCanvas::minimised() const
{
    EmscriptenVisibilityChangeEvent v{};
    return emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden != 0;
}

PhysicalControls WebCanvas::readControls() const
{
    PhysicalControls c = heldSteeringKeys(window_);
    for (int pad = GLFW_JOYSTICK_1; pad <= GLFW_JOYSTICK_LAST; ++pad) {
        if (!glfwJoystickPresent(pad)) continue;
        int axisCount = 0, buttonCount = 0;
        const float* axes = glfwGetJoystickAxes(pad, &axisCount);
        const unsigned char* buttons = glfwGetJoystickButtons(pad, &buttonCount);
        // A pad may report fewer buttons than the standard layout; a missing one reads as not
        // held.
        auto button = [&](int i) { return buttons && i < buttonCount && buttons[i] == GLFW_PRESS; };
        // The browser's stick y grows downward; ours grows upward, like the Vertical axis.
        if (axes && axisCount >= 2) c.stick = {axes[0], -axes[1]};
        c.padConfirm = button(kPadA);
        c.padBack = button(kPadBack);
        c.padUp = button(kPadUp);
        c.padDown = button(kPadDown);
        c.padLeft = button(kPadLeft);
        c.padRight = button(kPadRight);
        // The first pad present is the one used, even when it is idle and another is being moved.
        break;
    }
    if (orientation_) {
        // Read on every call, so turning the screen takes effect at once. An angle of 0 is falsy
        // and falls through to window.orientation, which may be -90; steeringFromTilt() wraps that
        // to 270.
        const int screenAngle = EM_ASM_INT({
            return (screen.orientation && screen.orientation.angle) || window.orientation || 0;
        });
        c.tilt = ControlMixer::steeringFromTilt(orientation_->beta, orientation_->gamma, screenAngle);
    }
    return c;
}

double WebCanvas::now() const { return emscripten_get_now() / 1000.0; }

std::string WebCanvas::contextDescription() const
{
    // glGetString returns null when it fails, for instance with no current context, and a
    // std::string must not be built from null.
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return s ? std::string(s) : std::string("unknown");
    };
    return fmt::format("{} ({})", text(GL_VERSION), text(GL_RENDERER));
}

} // namespace wf
