#pragma once

namespace wf {

class ComponentRegistry;

/// Registers RigidBody and the colliders (base "Collider"; "BoxCollider", "SphereCollider",
/// "CapsuleCollider", "MeshCollider") with their scene-data fields. Call once per registry.
void registerPhysicsComponents(ComponentRegistry& registry);

} // namespace wf
