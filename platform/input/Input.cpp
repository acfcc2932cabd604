/*
 * Translates script names of keys and axes to enum values and back, and stores virtual axis values
 * that are finite and within [-1, 1].
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace wf {
namespace {

// Entries must stand in the order of Key, because a position here is cast straight to a Key:
// "Left" at index 4 gives Key::Left.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames{
    "Escape", "Space", "Enter", "F11", "Left", "Right", "Up", "Down"};

} // namespace

std::optional<Key> keyFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::string_view keyName(Key key)
{
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view();
}

std::optional<Input::Axis> Input::axisFromName(std::string_view name)
{
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    return std::nullopt;
}

float Input::axis(std::string_view name) const
{
    const auto a = axisFromName(name);
    return a ? axis(*a) : 0.0f;
}

bool Input::setAxis(std::string_view name, float value)
{
    const auto a = axisFromName(name);
    if (!a) return false;
    setAxis(*a, value);
    return true;
}

void Input::setAxis(Axis a, float value)
{
    if (static_cast<std::size_t>(a) >= axes_.size()) return;
    // The finite test comes first because std::clamp would let NaN through; an infinity therefore
    // becomes 0, not 1.
    axes_[static_cast<std::size_t>(a)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

} // namespace wf
