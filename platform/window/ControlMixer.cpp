/*
 * Merges one frame's controls into Input. apply() filters the stick, picks the strongest source
 * for each axis and lets write() pass on only changes; pad buttons are compared with the previous
 * frame's. The remembered values carry over between calls, so one mixer should serve one Input.
 */
#include "platform/window/ControlMixer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf {

float ControlMixer::keyAxis(bool negative, bool positive)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

// A push of 0.6 along x rescales to (0.6 - 0.2) / 0.8 = 0.5. Travel is above the dead zone by the
// time it divides, so never 0.
glm::vec2 ControlMixer::withDeadZone(glm::vec2 stick)
{
    if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) return glm::vec2(0.0f);
    const float travel = glm::length(stick);
    if (travel <= kStickDeadZone) return glm::vec2(0.0f);
    // Radial, so a diagonal push is not cut on one axis; the rescale keeps small moves small.
    const float scaled = std::min(1.0f, (travel - kStickDeadZone) / (1.0f - kStickDeadZone));
    const glm::vec2 out = stick * (scaled / travel);
    return glm::clamp(out, glm::vec2(-1.0f), glm::vec2(1.0f));
}

float ControlMixer::steeringFromTilt(double beta, double gamma, int screenAngle)
{
    if (!std::isfinite(beta) || !std::isfinite(gamma)) return 0.0f;
    // Held sideways, turning the device like a wheel moves beta; upright, it moves gamma.
    double degrees = 0.0;
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // one: -90 becomes 270.
    switch (((screenAngle % 360) + 360) % 360) {
    case 90: degrees = beta; break;
    case 270: degrees = -beta; break;
    case 180: degrees = -gamma; break;
    default: degrees = gamma; break;
    }
    return static_cast<float>(std::clamp(degrees / kFullLockTiltDegrees, -1.0, 1.0));
}

float ControlMixer::strongest(float a, float b)
{
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// The remembered values start at 0, so controls at rest write nothing, not even on the first
// frame.
void ControlMixer::write(Input& input, Input::Axis axis, float value, float raw)
{
    const auto i = static_cast<std::size_t>(axis);
    if (value != lastAxes_[i]) {
        input.setAxis(axis, value);
        lastAxes_[i] = value;
    }
    if (raw != lastRaw_[i]) {
        input.setRawAxis(axis, raw);
        lastRaw_[i] = raw;
    }
}

void ControlMixer::apply(const PhysicalControls& c, const OnScreenAxes& onScreen, Input& input)
{
    const glm::vec2 stick = withDeadZone(c.stick);
    const float rawH = strongest(keyAxis(c.left, c.right), stick.x);
    const float rawV = strongest(keyAxis(c.down, c.up), stick.y);
    auto screen = [&](Input::Axis a) {
        const auto& v = onScreen[static_cast<std::size_t>(a)];
        return v && std::isfinite(*v) ? std::clamp(*v, -1.0f, 1.0f) : 0.0f;
    };
    write(input, Input::Axis::Horizontal, strongest(rawH, screen(Input::Axis::Horizontal)), rawH);
    write(input, Input::Axis::Vertical, strongest(rawV, screen(Input::Axis::Vertical)), rawV);

    auto pressOnEdge = [&](bool now, bool before, Key key) {
        if (now && !before) input.pressKey(key);
    };
    pressOnEdge(c.padBack, lastPad_.padBack, Key::Escape);
    pressOnEdge(c.padConfirm, lastPad_.padConfirm, Key::Enter);
    pressOnEdge(c.padLeft, lastPad_.padLeft, Key::Left);
    pressOnEdge(c.padRight, lastPad_.padRight, Key::Right);
    pressOnEdge(c.padUp, lastPad_.padUp, Key::Up);
    pressOnEdge(c.padDown, lastPad_.padDown, Key::Down);
    // Without a reading, the input's tilt keeps its last value.
    if (c.tilt) input.setTilt(*c.tilt);
    // Has to come after the edge checks, which would otherwise compare the frame with itself and
    // press nothing.
    lastPad_ = c;
}

} // namespace wf
