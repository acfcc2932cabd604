/*
 * Steers a node directly from two input axes, scaling both by frame time so speed does not depend
 * on frame rate.
 */
#include "game/camera/Player.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void Player::describe(TypeBuilder<Player>& t)
{
    t.field("movementSpeed", &Player::movementSpeed).field("turningSpeed", &Player::turningSpeed);
}

void Player::onFrame()
{
    Engine& e = engine();
    const float dt = e.time().deltaTime();
    SceneNode& n = node();
    const float turn = e.input().rawAxis(Input::Axis::Horizontal) * turningSpeed * dt;
    // Multiplying on the right turns about the node's own up axis. Turning first makes the move
    // below use the new heading.
    n.setLocalRotation(n.localRotation() * angleAxis(turn, kVecUp));
    const float move = e.input().rawAxis(Input::Axis::Vertical) * movementSpeed * dt;
    n.setPosition(n.position() + n.forward() * move);
}

} // namespace wf
