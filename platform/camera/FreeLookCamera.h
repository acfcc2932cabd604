#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

namespace wf {

class SceneNode;

/// A camera rig the player could orbit around its target. The game only configures it
/// (nothing drives it yet), so it holds its target and speeds for the window build.
class FreeLookCamera : public Component {
public:
    static void describe(TypeBuilder<FreeLookCamera>& t)
    {
        t.field("target", &FreeLookCamera::target_)
            .field("moveSpeed", &FreeLookCamera::moveSpeed_)
            .field("turnSpeed", &FreeLookCamera::turnSpeed_);
    }

    [[nodiscard]] SceneNode* target() const { return target_.get(); }
    void setTarget(SceneNode* target) { target_ = Handle<SceneNode>(target); }
    [[nodiscard]] float moveSpeed() const { return moveSpeed_; }
    [[nodiscard]] float turnSpeed() const { return turnSpeed_; }

private:
    Handle<SceneNode> target_;
    float moveSpeed_ = 1.0f;
    float turnSpeed_ = 1.5f;
};

} // namespace wf
