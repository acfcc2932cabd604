#include "game/camera/LookAtTarget.h"

namespace wf {

void LookAtTarget::describe(TypeBuilder<LookAtTarget>& t)
{
    t.field("target", &LookAtTarget::target).field("cameraAngle", &LookAtTarget::cameraAngle);
}

} // namespace wf
