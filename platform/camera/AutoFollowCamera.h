#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

namespace wf {

class SceneNode;

/// A chase camera: after every frame callback it eases its node toward a point fixed behind
/// the target, `offset` in the target's heading frame (x right, y up, z forward; the default
/// sits 8 m behind and 3 m above), and turns it to look at the target. With a zero offset
/// (a rig whose child camera carries the offset) the node moves onto the target and turns
/// to the target's heading instead. `followTilt` makes the heading frame follow the target's
/// pitch and roll too.
///
/// Easing is exponential in scaled time: each second closes the fraction 1 - e^-speed of
/// the gap, whatever the frame rate; so a paused game holds the camera still. With no target
/// (never set, cleared or destroyed) or while disabled the camera stays where it is.
class AutoFollowCamera final : public Component {
public:
    static void describe(TypeBuilder<AutoFollowCamera>& t);

    [[nodiscard]] SceneNode* target() const { return target_.get(); }
    void setTarget(SceneNode* target) { target_ = Handle<SceneNode>(target); }
    [[nodiscard]] float moveSpeed() const { return moveSpeed_; }
    void setMoveSpeed(float perSecond) { moveSpeed_ = perSecond; }
    [[nodiscard]] float turnSpeed() const { return turnSpeed_; }
    void setTurnSpeed(float perSecond) { turnSpeed_ = perSecond; }
    [[nodiscard]] Vec3 offset() const { return offset_; }
    void setOffset(Vec3 offset) { offset_ = offset; }

    /// Where the node is heading for now, or its own position without a target.
    [[nodiscard]] Vec3 desiredPosition() const;
    /// Places the node at once where easing would bring it (after a cut or a spawn).
    void snapToTarget();

    void onAfterFrame() override;

private:
    [[nodiscard]] Quat headingFrame(const SceneNode& target) const;
    [[nodiscard]] Vec3 chasePoint(const SceneNode& target, Quat frame) const;
    [[nodiscard]] Quat desiredRotation(const SceneNode& target, Quat frame, Vec3 from) const;

    Handle<SceneNode> target_;
    float moveSpeed_ = 3.0f;
    float turnSpeed_ = 5.0f;
    Vec3 offset_{0.0f, 3.0f, -8.0f};
    bool followTilt_ = false;
};

} // namespace wf
