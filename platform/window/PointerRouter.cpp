#include "platform/window/PointerRouter.h"

#include "platform/engine/Engine.h"
#include "platform/input/OnScreenControl.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/UIHitTest.h"

namespace wf {
namespace {

void collect(const SceneNode& node, std::vector<OnScreenControl*>& out)
{
    if (!node.activeInHierarchy()) return;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component& c = node.component(i);
        if (c.isDestroyed() || !c.enabled()) continue;
        if (auto* control = dynamic_cast<OnScreenControl*>(&c)) out.push_back(control);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) collect(*node.child(i), out);
}

} // namespace

std::vector<OnScreenControl*> PointerRouter::onScreenControls() const
{
    std::vector<OnScreenControl*> out;
    for (const Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) collect(*scene->root(i), out);
    }
    return out;
}

OnScreenControl* PointerRouter::heldControl() const
{
    Component* c = control_.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<OnScreenControl*>(c) : nullptr;
}

void PointerRouter::pressed(Vec2 windowPoint)
{
    cancel();
    down_ = true;
    for (OnScreenControl* control : onScreenControls()) {
        if (control->pointerPressed(windowPoint)) {
            control_ = dynamic_cast<Component*>(control);
            return;
        }
    }
    if (ButtonWidget* button = buttonAtWindowPoint(engine_, windowPoint)) {
        button_ = button;
        button->setPointerDown(true);
    }
}

void PointerRouter::moved(Vec2 windowPoint)
{
    if (!down_) return;
    if (OnScreenControl* control = heldControl()) {
        control->pointerMoved(windowPoint);
        return;
    }
    if (ButtonWidget* button = button_.get()) {
        button->setPointerDown(buttonAtWindowPoint(engine_, windowPoint) == button);
    }
}

void PointerRouter::released(Vec2 windowPoint)
{
    if (!down_) return;
    down_ = false;
    if (OnScreenControl* control = heldControl()) {
        control_.reset();
        control->pointerReleased();
        return;
    }
    control_.reset();
    ButtonWidget* button = button_.get();
    button_.reset();
    if (!button) return;
    button->setPointerDown(false);
    if (buttonAtWindowPoint(engine_, windowPoint) == button) button->press();
}

void PointerRouter::cancel()
{
    if (OnScreenControl* control = heldControl()) control->pointerReleased();
    if (ButtonWidget* button = button_.get()) button->setPointerDown(false);
    control_.reset();
    button_.reset();
    down_ = false;
}

OnScreenAxes PointerRouter::onScreenAxes() const
{
    OnScreenAxes axes{};
    for (const OnScreenControl* control : onScreenControls()) {
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const auto value = control->axisValue(static_cast<Input::Axis>(i));
            if (!value) continue;
            axes[i] = axes[i] ? ControlMixer::strongest(*axes[i], *value) : *value;
        }
    }
    return axes;
}

} // namespace wf
