#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

namespace wf {

class SceneNode;

/// A follow camera kept `distance` metres behind its target along the target's heading and
/// `height` metres above it, always looking at the target. After every frame callback its
/// heading swings toward the target's heading (rotationDamping per second) and its height
/// toward the wanted one (heightDamping per second), both exponentially in scaled time; the
/// distance applies at once, so a sequence can pull the camera in by setting it.
/// With no target or while disabled the camera stays where it is. While the node's own camera
/// is switched off nothing is worked out; once it is switched on again the camera starts
/// where the follow would have settled (on the target's heading, at the wanted height).
class SmoothFollowCamera : public Component {
public:
    static void describe(TypeBuilder<SmoothFollowCamera>& t);

    [[nodiscard]] SceneNode* target() const { return target_.get(); }
    void setTarget(SceneNode* target) { target_ = Handle<SceneNode>(target); }
    [[nodiscard]] float distance() const { return distance_; }
    void setDistance(float metres) { distance_ = metres; }
    [[nodiscard]] float height() const { return height_; }
    void setHeight(float metres) { height_ = metres; }

    void onEnable() override { hasHeading_ = false; }
    void onAfterFrame() override;

private:
    Handle<SceneNode> target_;
    float distance_ = 10.0f;
    float height_ = 5.0f;
    float heightDamping_ = 2.0f;
    float rotationDamping_ = 3.0f;

    bool hasHeading_ = false;
    bool resting_ = false; ///< skipped a frame while its camera was switched off
    float heading_ = 0.0f; ///< degrees, the camera's current swing around the target
};

} // namespace wf
