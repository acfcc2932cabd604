/*
 * Turns a panel's visibility into events on change: the lifecycle callbacks work out whether it is
 * in view and hand that to settle, which invokes one event when it differs from the last reported
 * state.
 */
#include "platform/ui/PanelEvents.h"

#include "platform/scene/SceneNode.h"
#include "platform/ui/TweenPanel.h"

namespace wf {

void PanelEvents::describe(TypeBuilder<PanelEvents>& t)
{
    t.field("onShown", &PanelEvents::onShown)
        .field("onHidden", &PanelEvents::onHidden)
        .describedAs([](const PanelEvents& e) { return e.shown(); });
}

bool PanelEvents::inView() const
{
    const TweenPanel* panel = panel_.get();
    if (!panel) {
        panel_ = Handle<TweenPanel>(node().getComponent<TweenPanel>());
        panel = panel_.get();
    }
    return !panel || panel->isOpen();
}

void PanelEvents::settle(bool inView)
{
    if (inView == shown_) return;
    // Stored before the event runs, so a handler that leads back here with the same state does not
    // invoke it twice.
    shown_ = inView;
    (inView ? onShown : onHidden).invoke();
}

void PanelEvents::onEnable() { settle(inView()); }

void PanelEvents::onFrame() { settle(inView()); }

void PanelEvents::onDisable() { settle(false); }

} // namespace wf
