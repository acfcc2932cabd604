/*
 * Switches components on and off, passing changes to the engine only when the node is active.
 */
#include "platform/scene/Component.h"

#include "platform/engine/Engine.h"
#include "platform/registry/ComponentType.h"
#include "platform/scene/SceneNode.h"

namespace wf {

Component::Component() = default;

Component::~Component() = default;

// Needs a node, so it cannot be used from a constructor.
Engine& Component::engine() const { return node_->engine(); }

void Component::setEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the engine is told, so setting the same value again from a callback returns
    // early.
    enabled_ = enabled;
    if (!node_ || destroyed_ || !node_->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        engine().activate(*this);
    } else {
        engine().deactivate(*this);
    }
}

void Component::restFrom(FrameCallback which, bool resting)
{
    // Without a live node there is no engine list to change.
    if (!node_ || destroyed_) return;
    CallbackLists& lists = engine().callbacks_;
    if (resting) lists.rest(*this, which);
    else lists.wake(*this, which);
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : std::string_view(); }

} // namespace wf
