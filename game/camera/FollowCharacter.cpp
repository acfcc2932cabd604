/*
 * Hands this node and its target to hoverOver after each frame, and leaves the node alone while
 * the target does not resolve.
 */
#include "game/camera/FollowCharacter.h"

#include "game/camera/miniCameraScript.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void FollowCharacter::describe(TypeBuilder<FollowCharacter>& t)
{
    t.field("MainTarget", &FollowCharacter::MainTarget);
}

void FollowCharacter::onAfterFrame()
{
    if (const SceneNode* followed = MainTarget.get()) hoverOver(node(), *followed);
}

} // namespace wf
