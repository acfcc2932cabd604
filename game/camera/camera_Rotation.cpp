/*
 * Lists the showroom camera's settings by name for the type builder; flag_ is not among them, so
 * it is not exposed as a field.
 */
#include "game/camera/camera_Rotation.h"

#include "platform/camera/Camera.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void camera_Rotation::describe(TypeBuilder<camera_Rotation>& t)
{
    t.field("movingCamera", &camera_Rotation::movingCamera)
        .field("rightBtn", &camera_Rotation::rightBtn)
        .field("leftBtn", &camera_Rotation::leftBtn)
        .field("speed", &camera_Rotation::speed)
        .field("boatpos", &camera_Rotation::boatpos);
}

} // namespace wf
