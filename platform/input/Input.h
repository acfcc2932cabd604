#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wf {

enum class Key : std::uint8_t { Escape, Space, Enter, F11, Left, Right, Up, Down, Count };

/// The key named exactly as in scripts ("Escape", "Space", "Enter", "F11", "Left", ...).
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);
/// The script name of a key; empty for a value that names no key.
[[nodiscard]] std::string_view keyName(Key key);

/// Virtual axes and this frame's key presses. A backend (window, headless script, on-screen
/// joysticks) writes them before the frame; game code only reads.
class Input {
public:
    enum class Axis : std::uint8_t { Horizontal, Vertical, Count };

    /// The named axis ("Horizontal" or "Vertical") in [-1, 1]; 0 for an unknown name.
    [[nodiscard]] float axis(std::string_view name) const;
    [[nodiscard]] float axis(Axis a) const
    {
        const auto index = static_cast<std::size_t>(a);
        return index < axes_.size() ? axes_[index] : 0.0f;
    }
    /// Holds a value until changed; clamped to [-1, 1]. Returns false for an unknown name.
    bool setAxis(std::string_view name, float value);
    void setAxis(Axis a, float value);

    /// The named axis from the physical controls alone (keyboard, gamepad), without the
    /// on-screen joysticks; in [-1, 1]. The window backend writes it beside axis(); headless
    /// runs leave it at 0.
    [[nodiscard]] float rawAxis(Axis a) const
    {
        const auto index = static_cast<std::size_t>(a);
        return index < rawAxes_.size() ? rawAxes_[index] : 0.0f;
    }
    [[nodiscard]] float rawAxis(std::string_view name) const
    {
        const auto a = axisFromName(name);
        return a ? rawAxis(*a) : 0.0f;
    }
    /// Holds a value until changed; clamped to [-1, 1], a value that is not a number is 0.
    void setRawAxis(Axis a, float value)
    {
        const auto index = static_cast<std::size_t>(a);
        if (index >= rawAxes_.size()) return;
        float v = 0.0f; // stays 0 for NaN, which fails every comparison
        if (value > 1.0f) v = 1.0f;
        else if (value < -1.0f) v = -1.0f;
        else if (value >= -1.0f) v = value;
        rawAxes_[index] = v;
    }

    /// Steering from tilting the device, in [-1, 1] (full lock left to right), or nothing when
    /// the device cannot tell (no sensor, or none reported yet). A backend with an orientation
    /// sensor (the browser on a phone) writes it; others leave it empty.
    [[nodiscard]] std::optional<float> tilt() const { return tilt_; }
    /// Clamped to [-1, 1]; a value that is not a number counts as level (0).
    void setTilt(float value) { tilt_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }
    /// The sensor went away.
    void clearTilt() { tilt_.reset(); }

    /// True during the frame the key went down.
    [[nodiscard]] bool keyDown(Key key) const { return valid(key) && down_[static_cast<std::size_t>(key)]; }
    /// Marks the key as down for the coming frame; a value that names no key is ignored.
    void pressKey(Key key)
    {
        if (valid(key)) down_[static_cast<std::size_t>(key)] = true;
    }

    /// Clears last frame's presses; axes hold. The frame loop calls it before writing the
    /// coming frame's input.
    void beginFrame() { down_.fill(false); }

    [[nodiscard]] static std::optional<Axis> axisFromName(std::string_view name);

private:
    static bool valid(Key key) { return static_cast<std::size_t>(key) < static_cast<std::size_t>(Key::Count); }

    std::array<float, static_cast<std::size_t>(Axis::Count)> axes_{};
    std::array<float, static_cast<std::size_t>(Axis::Count)> rawAxes_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
    std::optional<float> tilt_;
};

} // namespace wf
