/*
 * Swings the node around its target on a heading of its own, kept in heading_ between frames,
 * while height is eased from the node's current position. Two flags choose how a frame begins:
 * hasHeading_ is false after enabling, and resting_ is true after a frame skipped with the camera
 * off. The pose is then rebuilt from heading, distance and height.
 */
#include "platform/camera/SmoothFollowCamera.h"

#include "platform/camera/Camera.h"
#include "platform/camera/Smoothing.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void SmoothFollowCamera::describe(TypeBuilder<SmoothFollowCamera>& t)
{
    t.field("target", &SmoothFollowCamera::target_)
        .field("distance", &SmoothFollowCamera::distance_)
        .field("height", &SmoothFollowCamera::height_)
        .field("heightDamping", &SmoothFollowCamera::heightDamping_)
        .field("rotationDamping", &SmoothFollowCamera::rotationDamping_)
        .operation("SetDistance", &SmoothFollowCamera::setDistance);
}

void SmoothFollowCamera::onAfterFrame()
{
    const SceneNode* t = target_.get();
    if (!t) return;
    const float dt = engine().time().deltaTime();
    if (!(dt > 0.0f)) return;
    SceneNode& self = node();
    // This check follows the time-step check, so switching the camera off and on within a pause
    // does not set the flag, and easing carries on from the old heading.
    if (cameraSwitchedOff(self)) {
        resting_ = true;
        return;
    }
    const Vec3 targetPosition = t->position();
    const float wantedHeading = t->heading();
    float y = targetPosition.y + height_;
    if (resting_) {
        // Shown again after resting: start where the follow would have settled by now.
        heading_ = wantedHeading;
        hasHeading_ = true;
        resting_ = false;
    } else {
        if (!hasHeading_) {
            // Start from where the camera already looks, so enabling it does not jump.
            heading_ = self.heading();
            hasHeading_ = true;
        }
        heading_ = lerpAngle(heading_, wantedHeading, smoothing(rotationDamping_, dt));
        // With heightDamping 2 and a step of 0.1 s, the share is 1 - e^-0.2, so about 18% of the
        // height gap closes.
        y = lerp(self.position().y, y, smoothing(heightDamping_, dt));
    }

    Vec3 position = targetPosition - forwardOf(yawTurn(heading_)) * distance_;
    // Height is set apart from the swing, because it has its own damping and must not be
    // overwritten by the target's height.
    position.y = y;
    const Vec3 look = targetPosition - position;
    self.setPositionAndRotation(position, lookRotation(look, kVecUp));
}

} // namespace wf
