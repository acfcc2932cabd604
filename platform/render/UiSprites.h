#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace wf {

/// A small picture drawn over (or instead of) a sprite's shape.
enum class UiIcon : std::uint8_t { None, Coin, Lock, StarEmpty, StarLit, Ring };

/// How an interface sprite is drawn, none of them from an image file: the sprite name picks
/// a shape and a paint the widget's colour then tints.
struct UiSpriteStyle {
    float radius = 0.0f;     ///< corner radius, canvas units
    bool round = false;      ///< a circle or pill: the radius is half the shorter side
    float border = 0.0f;     ///< darker rim inside the edge, canvas units
    float gradient = 0.0f;   ///< top this much lighter and bottom darker (0..1)
    glm::vec4 paint{1.0f};   ///< multiplied by the widget's colour
    bool shape = true;       ///< false: only the icon is drawn
    UiIcon icon = UiIcon::None;
    /// A padlock in the corner while the widget's button cannot be pressed (a locked level).
    bool lockWhenDisabled = false;
    /// The model pictured (a rendered preview), for "<Model>Picture" sprites of a known model.
    std::string model;
};

/// The game's sprites by name: "Button<Colour>" (Green, Red, Blue, Yellow, Orange, Grey,
/// Purple, White) raised rounded buttons; names with "Panel", "Dialog" or "Box" rounded dark
/// panels ("PanelBackdrop" covers the screen; names with "Card" are opaque, rimmed cards); "...Background" a deep-water gradient;
/// "LevelTile" a raised tile with a padlock while locked; "...Icon" a round dark button; "Bar..." a pill (health bars);
/// "CoinBar" a pill with a coin; "Coin" a coin alone; "Logo" a glossy badge; "Lock" a
/// padlock; "StarEmpty" and "StarLit" rating stars; "JoystickBase" a ring and "JoystickKnob"
/// a knob (names with "Circle", "Round" or "Knob" are round); "<Model>Picture" that model of
/// Models.h. Anything else (also the empty name) is a plain rectangle in the widget's colour.
[[nodiscard]] UiSpriteStyle uiSpriteStyle(std::string_view sprite);

} // namespace wf
