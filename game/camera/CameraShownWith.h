#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class SceneNode;

/// Draws this node's camera only while `shownWith` is shown: the minimap, a view of its own
/// rather than an interface element, goes away with the heads-up display when the pause,
/// completion or failure panel takes the screen.
class CameraShownWith : public ScriptComponent {
public:
    static void describe(TypeBuilder<CameraShownWith>& t);

    Handle<SceneNode> shownWith;

    void onStart() override { follow(); }
    void onAfterFrame() override { follow(); }

private:
    void follow();
};

} // namespace wf
