/*
 * Turns presses, moves and releases, told apart by pointer id, into calls on on-screen controls
 * and buttons. A press adds one record to the shared list held_, even when it hits nothing; later
 * moves and the release look that record up and act only on what the press took. Records keep
 * handles, which are resolved afresh and tested for null at each use, since a target may go away
 * while a finger is down. Controls are asked before buttons throughout.
 */
#include "platform/window/PointerRouter.h"

#include "platform/engine/Engine.h"
#include "platform/input/OnScreenControl.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/UIHitTest.h"

#include <algorithm>

namespace wf {
namespace {

// Walks depth first, a node before its children, and that order decides which control is offered a
// press first. An inactive node ends the walk for its whole subtree.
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

// Null when the record has no control, or when the control has been destroyed or disabled since
// the press; callers then treat the pointer as not steering anything.
OnScreenControl* PointerRouter::heldControl(const Held& held)
{
    Component* c = held.control.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<OnScreenControl*>(c) : nullptr;
}

PointerRouter::Held* PointerRouter::find(PointerId pointer)
{
    auto it = std::find_if(held_.begin(), held_.end(), [pointer](const Held& h) { return h.id == pointer; });
    return it == held_.end() ? nullptr : &*it;
}

// The argument must not be null: a null would match every record that has no live control.
bool PointerRouter::heldByAnyPointer(const OnScreenControl* control) const
{
    return std::any_of(held_.begin(), held_.end(), [control](const Held& h) { return heldControl(h) == control; });
}

void PointerRouter::letGo(Held& held)
{
    if (OnScreenControl* control = heldControl(held)) control->pointerReleased();
    if (ButtonWidget* button = held.button.get()) button->setPointerDown(false);
    held.control.reset();
    held.button.reset();
}

void PointerRouter::pressed(Vec2 windowPoint, PointerId pointer)
{
    // Keeps at most one record per pointer id, which find() relies on because it returns the first
    // match.
    cancel(pointer);
    Held held;
    held.id = pointer;
    for (OnScreenControl* control : onScreenControls()) {
        if (heldByAnyPointer(control)) continue;
        // A control may refuse the point by returning false; the next one is then asked, and the
        // buttons come last.
        if (control->pointerPressed(windowPoint)) {
            held.control = dynamic_cast<Component*>(control);
            held_.push_back(std::move(held));
            return;
        }
    }
    if (ButtonWidget* button = buttonAtWindowPoint(engine_, windowPoint)) {
        held.button = button;
        button->setPointerDown(true);
    }
    // A press on empty space is recorded with both handles empty, so sliding onto a button
    // afterwards and releasing there does not click it.
    held_.push_back(std::move(held));
}

void PointerRouter::moved(Vec2 windowPoint, PointerId pointer)
{
    Held* held = find(pointer);
    if (!held) return;
    if (OnScreenControl* control = heldControl(*held)) {
        control->pointerMoved(windowPoint);
        return;
    }
    if (ButtonWidget* button = held->button.get()) {
        // Worked out anew on each move, so sliding off the button and back shows it pressed again.
        button->setPointerDown(buttonAtWindowPoint(engine_, windowPoint) == button);
    }
}

void PointerRouter::released(Vec2 windowPoint, PointerId pointer)
{
    Held* held = find(pointer);
    if (!held) return;
    // Both targets are taken out before the erase below, which leaves `held` pointing at a removed
    // or shifted element.
    OnScreenControl* control = heldControl(*held);
    ButtonWidget* button = control ? nullptr : held->button.get();
    // Off the list before anything runs: a button's click may load a scene and cancel().
    std::erase_if(held_, [pointer](const Held& h) { return h.id == pointer; });
    if (control) {
        control->pointerReleased();
        return;
    }
    if (!button) return;
    button->setPointerDown(false);
    if (buttonAtWindowPoint(engine_, windowPoint) == button) button->press();
}

void PointerRouter::cancel(PointerId pointer)
{
    if (Held* held = find(pointer)) {
        letGo(*held);
        std::erase_if(held_, [pointer](const Held& h) { return h.id == pointer; });
    }
}

void PointerRouter::cancel()
{
    for (Held& held : held_) letGo(held);
    held_.clear();
}

OnScreenAxes PointerRouter::onScreenAxes() const
{
    OnScreenAxes axes{};
    for (const OnScreenControl* control : onScreenControls()) {
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const auto value = control->axisValue(static_cast<Input::Axis>(i));
            if (!value) continue;
            // An axis that no control reports stays empty, which differs from one held at 0.
            axes[i] = axes[i] ? ControlMixer::strongest(*axes[i], *value) : *value;
        }
    }
    return axes;
}

} // namespace wf
