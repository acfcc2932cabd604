#pragma once

#include "platform/math/Types.h"
#include "platform/physics/ForceMode.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace wf {

template <class T>
class TypeBuilder;

namespace detail {
struct BodyRecord;
class BulletWorld;
} // namespace detail

/// A simulated body. Its colliders are the enabled Collider components on its node and on
/// descendants that have no RigidBody of their own. The body's pose is its node's world pose:
/// the world step writes the simulated pose back to the node, and moving the node from game
/// code teleports the body there at the next step (velocities are kept).
///
/// Units: metres, seconds, kilograms; angular velocity in radians per second about the world
/// axes. Everything below is read by the world at the start of each step, so it may be changed
/// at any time; forces, torques and impulses added between two steps are summed and applied at
/// the next one (see ForceMode).
///
/// Drag: each step the world divides the velocity by (1 + drag × step) and the angular
/// velocity by (1 + angularDrag × step), after adding gravity and forces. Then the angular
/// speed is capped at maxAngularVelocity and the frozen axes are zeroed.
class RigidBody : public Component {
public:
    /// Constraint bits. Rotation bits freeze rotation about the world axis; position bits
    /// freeze movement along it. The game uses 80 (x and z), 96 (y and z) and 112 (all).
    static constexpr int kFreezePositionX = 2;
    static constexpr int kFreezePositionY = 4;
    static constexpr int kFreezePositionZ = 8;
    static constexpr int kFreezeRotationX = 16;
    static constexpr int kFreezeRotationY = 32;
    static constexpr int kFreezeRotationZ = 64;
    static constexpr int kFreezePosition = 14;
    static constexpr int kFreezeRotation = 112;

    RigidBody();
    ~RigidBody() override;

    /// Kilograms; values below 1e-4 are treated as 1e-4.
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float kg) { mass_ = kg; }

    /// Linear velocity of the centre of mass, m/s.
    [[nodiscard]] Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v) { velocity_ = v; }
    /// Radians per second about the world axes.
    [[nodiscard]] Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w) { angularVelocity_ = w; }
    /// Velocity of a world point moving with the body.
    [[nodiscard]] Vec3 pointVelocity(Vec3 worldPoint) const;

    [[nodiscard]] float drag() const { return drag_; }
    void setDrag(float drag) { drag_ = drag; }
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag) { angularDrag_ = drag; }
    /// Cap on the angular speed, rad/s (default 7).
    [[nodiscard]] float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSecond) { maxAngularVelocity_ = radPerSecond; }

    /// Centre of mass in the node's own frame (metres, unscaled).
    [[nodiscard]] Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local) { centerOfMass_ = local; }
    [[nodiscard]] Vec3 worldCenterOfMass() const;

    /// Bit set of the k-Freeze constants.
    [[nodiscard]] int constraints() const { return constraints_; }
    void setConstraints(int bits) { constraints_ = bits; }

    /// A kinematic body is moved only by its node; it pushes dynamic bodies and ignores forces.
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic) { isKinematic_ = kinematic; }
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use) { useGravity_ = use; }

    /// The node's world pose; setting moves the node, which teleports the body.
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);

    /// Force in world space through the centre of mass.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Force given in the body's own frame (x, y, z along its right, up, forward axes).
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    /// World-space force acting at a world point: also turns the body about its centre of mass.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    /// Torque about the world axes.
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Torque about the body's own axes.
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<RigidBody>& t);

private:
    friend class detail::BulletWorld;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    Vec3 centerOfMass_{0.0f};
    int constraints_ = 0;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};

    // Summed until the next step, by how they scale (see ForceMode).
    Vec3 force_{0.0f};          ///< N: ÷ mass × step
    Vec3 linearImpulse_{0.0f};  ///< N·s: ÷ mass
    Vec3 linearDelta_{0.0f};    ///< m/s, plus accelerations × step folded in at the step
    Vec3 acceleration_{0.0f};   ///< m/s²: × step
    Vec3 torque_{0.0f};         ///< N·m: inverse inertia × step
    Vec3 angularImpulse_{0.0f}; ///< N·m·s: inverse inertia
    Vec3 angularDelta_{0.0f};   ///< rad/s
    Vec3 angularAcceleration_{0.0f};

    detail::BodyRecord* record_ = nullptr; ///< set while the world simulates this body
};

} // namespace wf
