/*
 * Builds a sprite's look from its name alone. The rules run from top to bottom and a name may
 * match several; each overwrites just the fields it sets, so their order decides the result.
 */
#include "platform/render/UiSprites.h"

#include "platform/render/Models.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wf {

namespace {

// Case matters: "Background" does not contain "Round", so it stays clear of the round rule below.
bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

const glm::vec4 kDeepPanel{0.08f, 0.13f, 0.22f, 0.92f};

} // namespace

UiSpriteStyle uiSpriteStyle(std::string_view sprite)
{
    UiSpriteStyle style;
    if (sprite.empty()) return style;
    if (has(sprite, "Background")) {
        style.radius = 0.0f;
        style.gradient = 0.45f;
        style.paint = {0.05f, 0.3f, 0.52f, 1.0f};
    }
    if (has(sprite, "Panel") || has(sprite, "Dialog") || has(sprite, "Box")) {
        style.radius = 22.0f;
        style.gradient = 0.06f;
        style.paint = kDeepPanel;
        // Square corners let a backdrop reach the corners of the screen. This and the card rule
        // apply only to names that also matched the panel test.
        if (has(sprite, "Backdrop")) style.radius = 0.0f;
        // A dialog or card stands in front of other buttons and the world: see-through, they
        // would read as its own.
        if (has(sprite, "Dialog")) style.paint.a = 1.0f;
        if (has(sprite, "Card")) {
            style.paint = {0.11f, 0.18f, 0.31f, 1.0f};
            style.border = 4.0f;
            style.gradient = 0.12f;
        }
    }
    if (sprite.starts_with("Button") || sprite == "LevelTile") {
        style.radius = 18.0f;
        style.border = 3.0f;
        style.gradient = 0.18f;
        style.paint = {0.2f, 0.45f, 0.9f, 1.0f};
        const std::array<std::pair<std::string_view, glm::vec4>, 9> colours{{
            {"Green", {0.22f, 0.74f, 0.32f, 1}}, {"Red", {0.86f, 0.2f, 0.18f, 1}}, {"Blue", {0.2f, 0.45f, 0.9f, 1}},
            {"Yellow", {0.98f, 0.8f, 0.15f, 1}}, {"Orange", {0.98f, 0.55f, 0.12f, 1}}, {"Grey", {0.55f, 0.57f, 0.6f, 1}},
            {"Gray", {0.55f, 0.57f, 0.6f, 1}}, {"Purple", {0.6f, 0.3f, 0.85f, 1}}, {"White", {0.95f, 0.95f, 0.95f, 1}}}};
        // Does not stop at a match, so with two colour names the later in the table wins. With
        // none, the blue set above stays, as for "LevelTile".
        for (const auto& [name, colour] : colours) {
            if (has(sprite, name)) style.paint = colour;
        }
        style.lockWhenDisabled = sprite == "LevelTile";
    }
    // Coming after the button rule, this replaces its paint: "ButtonGreenIcon" ends up dark, not
    // green.
    if (sprite.ends_with("Icon")) {
        style.round = true;
        style.border = 3.0f;
        style.gradient = 0.15f;
        style.paint = {0.08f, 0.12f, 0.2f, 0.75f};
    }
    // Paint stays white here, so a bar shows the widget's own colour.
    if (sprite.starts_with("Bar")) {
        style.round = true;
        style.gradient = sprite == "BarFill" ? 0.25f : 0.0f;
    }
    if (sprite == "CoinBar") {
        style.round = true;
        style.paint = {0.05f, 0.09f, 0.16f, 0.78f};
        style.icon = UiIcon::Coin;
    }
    if (sprite == "Coin") {
        style.shape = false;
        style.icon = UiIcon::Coin;
    }
    if (sprite == "Logo") {
        style.radius = 48.0f;
        style.border = 5.0f;
        style.gradient = 0.35f;
        style.paint = {0.0f, 0.56f, 0.78f, 1.0f};
    }
    if (sprite == "Lock") {
        style.shape = false;
        style.icon = UiIcon::Lock;
    }
    if (sprite == "StarEmpty" || sprite == "StarLit") {
        style.shape = false;
        style.icon = sprite == "StarLit" ? UiIcon::StarLit : UiIcon::StarEmpty;
    }
    if (has(sprite, "Circle") || has(sprite, "Round") || has(sprite, "Knob")) {
        style.round = true;
        style.gradient = 0.2f;
    }
    if (sprite == "JoystickBase") {
        style.round = true;
        style.paint = {0.85f, 0.9f, 1.0f, 0.35f};
        style.icon = UiIcon::Ring;
    }
    // The suffix is 7 characters long, so "Picture" alone names no model. For a known model
    // "Boat", "BoatPicture" has 11 characters and keeps the first 4.
    if (sprite.size() > 7 && sprite.ends_with("Picture")) {
        const std::string_view model = sprite.substr(0, sprite.size() - 7);
        const auto names = modelNames();
        // An unknown model leaves `model` empty, and the sprite is drawn as a shape.
        if (std::find(names.begin(), names.end(), model) != names.end()) {
            style.model = std::string(model);
            style.radius = 16.0f;
        }
    }
    return style;
}

} // namespace wf
