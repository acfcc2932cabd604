#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace wf {

/// Three 32-bit floats: x right, y up, z forward (left-handed frame, metres).
using Vec3 = glm::vec3;
/// A unit rotation quaternion.
using Quat = glm::quat;

inline constexpr Vec3 kVecRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVecForward{0.0f, 0.0f, 1.0f};
inline const Quat kQuatIdentity{1.0f, 0.0f, 0.0f, 0.0f};

} // namespace wf
