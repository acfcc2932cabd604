#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/registry/ComponentRegistry.h"

namespace wf {

void RigidBody::describe(TypeBuilder<RigidBody>& t)
{
    t.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("maxAngularVelocity", &RigidBody::maxAngularVelocity_)
        .field("centerOfMass", &RigidBody::centerOfMass_)
        .field("constraints", &RigidBody::constraints_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("velocity", &RigidBody::velocity_)
        .field("angularVelocity", &RigidBody::angularVelocity_);
}

void Collider::describe(TypeBuilder<Collider>& t)
{
    t.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size_); }

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) { t.field("radius", &SphereCollider::radius_); }

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t)
{
    t.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t)
{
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
