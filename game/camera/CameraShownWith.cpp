/*
 * Keeps a camera switched on exactly while another node is active in the hierarchy.
 */
#include "game/camera/CameraShownWith.h"

#include "platform/camera/Camera.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void CameraShownWith::describe(TypeBuilder<CameraShownWith>& t) { t.field("shownWith", &CameraShownWith::shownWith); }

void CameraShownWith::follow()
{
    Camera* camera = node().getComponent<Camera>();
    if (!camera) return;
    const SceneNode* other = shownWith.get();
    // A handle that resolves to nothing counts as hidden, so the camera goes off.
    camera->setEnabled(other && other->activeInHierarchy());
}

} // namespace wf
