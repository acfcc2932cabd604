/*
 * Moves a two-node side camera rig around a followed jet ski. The frame callback carries the pivot
 * and updates the zoom; the after-frame callback then turns the camera and glides it to its
 * placement using that zoom. Both pass through followsNow first, which tracks whether the camera
 * is switched off and snaps the rig into place when it returns. The snap reuses the same aim and
 * place helpers with a full share.
 */
#include "game/camera/LookAtTarget.h"

#include "game/jetski/FloatingObject.h"
#include "game/jetski/JetSkiController.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace wf {

void LookAtTarget::describe(TypeBuilder<LookAtTarget>& t)
{
    t.field("target", &LookAtTarget::target)
        .field("speed", &LookAtTarget::speed)
        .field("CamPivot", &LookAtTarget::CamPivot)
        .field("mTransCam", &LookAtTarget::mTransCam)
        .field("cameraAngle", &LookAtTarget::cameraAngle)
        .field("ZoomFactor", &LookAtTarget::ZoomFactor);
}

void LookAtTarget::onFrame()
{
    SceneNode* followed = target.get();
    if (!followed || !followsNow(*followed)) return;
    const float dt = engine().time().deltaTime();

    if (SceneNode* pivot = CamPivot.get()) {
        pivot->setPosition(followed->position());
        const auto* rider = followed->getComponent<JetSkiController>();
        // In the air the pivot still follows the position but keeps its heading. A target without
        // a JetSkiController is treated as on the water.
        if (!(rider && rider->inAir)) {
            // Component-wise on purpose: the shortest-way blend would turn a 350 -> 10 heading
            // change the short way, and the camera is known for taking the long way round.
            const Vec3 from = pivot->eulerAngles();
            const Vec3 to{from.x, followed->heading(), from.z};
            // At 0.02 s per frame the share is 0.008, so a pivot at 350 with a goal of 10 moves to
            // 347.28, down through 180. The cap at 1 stops a long frame from overshooting.
            pivot->setEulerAngles(lerp(from, to, std::min(kPivotRate * dt, 1.0f)));
        }
    }
    followZoom(*followed);
}

void LookAtTarget::onAfterFrame()
{
    SceneNode* followed = target.get();
    SceneNode* camera = mTransCam.get();
    if (!followed || !camera || !followsNow(*followed)) return;
    const float dt = engine().time().deltaTime();
    aim(*camera, *followed, std::min(speed * dt, 1.0f));
    place(*camera, std::min(kSideRate * dt, 1.0f), std::min(kEndRate * dt, 1.0f));
}

// This check changes state, so call it once per callback. The call that ends a rest settles the
// rig and returns false, which keeps the caller from blending on top of the snap.
bool LookAtTarget::followsNow(const SceneNode& followed)
{
    if (cameraSwitchedOff(node())) {
        resting_ = true;
        return false;
    }
    if (!resting_) return true;
    resting_ = false;
    settle(followed);
    return false;
}

void LookAtTarget::settle(const SceneNode& followed)
{
    if (SceneNode* pivot = CamPivot.get()) {
        // Only the heading is taken from the target; the pivot keeps its own pitch and roll, as in
        // the gradual blend.
        const Vec3 angles = pivot->eulerAngles();
        pivot->setPositionAndRotation(followed.position(), eulerToQuat({angles.x, followed.heading(), angles.z}));
    }
    followZoom(followed);
    if (SceneNode* camera = mTransCam.get()) {
        // Placing comes before aiming, so the final turn is computed from the final position.
        place(*camera, 1.0f, 1.0f);
        aim(*camera, followed, 1.0f);
    }
}

// A height of 0 gives a zoom of 1 and a height of 5 gives 2.
void LookAtTarget::followZoom(const SceneNode& followed)
{
    if (const auto* floating = followed.getComponent<FloatingObject>()) {
        ZoomFactor = std::clamp(static_cast<float>(floating->height), 1.0f, 2.0f);
    }
}

void LookAtTarget::aim(SceneNode& camera, const SceneNode& followed, float share) const
{
    const Vec3 toTarget = followed.position() - camera.position();
    // Too close to the target there is no usable direction. The negated comparison also rejects a
    // NaN distance.
    if (!(glm::length(toTarget) > kMinAimDistance)) return;
    const Quat look = lookRotation(toTarget, kVecUp);
    camera.setRotation(slerpRotation(camera.rotation(), look, share));
}

// Side placements work in the parent's frame, keep the local height and scale with the zoom: at
// zoom 2 the right one aims for x = 10, z = -36. Back and front change only world z and ignore the
// zoom.
void LookAtTarget::place(SceneNode& camera, float sideShare, float endShare) const
{
    switch (cameraAngle) {
    case CameraAngles::RightPosX:
    case CameraAngles::LeftPosX: {
        const bool right = cameraAngle == CameraAngles::RightPosX;
        const Vec3 local = camera.localPosition();
        const Vec3 goal{(right ? kRightX : kLeftX) * ZoomFactor, local.y, (right ? kRightZ : kLeftZ) * ZoomFactor};
        camera.setLocalPosition(lerp(local, goal, sideShare));
        return;
    }
    case CameraAngles::BackPosX:
    case CameraAngles::FrontPosX: {
        const Vec3 world = camera.position();
        const Vec3 goal{world.x, world.y, cameraAngle == CameraAngles::BackPosX ? kBackZ : kFrontZ};
        camera.setPosition(lerp(world, goal, endShare));
        return;
    }
    }
}

} // namespace wf
