// Turning on the water. The horizontal input (a computer rider's steering) drives a yaw torque
// on the body, and the hull's grip turns the path with the heading; in the air neither acts,
// so the heading, the thrust guide and the side camera all hold through a jump.

#include "game/jetski/JetSkiController.h"

#include "platform/math/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidBody.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace wf {

namespace {

/// How fast the water stills pitching and rolling of the body (per second); the attitude
/// itself is the per-frame step's.
constexpr float kWaterRotationDamping = 8.0f;

} // namespace

void JetSkiController::onPhysicsStep()
{
    RigidBody* body = rb.get();
    if (!body || inAir) return;
    const Quat heading = eulerToQuat({0.0f, yawOf(body->rotation()), 0.0f});
    ownHeading_ = yawOf(heading);

    // Full lock is 1 whatever the source: a computer rider's steering reaches 3.
    const float steer = std::clamp(moveHorizontal, -1.0f, 1.0f);
    const Vec3 spin = body->angularVelocity();
    const float yawAcceleration = turnResponse * (steer * turnRate - spin.y);
    const Vec3 tumble{spin.x, 0.0f, spin.z};
    body->addTorque(Vec3{0.0f, yawAcceleration, 0.0f} - tumble * kWaterRotationDamping, ForceMode::Acceleration);

    const Vec3 side = rightOf(heading);
    const float slip = glm::dot(body->velocity(), side);
    body->addForce(side * (-slip * grip), ForceMode::Acceleration);
}

} // namespace wf
