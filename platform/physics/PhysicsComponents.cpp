/*
 * Ties the physics components to scene data: the describe functions bind field names to private
 * members, most numeric ones with a range, and registerPhysicsComponents enters the types in a
 * registry under their scene names. Fields are bound as member pointers, so a value reaches the
 * member without passing through a setter such as setRadius, and shapeChanged() is not called on
 * that path. The shape colliders describe just their own fields and name Collider as their base,
 * where the shared ones are described.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/registry/ComponentRegistry.h"

namespace wf {

namespace {

// Wide enough for any level we would build, narrow enough that Bullet stays finite.
constexpr FieldRange kMass{1e-3, 1e6};
constexpr FieldRange kDrag{0.0, 1e3};
constexpr FieldRange kAngularSpeed{0.0, 1e4};
constexpr FieldRange kSpeed{-1e4, 1e4};
constexpr FieldRange kOffset{-1e5, 1e5};
constexpr FieldRange kExtent{0.0, 1e5};
// Layers count from zero, so the highest index is one below kLayerCount.
constexpr FieldRange kLayer{0.0, Collider::kLayerCount - 1};

} // namespace

void RigidBody::describe(TypeBuilder<RigidBody>& t)
{
    // The lower mass limit of 1e-3 kg lies above the 1e-4 kg floor that the world applies, so a
    // mass within this range is simulated as given.
    t.field("mass", &RigidBody::mass_, kMass)
        .field("drag", &RigidBody::drag_, kDrag)
        .field("angularDrag", &RigidBody::angularDrag_, kDrag)
        .field("maxAngularVelocity", &RigidBody::maxAngularVelocity_, kAngularSpeed)
        .field("centerOfMass", &RigidBody::centerOfMass_, kOffset)
        .field("constraints", &RigidBody::constraints_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("velocity", &RigidBody::velocity_, kSpeed)
        .field("angularVelocity", &RigidBody::angularVelocity_, kSpeed);
}

void Collider::describe(TypeBuilder<Collider>& t)
{
    t.field("isTrigger", &Collider::isTrigger_)
        .field("center", &Collider::center_, kOffset)
        .field("layer", &Collider::layer_, kLayer)
        .field("meets", &Collider::meets_);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size_, kExtent); }

void SphereCollider::describe(TypeBuilder<SphereCollider>& t)
{
    t.field("radius", &SphereCollider::radius_, kExtent);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t)
{
    t.field("radius", &CapsuleCollider::radius_, kExtent)
        .field("height", &CapsuleCollider::height_, kExtent)
        .field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t)
{
    // Indices have no range here because their limit depends on the vertex count; triangles naming
    // a missing vertex are skipped when the shape is built.
    t.field("convex", &MeshCollider::convex_)
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_);
}

void registerPhysicsComponents(ComponentRegistry& registry)
{
    registry.add<RigidBody>("RigidBody");
    registry.add<Collider>("Collider");
    registry.add<BoxCollider, Collider>("BoxCollider");
    registry.add<SphereCollider, Collider>("SphereCollider");
    registry.add<CapsuleCollider, Collider>("CapsuleCollider");
    registry.add<MeshCollider, Collider>("MeshCollider");
}

} // namespace wf
