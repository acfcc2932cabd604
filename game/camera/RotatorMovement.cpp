/*
 * Spins a node by adding a small local turn each frame.
 */
#include "game/camera/RotatorMovement.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void RotatorMovement::describe(TypeBuilder<RotatorMovement>& t)
{
    t.field("speed", &RotatorMovement::speed).field("isBack", &RotatorMovement::isBack);
}

void RotatorMovement::onFrame()
{
    // With the defaults, speed 2 and isBack true, this is -2 degrees per second; a negative speed
    // reverses either sense.
    const float degrees = (isBack ? -speed : speed) * engine().time().deltaTime();
    SceneNode& n = node();
    n.setLocalRotation(n.localRotation() * angleAxis(degrees, kVecUp));
}

} // namespace wf
