#pragma once

#include <cstdint>

namespace wf {

/// How a force or torque added to a RigidBody changes its motion. Everything added between two
/// world steps is summed and takes effect at the next step.
///
/// For a force F (or torque T):
///   Force          velocity += F / mass × step         (angular: += inverse inertia × T × step)
///   Impulse        velocity += F / mass                (angular: += inverse inertia × T)
///   VelocityChange velocity += F, mass ignored         (angular: += T)
///   Acceleration   velocity += F × step, mass ignored  (angular: += T × step)
enum class ForceMode : std::uint8_t { Force, Impulse, VelocityChange, Acceleration };

} // namespace wf
