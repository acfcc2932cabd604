#pragma once

#include "platform/input/Input.h"

#include <glm/vec2.hpp>

#include <array>
#include <optional>

namespace wf {

/// One frame's reading of the physical controls.
struct PhysicalControls {
    /// Held: an arrow key or its WASD twin.
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    /// The first gamepad's left stick, x right and y up, as read (no dead zone yet).
    glm::vec2 stick{0.0f};
    /// Gamepad buttons held.
    bool padBack = false;
    bool padConfirm = false;
    bool padLeft = false;
    bool padRight = false;
    bool padUp = false;
    bool padDown = false;
    /// Steering from tilting the device like a wheel, in [-1, 1]; nothing on a device that
    /// reports no orientation.
    std::optional<float> tilt;
};

/// On-screen controls' hold on each axis (Input::Axis order); nothing where none feeds it.
using OnScreenAxes = std::array<std::optional<float>, static_cast<std::size_t>(Input::Axis::Count)>;

/// Turns the physical and on-screen controls into the engine's input, once per frame.
///
/// Each virtual axis takes the strongest of keyboard, gamepad stick and on-screen control
/// (the one farthest from 0); the raw axes leave the on-screen controls out. An axis is
/// written only when the controls' value changes, so a value set by someone else (a script's
/// `axis` line) holds for as long as the controls stay where they were.
///
/// Gamepad buttons press keys on the frame they go down: back is Escape, the confirm button
/// (A / cross) is Enter, the d-pad gives the arrow keys. A reported device tilt becomes the
/// input's tilt, for the riding option that steers with it.
class ControlMixer {
public:
    /// Degrees of tilt that give full lock; a phone held as a wheel reaches it without
    /// losing sight of the screen.
    static constexpr float kFullLockTiltDegrees = 30.0f;

    /// Steering for a device reporting `beta` (front to back) and `gamma` (left to right)
    /// degrees while its screen is turned `screenAngle` degrees from its natural upright
    /// (0, 90, 180, 270 or -90): tilting the top edge right steers right, whichever way the
    /// device is held. Not-finite readings steer straight.
    [[nodiscard]] static float steeringFromTilt(double beta, double gamma, int screenAngle);

    /// Stick travel (0..1 from the centre) that counts as centred; the rest is rescaled to 0..1.
    static constexpr float kStickDeadZone = 0.2f;

    void apply(const PhysicalControls& controls, const OnScreenAxes& onScreen, Input& input);

    /// -1 for the negative key alone, +1 for the positive alone, 0 for both or neither.
    [[nodiscard]] static float keyAxis(bool negative, bool positive);
    /// The stick with a radial dead zone: 0 inside it, then rescaled so full travel stays 1.
    [[nodiscard]] static glm::vec2 withDeadZone(glm::vec2 stick);
    /// The value farther from 0; `a` on a tie.
    [[nodiscard]] static float strongest(float a, float b);

private:
    void write(Input& input, Input::Axis axis, float value, float raw);

    static constexpr std::size_t kAxes = static_cast<std::size_t>(Input::Axis::Count);
    std::array<float, kAxes> lastAxes_{};
    std::array<float, kAxes> lastRaw_{};
    PhysicalControls lastPad_;
};

} // namespace wf
