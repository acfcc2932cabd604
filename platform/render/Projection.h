#pragma once

#include "platform/math/Types.h"

#include <glm/mat4x4.hpp>

namespace wf {

class Camera;

/// Matrices of a view. The game's frame is left-handed (x right, y up, z forward) and all
/// maths before the projection stays on plain numbers in it: the view matrix takes world
/// points into the camera's own frame, where the camera looks along +z with +x to the right
/// and +y up. The projections alone mirror z, because OpenGL's clip space looks along -z;
/// with that, +x lands on the right of the picture and +y at the top, as in the game.
///
/// The mirror reverses the turning sense of every triangle on screen: a face whose
/// cross(b - a, c - a) points at the viewer arrives clockwise, so the renderer culls with
/// clockwise front faces.

/// World to camera frame for a camera at `eye` turned by `rotation`.
[[nodiscard]] glm::mat4 viewMatrix(Vec3 eye, Quat rotation);
/// Vertical field of view in degrees; depth to OpenGL's -1..1.
[[nodiscard]] glm::mat4 perspectiveProjection(float fieldOfViewDegrees, float aspect, float nearClip, float farClip);
/// `halfHeight` metres above and below the view's centre.
[[nodiscard]] glm::mat4 orthographicProjection(float halfHeight, float aspect, float nearClip, float farClip);

/// A camera's view for one frame.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

/// The view from the camera's node with its lens; clip planes are kept sane (near above 1 mm,
/// far beyond near).
[[nodiscard]] CameraView cameraView(const Camera& camera, float aspect);
[[nodiscard]] CameraView cameraView(Vec3 eye, Quat rotation, float fieldOfViewDegrees, float aspect, float nearClip,
                                    float farClip);

} // namespace wf
