#include "game/camera/miniCameraScript.h"

#include "game/level/GameController.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void miniCameraScript::describe(TypeBuilder<miniCameraScript>& t)
{
    t.field("MiniMapTarget", &miniCameraScript::MiniMapTarget).field("gc", &miniCameraScript::gc);
}

void miniCameraScript::onStart()
{
    if (const GameController* controller = gc.get()) MiniMapTarget = controller->currentBoat;
}

void miniCameraScript::onAfterFrame()
{
    if (const SceneNode* followed = MiniMapTarget.get()) hoverOver(node(), *followed);
}

void hoverOver(SceneNode& follower, const SceneNode& target)
{
    const Vec3 at = target.position();
    // Its own heading is replaced, so only its pitch and roll are read.
    const Tilt own = tiltOf(follower.rotation());
    // One write of the pose: the same sums as setting position and angles in turn.
    follower.setPositionAndRotation({at.x, follower.position().y, at.z}, eulerToQuat({own.pitch, target.heading(), own.roll}));
}

} // namespace wf
