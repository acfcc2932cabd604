#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>
#include <vector>

namespace wf {

class Camera;
class SceneNode;

/// The showroom camera's configuration: the camera, its left and right buttons, a turn speed
/// and the jet skis' stand positions. Browsing the showroom is the front end's job, so this
/// holds the settings and moves nothing.
class camera_Rotation : public ScriptComponent {
public:
    static void describe(TypeBuilder<camera_Rotation>& t);

    Handle<Camera> movingCamera;
    Handle<SceneNode> rightBtn;
    Handle<SceneNode> leftBtn;
    /// Degrees per second.
    float speed = 30.0f;
    std::vector<Handle<SceneNode>> boatpos;

    /// The showroom camera's own state: 0 at creation, and nothing in the showroom changes it
    /// while the browsing stays with the front end.
    [[nodiscard]] std::int32_t flag() const { return flag_; }

private:
    std::int32_t flag_ = 0;
};

} // namespace wf
