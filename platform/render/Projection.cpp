/*
 * Builds the view and projection matrices and gathers them, with the camera's axes and clip
 * planes, into a CameraView. The Camera overload starts from the perspective view and swaps in an
 * orthographic projection where the camera asks for one.
 */
#include "platform/render/Projection.h"

#include "platform/camera/Camera.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace wf {

namespace {

const glm::mat4 kMirrorZ = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));

void saneClips(float& nearClip, float& farClip)
{
    // The near plane comes first because the far one is measured from it: 0 and 0 become 0.001 and
    // about 0.002.
    nearClip = std::max(nearClip, 0.001f);
    farClip = std::max(farClip, nearClip * 1.001f + 0.001f);
}

} // namespace

glm::mat4 viewMatrix(Vec3 eye, Quat rotation)
{
    // The inverse of the camera's placement: the eye is moved to the origin first, then turned
    // back. The conjugate is the inverse only for a unit quaternion, hence the normalising.
    return glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) * glm::translate(glm::mat4(1.0f), -eye);
}

glm::mat4 perspectiveProjection(float fieldOfViewDegrees, float aspect, float nearClip, float farClip)
{
    saneClips(nearClip, farClip);
    const float fov = toRadians(std::clamp(fieldOfViewDegrees, 1.0f, 179.0f));
    // Standing on the right, the mirror acts on the point before the projection does.
    return glm::perspectiveRH_NO(fov, aspect > 0.0f ? aspect : 1.0f, nearClip, farClip) * kMirrorZ;
}

glm::mat4 orthographicProjection(float halfHeight, float aspect, float nearClip, float farClip)
{
    saneClips(nearClip, farClip);
    const float h = halfHeight > 0.0f ? halfHeight : 1.0f;
    const float w = h * (aspect > 0.0f ? aspect : 1.0f);
    return glm::orthoRH_NO(-w, w, -h, h, nearClip, farClip) * kMirrorZ;
}

CameraView cameraView(Vec3 eye, Quat rotation, float fieldOfViewDegrees, float aspect, float nearClip, float farClip)
{
    CameraView v;
    // Limited here too, so the planes stored below are those the matrix was built with.
    saneClips(nearClip, farClip);
    const Quat q = glm::normalize(rotation);
    v.view = viewMatrix(eye, q);
    v.projection = perspectiveProjection(fieldOfViewDegrees, aspect, nearClip, farClip);
    v.viewProjection = v.projection * v.view;
    v.position = eye;
    v.forward = forwardOf(q);
    v.right = rightOf(q);
    v.up = upOf(q);
    v.nearClip = nearClip;
    v.farClip = farClip;
    return v;
}

CameraView cameraView(const Camera& camera, float aspect)
{
    const SceneNode& node = camera.node();
    CameraView v = cameraView(node.position(), node.rotation(), camera.fieldOfView(), aspect, camera.nearClip(),
                              camera.farClip());
    if (camera.orthographic()) {
        v.projection = orthographicProjection(camera.orthographicSize(), aspect, v.nearClip, v.farClip);
        // The product still holds the perspective projection and has to be made again.
        v.viewProjection = v.projection * v.view;
    }
    return v;
}

} // namespace wf
