#pragma once

// Private to platform/physics: small helpers shared by the world's source files.

#include "platform/math/Types.h"
#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wf::detail {

// ------------------------------------------------------------------ constants

/// Per-object friction; the library multiplies the two sides, giving 0.6 between any two.
constexpr float kFriction = 0.7745967f;
constexpr float kMinMass = 1e-4f;
constexpr float kMinDimension = 0.001f;
constexpr float kHullMargin = 0.01f;
constexpr float kPlaceholderRadius = 0.05f;
/// Metres a moving static collider's broadphase bounds reach past its own (see
/// BulletWorld::holdInBroadphase): a stunt box at a jet ski's top speed is updated every few steps.
constexpr float kMovingStaticSlack = 2.0f;
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

// ------------------------------------------------------------------ scene helpers

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

/// Identity and revision of a node chain, from `from` up to (not including) `stop`; with
/// stop == nullptr up to the root. A move of any node in the chain changes `pose`; a
/// re-parenting changes `structure`.
struct ChainKeys {
    std::uint64_t pose = 0;
    std::uint64_t structure = 0;
    bool reachedStop = false;
};

inline ChainKeys chainKeys(const SceneNode& from, const SceneNode* stop)
{
    ChainKeys k{0, 0x84222325cbf29ce4ull, stop == nullptr};
    // A node's revision only ever grows, so over an unchanged chain the sum of the revisions
    // changes whenever any of them does: it needs no mixing of its own.
    std::uint64_t revisions = 0;
    for (const SceneNode* n = &from; n; n = n->parent()) {
        if (n == stop) {
            k.reachedStop = true;
            break;
        }
        const ObjectId id = n->id();
        k.structure = mix(k.structure, (static_cast<std::uint64_t>(id.index) << 32) | id.generation);
        revisions += n->transformRevision();
    }
    k.pose = mix(revisions, k.structure);
    return k;
}

inline btTransform worldPose(const SceneNode& node) { return btTransform(toBt(node.rotation()), toBt(node.position())); }

/// A move with no turn. Built from the identity matrix rather than the identity rotation, which
/// makes the same matrix the long way (a quaternion's square length, a division, nine products).
inline btTransform shiftBy(const btVector3& offset) { return btTransform(btMatrix3x3::getIdentity(), offset); }

inline btTransform centerOffset(const Collider& c) { return shiftBy(toBt(c.center())); }

/// The collider's shape pose in its owner node's frame (unscaled).
inline btTransform relativePose(const SceneNode& owner, const Collider& c)
{
    const Quat inverseOwner = glm::inverse(owner.rotation());
    const SceneNode& n = c.node();
    const Vec3 p = inverseOwner * (n.position() - owner.position());
    const Quat q = glm::normalize(inverseOwner * n.rotation());
    return btTransform(toBt(q), toBt(p)) * centerOffset(c);
}

inline const char* shapeName(ColliderShape s)
{
    switch (s) {
    case ColliderShape::Box: return "BoxCollider";
    case ColliderShape::Sphere: return "SphereCollider";
    case ColliderShape::Capsule: return "CapsuleCollider";
    case ColliderShape::Mesh: return "MeshCollider";
    }
    return "Collider";
}

inline float atLeast(float value, float minimum, bool& clamped)
{
    if (value >= minimum && std::isfinite(value)) return value;
    clamped = true;
    return minimum;
}

inline Vec3 maskAxes(Vec3 v, int constraints, int xBit)
{
    if (constraints & xBit) v.x = 0.0f;
    if (constraints & (xBit << 1)) v.y = 0.0f;
    if (constraints & (xBit << 2)) v.z = 0.0f;
    return v;
}

inline btVector3 axisFactor(int constraints, int xBit)
{
    return {(constraints & xBit) ? 0.0f : 1.0f, (constraints & (xBit << 1)) ? 0.0f : 1.0f,
            (constraints & (xBit << 2)) ? 0.0f : 1.0f};
}

inline Vec3 capMagnitude(Vec3 v, float maxLength)
{
    const float limit = std::max(0.0f, maxLength);
    const float length = glm::length(v);
    return length > limit && length > 0.0f ? v * (limit / length) : v;
}

/// Which collision objects may touch: only layers that meet each other; never parts of one
/// body, never two static ones; triggers meet anything with a body; solids need a
/// non-kinematic body on one side.
inline bool shouldPair(const Participant& a, const Participant& b)
{
    if (!(a.meets & b.layer) || !(b.meets & a.layer)) return false;
    if (a.owner && a.owner == b.owner) return false;
    if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    if (a.trigger || b.trigger) return true; // at least one side has a body
    if (a.solidless || b.solidless) return false;
    return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

} // namespace wf::detail
