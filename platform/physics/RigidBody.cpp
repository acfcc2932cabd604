/*
 * Gives game code its view of a simulated body and gathers the pushes it asks for. Pose calls go
 * straight to the node, while forces and torques are added to one sum per ForceMode, which the
 * world reads and clears at its next step. Enabling and disabling the component adds it to and
 * removes it from the world.
 */
#include "platform/physics/RigidBody.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>

namespace wf {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() = default;

Vec3 RigidBody::position() const { return node().position(); }

Quat RigidBody::rotation() const { return node().rotation(); }

void RigidBody::setPosition(Vec3 p) { node().setPosition(p); }

void RigidBody::setRotation(Quat q) { node().setRotation(q); }

Vec3 RigidBody::worldCenterOfMass() const { return node().position() + node().rotation() * centerOfMass_; }

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const
{
    // The turning part is angular velocity × arm: spinning at 2 rad/s about y, a point 1 m along x
    // from the centre gains (0, 0, −2) m/s.
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void RigidBody::addForce(Vec3 force, ForceMode mode)
{
    switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Impulse: linearImpulse_ += force; break;
    case ForceMode::VelocityChange: linearDelta_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    }
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) { addForce(node().rotation() * localForce, mode); }

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode)
{
    // The mass-free modes are the same push scaled by the mass, so the turn follows the inertia.
    if (mode == ForceMode::VelocityChange) {
        // With mass 2, a velocity change of 3 becomes an impulse of 6, which the step divides by 2
        // to give 3 again.
        force *= mass_;
        mode = ForceMode::Impulse;
    } else if (mode == ForceMode::Acceleration) {
        force *= mass_;
        mode = ForceMode::Force;
    }
    // The torque below is taken from the converted force and uses the converted mode, so both sums
    // scale alike.
    addForce(force, mode);
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode)
{
    switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularDelta_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    }
}

void RigidBody::addRelativeTorque(Vec3 localTorque, ForceMode mode) { addTorque(node().rotation() * localTorque, mode); }

void RigidBody::onEnable() { engine().physics().add(*this); }

void RigidBody::onDisable()
{
    engine().physics().remove(*this);
    // Pushes still pending at switch-off are discarded, so they do not fire when the body is
    // enabled again.
    force_ = linearImpulse_ = linearDelta_ = acceleration_ = Vec3{0.0f};
    torque_ = angularImpulse_ = angularDelta_ = angularAcceleration_ = Vec3{0.0f};
}

} // namespace wf
