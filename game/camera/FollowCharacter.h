#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class SceneNode;

/// A minimap-style follower of a target configured in scene data: after every frame callback
/// it sits over `MainTarget` at its own height, turned to the target's heading.
class FollowCharacter : public ScriptComponent {
public:
    static void describe(TypeBuilder<FollowCharacter>& t);

    Handle<SceneNode> MainTarget;

    void onAfterFrame() override;
};

} // namespace wf
