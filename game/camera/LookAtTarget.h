#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace wf {

class SceneNode;

/// The four placements of the side camera.
enum class CameraAngles : std::int32_t { RightPosX, LeftPosX, BackPosX, FrontPosX };

template <>
struct EnumNames<CameraAngles> {
    static constexpr std::array<std::string_view, 4> names{"RightPosX", "LeftPosX", "BackPosX", "FrontPosX"};
};

/// The side camera: a pivot `CamPivot` that rides with `target` and a camera node `mTransCam`
/// that keeps aiming at it from the placement `cameraAngle`.
///
/// Each frame the pivot moves onto the target and, while the target is on the water, blends
/// its Euler angles toward the target's heading (a plain per-component blend in degrees, so a
/// turn across 0/360 goes the long way round); `ZoomFactor` follows the target's whole-unit
/// height above the water, clamped to 1..2. After every frame callback the camera turns toward
/// the target and glides to its placement. Every blend is an exponential approach in scaled
/// time, so the camera holds still while the game is paused.
///
/// The gameplay controller sets `target`; splash-downs write `cameraAngle`; this component
/// never changes it. Without a target nothing moves; disabled (after a crash), the camera
/// freezes where it is. While this node's camera is switched off the rig rests; the first
/// callback after it is switched on places pivot and camera where the blends would have
/// settled (pivot on the target's heading, camera at its placement, aiming at the target). The target's JetSkiController and FloatingObject are read when
/// present: without them the target counts as on the water and the zoom is left alone.
class LookAtTarget : public ScriptComponent {
public:
    static void describe(TypeBuilder<LookAtTarget>& t);

    /// Local x and z of the two side placements, before the zoom.
    static constexpr float kRightX = 5.0f;
    static constexpr float kRightZ = -18.0f;
    static constexpr float kLeftX = 15.0f;
    static constexpr float kLeftZ = -10.0f;
    /// World z of the back and front placements.
    static constexpr float kBackZ = -12.0f;
    static constexpr float kFrontZ = 12.0f;
    /// Blend rates per second: pivot heading, side placements, back and front placements.
    static constexpr float kPivotRate = 0.4f;
    static constexpr float kSideRate = 0.8f;
    static constexpr float kEndRate = 1.0f;
    /// The camera aims only when farther than this from the target (metres).
    static constexpr float kMinAimDistance = 0.001f;

    /// The followed jet ski; without one the camera does nothing.
    Handle<SceneNode> target;
    /// Turn rate of the camera toward the target, per second.
    float speed = 8.0f;
    /// Pivot node that follows the target.
    Handle<SceneNode> CamPivot;
    /// The camera node, placed in its parent's frame for the side placements.
    Handle<SceneNode> mTransCam;
    /// Current placement; changed only by scene data and splash-downs.
    CameraAngles cameraAngle = CameraAngles::RightPosX;
    /// Distance multiplier of the side placements, 1..2.
    float ZoomFactor = 1.0f;

    void onFrame() override;
    void onAfterFrame() override;

private:
    /// False while resting, and on the call that ends a rest by settling the rig.
    bool followsNow(const SceneNode& followed);
    void settle(const SceneNode& followed);
    void followZoom(const SceneNode& followed);
    /// Each share is the part of the remaining gap closed now, 0..1.
    void aim(SceneNode& camera, const SceneNode& followed, float share) const;
    void place(SceneNode& camera, float sideShare, float endShare) const;

    bool resting_ = false;
};

} // namespace wf
