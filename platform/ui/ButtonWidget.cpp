/*
 * Runs a button's press and derives its look from the state a press leaves behind. press() records
 * the time and count and then fires the event; visualState() compares that time with the engine's
 * unscaled clock, and tint() turns the resulting state into a colour.
 */
#include "platform/ui/ButtonWidget.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void ButtonWidget::describe(TypeBuilder<ButtonWidget>& t)
{
    t.field("interactable", &ButtonWidget::interactable_)
        .field("onClick", &ButtonWidget::onClick_)
        .field("normalColor", &ButtonWidget::normalColor_)
        .field("pressedColor", &ButtonWidget::pressedColor_)
        .field("disabledColor", &ButtonWidget::disabledColor_)
        .operation("press", &ButtonWidget::press)
        .operation("SetInteractable", &ButtonWidget::setInteractable)
        .describedAs([](const ButtonWidget& b) { return b.interactable(); });
}

bool ButtonWidget::canPress() const { return interactable_ && isActiveAndEnabled(); }

bool ButtonWidget::press()
{
    // The first failed check returns, so a disabled button on an inactive node logs only that it
    // is not active.
    if (!node().activeInHierarchy()) {
        engine().log().writef("Button {} is not active; press ignored", node().path());
        return false;
    }
    if (!enabled()) {
        engine().log().writef("Button {} is disabled; press ignored", node().path());
        return false;
    }
    if (!interactable_) {
        engine().log().writef("Button {} is not interactable; press ignored", node().path());
        return false;
    }
    // Unscaled time lets the flash run out even while the time scale is 0. Both members are
    // written before invoke() because the event may destroy this button.
    lastPressedAt_ = engine().time().unscaledTime();
    ++pressCount_;
    // invoke() copes with a call that destroys this button; nothing of it is touched after.
    onClick_.invoke();
    return true;
}

ButtonState ButtonWidget::visualState() const
{
    if (!interactable_ || !enabled()) return ButtonState::Disabled;
    if (pointerDown_) return ButtonState::Pressed;
    // A press at 12.00 s shows as Pressed at 12.05 s and no longer at 12.20 s, unless a pointer
    // still holds the button.
    if (lastPressedAt_ >= 0.0 && engine().time().unscaledTime() - lastPressedAt_ < kPressedFlashSeconds)
        return ButtonState::Pressed;
    return ButtonState::Normal;
}

Color ButtonWidget::tint() const
{
    switch (visualState()) {
    case ButtonState::Normal: return normalColor_.clamped();
    case ButtonState::Pressed: return pressedColor_.clamped();
    case ButtonState::Disabled: return disabledColor_.clamped();
    }
    return normalColor_.clamped();
}

} // namespace wf
