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

/// The side camera: follows `target` from the placement `cameraAngle`. The gameplay controller
/// sets the target when the scene is created; a crash disables the component, which freezes
/// the camera where it stands.
class LookAtTarget : public ScriptComponent {
public:
    static void describe(TypeBuilder<LookAtTarget>& t);

    /// The followed jet ski; without one the camera does nothing.
    Handle<SceneNode> target;
    /// Current placement; changed only by scene data and splash-downs.
    CameraAngles cameraAngle = CameraAngles::RightPosX;
};

} // namespace wf
