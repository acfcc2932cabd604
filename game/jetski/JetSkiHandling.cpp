// Handling, each physics step. On the water the horizontal input (a computer rider's steering)
// drives a yaw torque on the body and the hull's grip turns the path with the heading; in the
// air neither acts, so the heading, the thrust guide and the side camera all hold through a
// jump. On a ramp the hull planes instead of grinding against the ramp's surface.

#include "game/jetski/JetSkiController.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

/// How fast the water stills pitching and rolling of the body (per second); the attitude
/// itself is the per-frame step's.
constexpr float kWaterRotationDamping = 8.0f;

} // namespace

void JetSkiController::onPhysicsStep()
{
    RigidBody* body = rb.get();
    if (!body) return;
    if (rampContacts_ > 0) planeOnRamp(*body);
    if (inAir) return;
    const Quat heading = headingTurn(body->node());
    pendingHeading_ = heading;

    // Full lock is 1 whatever the source: a computer rider's steering reaches 3.
    const float steer = std::clamp(moveHorizontal, -1.0f, 1.0f);
    const Vec3 spin = body->angularVelocity();
    const float yawAcceleration = turnResponse * (steer * turnRate - spin.y);
    const Vec3 tumble{spin.x, 0.0f, spin.z};
    body->addTorque(Vec3{0.0f, yawAcceleration, 0.0f} - tumble * kWaterRotationDamping, ForceMode::Acceleration);

    holdLine(*body, heading);
}

void JetSkiController::holdLine(RigidBody& body, Quat heading) const
{
    // The keel kills sideways slip at `grip` per second and hands the speed it takes to the
    // way the hull points, the more the nearer it points along the path: in a steady turn
    // the jet ski keeps most of its speed, while a sideways shove is simply stopped.
    const float dt = engine().time().deltaTime();
    const Vec3 ahead = forwardOf(heading);
    const Vec3 side = rightOf(heading);
    const Vec3 v = body.velocity();
    const float along = glm::dot(v, ahead);
    const float slip = glm::dot(v, side);
    const float speed = std::hypot(along, slip);
    if (!(speed > 1e-4f)) return;
    const float slipAfter = slip * (1.0f - std::min(grip * dt, 1.0f));
    const float handedOn = std::fabs(along) / speed * (slip * slip - slipAfter * slipAfter);
    const float alongAfter = std::copysign(std::sqrt(along * along + handedOn), along);
    body.addForce(ahead * (alongAfter - along) + side * (slipAfter - slip), ForceMode::VelocityChange);
}

void JetSkiController::planeOnRamp(RigidBody& body) const
{
    // A wet hull planes up a ramp: it keeps the speed it met the ramp with, less only what the
    // climb costs, instead of what the ramp's surface friction would take.
    const float g = glm::length(engine().physics().gravity());
    const float climb = body.position().y - rampEntryHeight_;
    const float target = std::sqrt(std::max(rampEntrySpeed_ * rampEntrySpeed_ - 2.0f * g * climb, 0.0f));
    const Vec3 v = body.velocity();
    const float speed = glm::length(v);
    if (!(speed > 0.1f) || speed >= target) return;
    body.addForce(v * (target / speed - 1.0f), ForceMode::VelocityChange);
}

} // namespace wf
