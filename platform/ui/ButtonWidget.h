#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"

#include <array>
#include <string_view>

namespace wf {

/// What the renderer shows a button as.
enum class ButtonState : int { Normal, Pressed, Disabled };

template <>
struct EnumNames<ButtonState> {
    static constexpr std::array<std::string_view, 3> names{"Normal", "Pressed", "Disabled"};
};

/// A pressable user-interface element; `get` prints its interactable flag. Its node's UIRect
/// is where it takes pointer hits (see UIHitTest.h); its look is the node's ImageWidget tinted
/// by tint().
///
/// press() runs `onClick` only while the node is active in the hierarchy, the button is
/// enabled and interactable; otherwise it logs why and does nothing. The headless `click`
/// command and the window build's pointer both come through press().
class ButtonWidget : public Component {
public:
    /// How long (real seconds) a press shows as Pressed when no pointer is held.
    static constexpr float kPressedFlashSeconds = 0.1f;

    static void describe(TypeBuilder<ButtonWidget>& t);

    /// Runs onClick; returns false (after a log line) when the button cannot be pressed now.
    bool press();
    [[nodiscard]] bool canPress() const;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    [[nodiscard]] SceneEvent& onClick() { return onClick_; }
    [[nodiscard]] const SceneEvent& onClick() const { return onClick_; }

    /// Held down by a pointer (the window build sets it between press and release).
    void setPointerDown(bool down) { pointerDown_ = down; }
    [[nodiscard]] ButtonState visualState() const;
    /// The colour for the current visual state.
    [[nodiscard]] Color tint() const;
    [[nodiscard]] int pressCount() const { return pressCount_; }

private:
    bool interactable_ = true;
    SceneEvent onClick_;
    Color normalColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    // Greyed but opaque: a locked tile or a disabled RIDE must not show the world through it.
    Color disabledColor_{0.55f, 0.57f, 0.62f, 1.0f};

    bool pointerDown_ = false;
    double lastPressedAt_ = -1.0;
    int pressCount_ = 0;
};

} // namespace wf
