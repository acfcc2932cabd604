/*
 * Two steps make up the follow: the target's rotation or heading becomes a frame, and that frame
 * yields both the point to reach and the rotation to take. onAfterFrame eases the node toward
 * them, while snapToTarget writes them at once. The only follow state carried between frames is
 * the node's own pose, so moving the node from elsewhere simply changes where the next step
 * starts.
 */
#include "platform/camera/AutoFollowCamera.h"

#include "platform/camera/Smoothing.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>

namespace wf {

namespace {
constexpr float kNoOffset = 1e-4f;
}

void AutoFollowCamera::describe(TypeBuilder<AutoFollowCamera>& t)
{
    t.field("target", &AutoFollowCamera::target_)
        .field("moveSpeed", &AutoFollowCamera::moveSpeed_)
        .field("turnSpeed", &AutoFollowCamera::turnSpeed_)
        .field("offset", &AutoFollowCamera::offset_)
        .field("followTilt", &AutoFollowCamera::followTilt_)
        .operation("SnapToTarget", &AutoFollowCamera::snapToTarget);
}

Quat AutoFollowCamera::headingFrame(const SceneNode& target) const
{
    return followTilt_ ? target.rotation() : yawTurn(target.heading());
}

Vec3 AutoFollowCamera::chasePoint(const SceneNode& target, Quat frame) const
{
    return target.position() + frame * offset_;
}

Quat AutoFollowCamera::desiredRotation(const SceneNode& target, Quat frame, Vec3 from) const
{
    const Vec3 toTarget = target.position() - from;
    // Either length near zero leaves no usable look direction, so the frame's rotation is taken.
    // The offset needs its own test: with a zero offset the easing node still trails a moving
    // target, and looking along that gap would turn it away from the target's heading.
    if (glm::length(offset_) < kNoOffset || glm::length(toTarget) < kNoOffset) return frame;
    return lookRotation(toTarget, upOf(frame));
}

Vec3 AutoFollowCamera::desiredPosition() const
{
    const SceneNode* t = target_.get();
    if (!t) return node().position();
    return chasePoint(*t, headingFrame(*t));
}

void AutoFollowCamera::snapToTarget()
{
    const SceneNode* t = target_.get();
    if (!t) return;
    const Quat frame = headingFrame(*t);
    const Vec3 position = chasePoint(*t, frame);
    node().setPositionAndRotation(position, desiredRotation(*t, frame, position));
}

void AutoFollowCamera::onAfterFrame()
{
    const SceneNode* t = target_.get();
    if (!t) return;
    const float dt = engine().time().deltaTime();
    // Written as a negation so that a NaN step returns here too.
    if (!(dt > 0.0f)) return;
    SceneNode& self = node();
    // The heading is read once a frame: the place aimed for and the turn share it.
    const Quat frame = headingFrame(*t);
    // With moveSpeed 3 and a step of 1/60 s, the share is 1 - e^-0.05, so about 4.9% of the gap
    // closes in this frame.
    const Vec3 position = lerp(self.position(), chasePoint(*t, frame), smoothing(moveSpeed_, dt));
    const Quat rotation =
        slerpRotation(self.rotation(), desiredRotation(*t, frame, position), smoothing(turnSpeed_, dt));
    self.setPositionAndRotation(position, rotation);
}

} // namespace wf
