#include "platform/physics/bullet/BulletWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace wf::detail {
namespace {

// ------------------------------------------------------------------ allocation counting

std::atomic<std::uint64_t> gLibraryAllocations{0};

void* countingAlloc(std::size_t size)
{
    gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void countingFree(void* block) { std::free(block); }

void installCountingAllocator()
{
    // Process-wide and set once; both sides use malloc/free, so a block allocated before the
    // switch is still freed correctly.
    static const bool installed = [] {
        btAlignedAllocSetCustom(countingAlloc, countingFree);
        return true;
    }();
    (void)installed;
}

// ------------------------------------------------------------------ constants

/// Per-object friction; the library multiplies the two sides, giving 0.6 between any two.
constexpr float kFriction = 0.7745967f;
constexpr float kMinMass = 1e-4f;
constexpr float kMinDimension = 0.001f;
constexpr float kHullMargin = 0.01f;
constexpr float kPlaceholderRadius = 0.05f;
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

// ------------------------------------------------------------------ scene helpers

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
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

ChainKeys chainKeys(const SceneNode& from, const SceneNode* stop)
{
    ChainKeys k{0x84222325cbf29ce4ull, 0x84222325cbf29ce4ull, stop == nullptr};
    for (const SceneNode* n = &from; n; n = n->parent()) {
        if (n == stop) {
            k.reachedStop = true;
            break;
        }
        const ObjectId id = n->id();
        k.structure = mix(k.structure, (static_cast<std::uint64_t>(id.index) << 32) | id.generation);
        k.pose = mix(k.pose, n->transformRevision());
    }
    k.pose = mix(k.pose, k.structure);
    return k;
}

btTransform worldPose(const SceneNode& node) { return btTransform(toBt(node.rotation()), toBt(node.position())); }

btTransform centerOffset(const Collider& c) { return btTransform(btQuaternion::getIdentity(), toBt(c.center())); }

/// The collider's shape pose in its owner node's frame (unscaled).
btTransform relativePose(const SceneNode& owner, const Collider& c)
{
    const Quat inverseOwner = glm::inverse(owner.rotation());
    const SceneNode& n = c.node();
    const Vec3 p = inverseOwner * (n.position() - owner.position());
    const Quat q = glm::normalize(inverseOwner * n.rotation());
    return btTransform(toBt(q), toBt(p)) * centerOffset(c);
}

const char* shapeName(ColliderShape s)
{
    switch (s) {
    case ColliderShape::Box: return "BoxCollider";
    case ColliderShape::Sphere: return "SphereCollider";
    case ColliderShape::Capsule: return "CapsuleCollider";
    case ColliderShape::Mesh: return "MeshCollider";
    }
    return "Collider";
}

float atLeast(float value, float minimum, bool& clamped)
{
    if (value >= minimum && std::isfinite(value)) return value;
    clamped = true;
    return minimum;
}

Vec3 maskAxes(Vec3 v, int constraints, int xBit)
{
    if (constraints & xBit) v.x = 0.0f;
    if (constraints & (xBit << 1)) v.y = 0.0f;
    if (constraints & (xBit << 2)) v.z = 0.0f;
    return v;
}

btVector3 axisFactor(int constraints, int xBit)
{
    return {(constraints & xBit) ? 0.0f : 1.0f, (constraints & (xBit << 1)) ? 0.0f : 1.0f,
            (constraints & (xBit << 2)) ? 0.0f : 1.0f};
}

Vec3 capMagnitude(Vec3 v, float maxLength)
{
    const float limit = std::max(0.0f, maxLength);
    const float length = glm::length(v);
    return length > limit && length > 0.0f ? v * (limit / length) : v;
}

/// The solver with its working arrays sized for a busy course up front, so that a step with
/// more contacts than any before does not allocate (up to these sizes).
class Solver : public btSequentialImpulseConstraintSolver {
public:
    Solver()
    {
        constexpr int kBodies = 128;
        constexpr int kContacts = 512;
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
    }
};

bool shouldPair(const Participant& a, const Participant& b)
{
    if (a.owner && a.owner == b.owner) return false;
    if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    if (a.trigger || b.trigger) return true; // at least one side has a body
    if (a.solidless || b.solidless) return false;
    return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

} // namespace

// ------------------------------------------------------------------ pair filter

class BulletWorld::PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const auto* p0 = o0 ? static_cast<const Participant*>(o0->getUserPointer()) : nullptr;
        const auto* p1 = o1 ? static_cast<const Participant*>(o1->getUserPointer()) : nullptr;
        return p0 && p1 && shouldPair(*p0, *p1);
    }
};

// ------------------------------------------------------------------ construction

BulletWorld::BulletWorld(Log& log) : log_(log)
{
    installCountingAllocator();
    btDefaultCollisionConstructionInfo pools;
    pools.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(CompoundAlgorithm));
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    CompoundAlgorithm::install(*dispatcher_, compoundFirst_, compoundSecond_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<Solver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    // Gravity and drag are applied by syncBodyIn, so the library adds neither.
    world_->setGravity(btVector3(0, 0, 0));
    // Static objects are refreshed by hand when their node moves.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_->getDispatchInfo().m_useContinuous = true;
    // Face-to-face contacts (all four corners of a box at once) for boxes, hulls and
    // triangles: a crate rests on a slope or a large water triangle without rocking.
    world_->getDispatchInfo().m_enableSatConvex = true;
    bodies_.reserve(64);
    colliders_.reserve(256);
}

BulletWorld::~BulletWorld()
{
    for (auto& b : bodies_) {
        removeBodyFromWorld(*b);
        b->body->record_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->inWorld) world_->removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->collider->record_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

std::uint64_t BulletWorld::libraryAllocations() { return gLibraryAllocations.load(std::memory_order_relaxed); }

ColliderRecord* BulletWorld::recordOf(const Collider& collider) { return collider.record_; }

RigidBody* BulletWorld::bodyOf(const ColliderRecord& record) { return record.owner ? record.owner->body : nullptr; }

// ------------------------------------------------------------------ registration

void BulletWorld::add(RigidBody& body)
{
    if (body.record_) return;
    auto record = std::make_unique<BodyRecord>();
    record->body = &body;
    record->serial = nextSerial_++;
    record->slot = bodies_.size();
    body.record_ = record.get();
    bodies_.push_back(std::move(record));
    structureDirty_ = ownershipDirty_ = true;
}

void BulletWorld::remove(RigidBody& body)
{
    BodyRecord* record = body.record_;
    if (!record) return;
    removeBodyFromWorld(*record);
    for (auto* list : {&record->solids, &record->triggers}) {
        for (ColliderRecord* c : *list) {
            c->owner = nullptr;
            c->placed = false;
            c->childIndex = -1;
        }
        list->clear();
    }
    record->children.clear();
    body.record_ = nullptr;
    const std::size_t slot = record->slot;
    bodies_[slot] = std::move(bodies_.back());
    bodies_[slot]->slot = slot;
    bodies_.pop_back();
    structureDirty_ = ownershipDirty_ = true;
}

void BulletWorld::add(Collider& collider)
{
    if (collider.record_) return;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->serial = nextSerial_++;
    record->slot = colliders_.size();
    record->trigger = collider.isTrigger();
    collider.record_ = record.get();
    colliders_.push_back(std::move(record));
    structureDirty_ = true;
}

void BulletWorld::remove(Collider& collider)
{
    ColliderRecord* record = collider.record_;
    if (!record) return;
    unplace(*record);
    collider.record_ = nullptr;
    const std::size_t slot = record->slot;
    colliders_[slot] = std::move(colliders_.back());
    colliders_[slot]->slot = slot;
    colliders_.pop_back();
}

void BulletWorld::shapeChanged(Collider& collider)
{
    ColliderRecord* record = collider.record_;
    if (!record) return;
    record->shapeDirty = true;
    if (record->owner) {
        // The compound points at the old shape until the rebuild: keep it out of the world.
        removeBodyFromWorld(*record->owner);
        record->owner->needsRebuild = true;
    } else {
        unplace(*record);
    }
    structureDirty_ = true;
}

BodyRecord* BulletWorld::findOwner(const Collider& collider) const
{
    for (const SceneNode* n = &collider.node(); n; n = n->parent()) {
        for (std::size_t i = 0; i < n->componentCount(); ++i) {
            if (auto* body = dynamic_cast<RigidBody*>(&n->component(i)); body && body->record_) return body->record_;
        }
    }
    return nullptr;
}

void BulletWorld::place(ColliderRecord& record, BodyRecord* owner)
{
    record.owner = owner;
    record.participant = Participant{owner, &record, owner ? owner->motion : Motion::Static, record.trigger, false};
    record.placed = true;
    if (owner) {
        (record.trigger ? owner->triggers : owner->solids).push_back(&record);
        removeBodyFromWorld(*owner);
        owner->needsRebuild = true;
    } else {
        buildStatic(record);
    }
}

void BulletWorld::unplace(ColliderRecord& record)
{
    if (record.inWorld) world_->removeCollisionObject(record.object.get());
    record.inWorld = false;
    if (BodyRecord* owner = record.owner) {
        auto& list = record.trigger ? owner->triggers : owner->solids;
        std::erase(list, &record);
        // The compound may still point at this shape: keep the body out of the world until
        // it is rebuilt at the next step.
        removeBodyFromWorld(*owner);
        owner->needsRebuild = true;
        structureDirty_ = true;
    }
    record.owner = nullptr;
    record.placed = false;
    record.childIndex = -1;
}

void BulletWorld::resolveStructure()
{
    if (!structureDirty_) return;
    structureDirty_ = false;
    if (ownershipDirty_) {
        ownershipDirty_ = false;
        for (auto& c : colliders_) {
            if (c->placed && findOwner(*c->collider) != c->owner) unplace(*c);
        }
    }
    for (auto& c : colliders_) {
        if (!c->placed) place(*c, findOwner(*c->collider));
    }
    for (auto& b : bodies_) {
        if (b->needsRebuild) rebuildBody(*b);
    }
}

// ------------------------------------------------------------------ shapes

bool BulletWorld::buildShape(ColliderRecord& record)
{
    Collider& c = *record.collider;
    record.shape.reset();
    record.mesh.reset();
    record.shapeDirty = false;
    bool clamped = false;
    switch (c.shape()) {
    case ColliderShape::Box: {
        const Vec3 s = static_cast<const BoxCollider&>(c).size();
        const Vec3 size{atLeast(s.x, kMinDimension, clamped), atLeast(s.y, kMinDimension, clamped),
                        atLeast(s.z, kMinDimension, clamped)};
        const Vec3 half = size * 0.5f;
        auto box = std::make_unique<btBoxShape>(toBt(half));
        record.minHalfExtent = std::min({half.x, half.y, half.z});
        // The box keeps its outer size; its rounding must fit inside it.
        box->setMargin(std::min(0.04f, 0.25f * record.minHalfExtent));
        box->initializePolyhedralFeatures();
        record.volume = size.x * size.y * size.z;
        record.shape = std::move(box);
        break;
    }
    case ColliderShape::Sphere: {
        const float r = atLeast(static_cast<const SphereCollider&>(c).radius(), kMinDimension, clamped);
        record.shape = std::make_unique<btSphereShape>(r);
        record.minHalfExtent = r;
        record.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
        break;
    }
    case ColliderShape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        const float r = atLeast(capsule.radius(), kMinDimension, clamped);
        const float cylinder = std::max(0.0f, capsule.height() - 2.0f * r);
        int axis = capsule.direction();
        if (axis < 0 || axis > 2) {
            log_.writef("CapsuleCollider on '{}': direction {} is not 0, 1 or 2; using 1 (y)", c.node().path(), axis);
            axis = 1;
        }
        if (axis == 0) record.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2) record.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else record.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        record.minHalfExtent = r;
        record.volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
        break;
    }
    case ColliderShape::Mesh: {
        const auto& meshCollider = static_cast<const MeshCollider&>(c);
        const auto& vertices = meshCollider.vertices();
        const auto& triangles = meshCollider.triangles();
        const auto vertexCount = static_cast<std::int64_t>(vertices.size());
        auto valid = [&](std::size_t t) {
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t i = triangles[t + k];
                if (i < 0 || i >= vertexCount) return false;
            }
            return true;
        };
        std::size_t validTriangles = 0;
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) validTriangles += valid(t) ? 1 : 0;
        if (validTriangles == 0) {
            log_.writef("MeshCollider on '{}' has no valid triangle; it takes part in nothing", c.node().path());
            return false;
        }
        const bool wantsTriangles = !meshCollider.convex();
        const bool useTriangles = wantsTriangles && !record.owner && !record.trigger;
        if (wantsTriangles && !useTriangles) {
            log_.writef("MeshCollider on '{}': triangles work only as a static solid; using the convex hull",
                        c.node().path());
        }
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 hi = -lo;
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            if (!valid(t)) continue;
            for (std::size_t k = 0; k < 3; ++k) {
                const btVector3 v = toBt(vertices[static_cast<std::size_t>(triangles[t + k])]);
                lo.setMin(v);
                hi.setMax(v);
            }
        }
        if (useTriangles) {
            auto mesh = std::make_unique<btTriangleMesh>(true, true);
            mesh->preallocateVertices(static_cast<int>(vertices.size()));
            mesh->preallocateIndices(static_cast<int>(validTriangles * 3));
            for (const Vec3& v : vertices) mesh->findOrAddVertex(toBt(v), false);
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                if (valid(t)) mesh->addTriangleIndices(triangles[t], triangles[t + 1], triangles[t + 2]);
            }
            record.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
            record.mesh = std::move(mesh);
        } else {
            auto hull = std::make_unique<btConvexHullShape>();
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                if (!valid(t)) continue;
                for (std::size_t k = 0; k < 3; ++k) {
                    hull->addPoint(toBt(vertices[static_cast<std::size_t>(triangles[t + k])]), false);
                }
            }
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(kHullMargin);
            hull->initializePolyhedralFeatures();
            record.shape = std::move(hull);
        }
        const btVector3 extent = (hi - lo) * 0.5f;
        record.minHalfExtent = std::max(kMinDimension, std::min({extent.x(), extent.y(), extent.z()}));
        record.volume = std::max(1e-9f, 8.0f * extent.x() * extent.y() * extent.z());
        break;
    }
    }
    if (clamped) {
        log_.writef("{} on '{}' has a size below 1 mm; using 1 mm", shapeName(c.shape()), c.node().path());
    }
    return record.shape != nullptr;
}

void BulletWorld::buildStatic(ColliderRecord& record)
{
    if (record.inWorld) world_->removeCollisionObject(record.object.get());
    record.inWorld = false;
    if ((record.shapeDirty || !record.shape) && !buildShape(record)) return;
    if (!record.object) record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *record.object;
    o.setCollisionShape(record.shape.get());
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (record.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(kFriction);
    o.setRestitution(0.0f);
    o.setUserPointer(&record.participant);
    const ChainKeys keys = chainKeys(record.collider->node(), nullptr);
    record.poseKey = keys.pose;
    record.structureKey = keys.structure;
    record.local = worldPose(record.collider->node()) * centerOffset(*record.collider);
    o.setWorldTransform(record.local);
    o.setInterpolationWorldTransform(record.local);
    world_->addCollisionObject(&o, kGroup, kMask);
    o.forceActivationState(ISLAND_SLEEPING);
    record.inWorld = true;
}

// ------------------------------------------------------------------ bodies

void BulletWorld::removeBodyFromWorld(BodyRecord& body)
{
    if (body.inWorld) world_->removeRigidBody(body.rigid.get());
    body.inWorld = false;
    for (ColliderRecord* t : body.triggers) {
        if (t->inWorld) world_->removeCollisionObject(t->object.get());
        t->inWorld = false;
    }
}

btTransform BulletWorld::bodyTransform(const BodyRecord& body) const
{
    return worldPose(body.body->node()) * btTransform(btQuaternion::getIdentity(), toBt(body.com));
}

btVector3 BulletWorld::computeInertia(const BodyRecord& body, float mass) const
{
    float totalVolume = 0.0f;
    for (const ColliderRecord* c : body.children) totalVolume += c->volume;
    glm::mat3 tensor(0.0f);
    for (const ColliderRecord* c : body.children) {
        const float share = totalVolume > 0.0f ? mass * c->volume / totalVolume
                                               : mass / static_cast<float>(body.children.size());
        btVector3 principal;
        c->shape->calculateLocalInertia(share, principal);
        const glm::mat3 r = glm::mat3_cast(toWf(c->local.getRotation()));
        const glm::mat3 own = r * glm::mat3(glm::vec3(principal.x(), 0, 0), glm::vec3(0, principal.y(), 0),
                                            glm::vec3(0, 0, principal.z())) *
                              glm::transpose(r);
        const Vec3 d = toWf(c->local.getOrigin()) - body.com;
        const glm::mat3 shift = share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        tensor += own + shift;
    }
    if (body.children.empty()) {
        // No solid collider: inertia of a half-metre ball of the body's mass.
        const float i = 0.4f * mass * 0.25f;
        return {i, i, i};
    }
    // Products of inertia are dropped: the body turns about its node's axes.
    const float floor = 1e-6f * mass;
    return {std::max(tensor[0][0], floor), std::max(tensor[1][1], floor), std::max(tensor[2][2], floor)};
}

void BulletWorld::rebuildBody(BodyRecord& body)
{
    removeBodyFromWorld(body);
    RigidBody& rb = *body.body;
    SceneNode& node = rb.node();
    body.motion = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
    body.com = rb.centerOfMass();
    body.children.clear();

    for (ColliderRecord* c : body.solids) {
        if ((c->shapeDirty || !c->shape) && !buildShape(*c)) continue;
        c->local = relativePose(node, *c->collider);
        c->poseKey = chainKeys(c->collider->node(), &node).pose;
        body.children.push_back(c);
    }
    body.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.children.size()) + 1);
    const btTransform shift(btQuaternion::getIdentity(), toBt(-body.com));
    for (std::size_t i = 0; i < body.children.size(); ++i) {
        ColliderRecord* c = body.children[i];
        c->childIndex = static_cast<int>(i);
        c->participant = Participant{&body, nullptr, body.motion, false, false};
        body.compound->addChildShape(shift * c->local, c->shape.get());
    }
    if (body.children.empty()) {
        if (!body.placeholder) body.placeholder = std::make_unique<btSphereShape>(kPlaceholderRadius);
        body.compound->addChildShape(shift, body.placeholder.get());
    }
    body.participant = Participant{&body, nullptr, body.motion, false, body.children.empty()};

    const bool dynamic = body.motion == Motion::Dynamic;
    if (rb.mass() < kMinMass) {
        log_.writef("RigidBody on '{}': mass {} is below {} kg; using {}", node.path(), rb.mass(), kMinMass, kMinMass);
    }
    body.mass = rb.mass();
    const float mass = std::max(rb.mass(), kMinMass);
    body.localInertia = computeInertia(body, mass);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, body.compound.get(),
                                                  dynamic ? body.localInertia : btVector3(0, 0, 0));
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    body.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& r = *body.rigid;
    r.setFlags(BT_DISABLE_WORLD_GRAVITY); // also turns off the gyroscopic term
    r.setGravity(btVector3(0, 0, 0));
    if (!dynamic) r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    r.setUserPointer(&body.participant);
    body.constraints = rb.constraints();
    r.setLinearFactor(axisFactor(body.constraints, RigidBody::kFreezePositionX));
    r.setAngularFactor(axisFactor(body.constraints, RigidBody::kFreezeRotationX));

    float smallest = kPlaceholderRadius;
    if (!body.children.empty()) {
        smallest = body.children.front()->minHalfExtent;
        for (const ColliderRecord* c : body.children) smallest = std::min(smallest, c->minHalfExtent);
    }
    body.sweepRadius = 0.8f * smallest;

    const btTransform t = bodyTransform(body);
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    r.updateInertiaTensor();
    if (dynamic) {
        r.setLinearVelocity(toBt(rb.velocity()));
        r.setAngularVelocity(toBt(rb.angularVelocity()));
    }
    world_->addRigidBody(&r, kGroup, kMask);
    r.forceActivationState(DISABLE_DEACTIVATION);
    body.inWorld = true;
    body.poseKey = chainKeys(node, nullptr).pose;

    for (ColliderRecord* c : body.triggers) {
        if ((c->shapeDirty || !c->shape) && !buildShape(*c)) continue;
        c->local = relativePose(node, *c->collider);
        c->poseKey = chainKeys(c->collider->node(), &node).pose;
        c->participant = Participant{&body, c, body.motion, true, false};
        if (!c->object) c->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c->object;
        o.setCollisionShape(c->shape.get());
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setUserPointer(&c->participant);
        o.setWorldTransform(worldPose(node) * c->local);
        world_->addCollisionObject(&o, kGroup, kMask);
        o.forceActivationState(DISABLE_DEACTIVATION);
        c->inWorld = true;
    }
    body.needsRebuild = false;
}

void BulletWorld::placeTriggers(BodyRecord& body)
{
    if (body.triggers.empty()) return;
    const btTransform nodePose = worldPose(body.body->node());
    for (ColliderRecord* c : body.triggers) {
        if (c->inWorld) c->object->setWorldTransform(nodePose * c->local);
    }
}

void BulletWorld::syncBodyIn(BodyRecord& body, float dt)
{
    RigidBody& rb = *body.body;
    if (rb.isKinematic() != (body.motion == Motion::Kinematic)) rebuildBody(body);
    SceneNode& node = rb.node();
    btRigidBody& r = *body.rigid;
    const bool dynamic = body.motion == Motion::Dynamic;

    // Children moved within the body (a flipping hull) or re-parented out of it.
    bool solidsMoved = false;
    bool triggersMoved = false;
    const btTransform shift(btQuaternion::getIdentity(), toBt(-body.com));
    for (ColliderRecord* c : body.children) {
        const ChainKeys keys = chainKeys(c->collider->node(), &node);
        if (!keys.reachedStop) {
            ownershipDirty_ = structureDirty_ = true;
            continue;
        }
        if (keys.pose == c->poseKey) continue;
        c->poseKey = keys.pose;
        c->local = relativePose(node, *c->collider);
        body.compound->updateChildTransform(c->childIndex, shift * c->local, false);
        solidsMoved = true;
    }
    if (solidsMoved) body.compound->recalculateLocalAabb();
    for (ColliderRecord* c : body.triggers) {
        const ChainKeys keys = chainKeys(c->collider->node(), &node);
        if (!keys.reachedStop) {
            ownershipDirty_ = structureDirty_ = true;
            continue;
        }
        if (keys.pose == c->poseKey) continue;
        c->poseKey = keys.pose;
        c->local = relativePose(node, *c->collider);
        triggersMoved = true;
    }

    // Mass, centre of mass and constraints set by game code.
    if (rb.mass() != body.mass || rb.centerOfMass() != body.com) {
        body.mass = rb.mass();
        if (rb.centerOfMass() != body.com) {
            body.com = rb.centerOfMass();
            const btTransform newShift(btQuaternion::getIdentity(), toBt(-body.com));
            for (ColliderRecord* c : body.children) {
                body.compound->updateChildTransform(c->childIndex, newShift * c->local, false);
            }
            if (body.children.empty()) body.compound->updateChildTransform(0, newShift, false);
            body.compound->recalculateLocalAabb();
            body.poseKey = 0; // re-place the body around the new centre below
        }
        const float mass = std::max(rb.mass(), kMinMass);
        body.localInertia = computeInertia(body, mass);
        if (dynamic) {
            r.setMassProps(mass, body.localInertia);
            r.updateInertiaTensor();
        }
    }
    if (rb.constraints() != body.constraints) {
        body.constraints = rb.constraints();
        r.setLinearFactor(axisFactor(body.constraints, RigidBody::kFreezePositionX));
        r.setAngularFactor(axisFactor(body.constraints, RigidBody::kFreezeRotationX));
    }

    // Teleport when game code moved the node.
    const ChainKeys keys = chainKeys(node, nullptr);
    if (keys.pose != body.poseKey) {
        const btTransform t = bodyTransform(body);
        if (dynamic) {
            r.setCenterOfMassTransform(t);
        } else {
            r.setWorldTransform(t); // the library derives the kinematic velocity from the move
        }
        body.poseKey = keys.pose;
        triggersMoved = true;
    }
    if (triggersMoved) placeTriggers(body);

    if (dynamic) {
        const float inverseMass = 1.0f / std::max(rb.mass(), kMinMass);
        const Vec3 g = rb.useGravity() ? gravity_ : Vec3{0.0f};
        Vec3 v = rb.velocity_ + (rb.force_ * inverseMass + rb.acceleration_ + g) * dt + rb.linearImpulse_ * inverseMass +
                 rb.linearDelta_;
        v /= 1.0f + std::max(0.0f, rb.drag()) * dt;
        const btVector3 angularMomentum = toBt(rb.torque_ * dt + rb.angularImpulse_);
        Vec3 w = rb.angularVelocity_ + toWf(r.getInvInertiaTensorWorld() * angularMomentum) +
                 rb.angularAcceleration_ * dt + rb.angularDelta_;
        w /= 1.0f + std::max(0.0f, rb.angularDrag()) * dt;
        v = maskAxes(v, body.constraints, RigidBody::kFreezePositionX);
        w = capMagnitude(maskAxes(w, body.constraints, RigidBody::kFreezeRotationX), rb.maxAngularVelocity());
        r.setLinearVelocity(toBt(v));
        r.setAngularVelocity(toBt(w));
        body.stepVelocity = v;
        body.stepStart = r.getWorldTransform().getOrigin();
    } else {
        body.stepVelocity = rb.velocity_;
    }
    rb.force_ = rb.linearImpulse_ = rb.linearDelta_ = rb.acceleration_ = Vec3{0.0f};
    rb.torque_ = rb.angularImpulse_ = rb.angularDelta_ = rb.angularAcceleration_ = Vec3{0.0f};
}

void BulletWorld::syncBodyOut(BodyRecord& body)
{
    RigidBody& rb = *body.body;
    btRigidBody& r = *body.rigid;
    if (body.motion != Motion::Dynamic) {
        rb.velocity_ = toWf(r.getLinearVelocity());
        rb.angularVelocity_ = toWf(r.getAngularVelocity());
        placeTriggers(body);
        return;
    }
    const Vec3 v = maskAxes(toWf(r.getLinearVelocity()), body.constraints, RigidBody::kFreezePositionX);
    const Vec3 w = capMagnitude(maskAxes(toWf(r.getAngularVelocity()), body.constraints, RigidBody::kFreezeRotationX),
                                rb.maxAngularVelocity());
    r.setLinearVelocity(toBt(v));
    r.setAngularVelocity(toBt(w));
    rb.velocity_ = v;
    rb.angularVelocity_ = w;

    const btTransform& t = r.getWorldTransform();
    const Quat q = glm::normalize(toWf(t.getRotation()));
    SceneNode& node = rb.node();
    node.setPositionAndRotation(toWf(t.getOrigin()) - q * body.com, q);
    body.poseKey = chainKeys(node, nullptr).pose;
    placeTriggers(body);
}

void BulletWorld::syncStatic(ColliderRecord& record)
{
    const SceneNode& node = record.collider->node();
    const ChainKeys keys = chainKeys(node, nullptr);
    if (keys.structure != record.structureKey) {
        // Re-parented: it may now belong to a body.
        record.structureKey = keys.structure;
        ownershipDirty_ = structureDirty_ = true;
    }
    if (keys.pose == record.poseKey) return;
    record.poseKey = keys.pose;
    record.local = worldPose(node) * centerOffset(*record.collider);
    record.object->setWorldTransform(record.local);
    record.object->setInterpolationWorldTransform(record.local);
    world_->updateSingleAabb(record.object.get());
}

// ------------------------------------------------------------------ fast bodies

namespace {

/// The first solid surface a ball meets along a step, ignoring surfaces it is leaving.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btCollisionObject& me, const Participant& mine, const btVector3& from, const btVector3& to,
                  btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), mine_(mine), allowedPenetration_(allowedPenetration)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &me_) return false;
        const auto* p = static_cast<const Participant*>(other->getUserPointer());
        return p && !p->trigger && shouldPair(mine_, *p);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                          result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject& me_;
    const Participant& mine_;
    btScalar allowedPenetration_;
};

} // namespace

void BulletWorld::sweep(BodyRecord& body)
{
    // The library sweeps only single convex shapes, and bodies here are compounds: a step
    // longer than the body's thinnest half is swept with a ball, and the move is cut short
    // where the ball meets a solid surface. The next step's contact stops the body there.
    btRigidBody& r = *body.rigid;
    const btVector3 from = body.stepStart;
    const btVector3 to = r.getWorldTransform().getOrigin();
    const float threshold = body.sweepRadius / 0.8f * 0.5f;
    if ((to - from).length2() <= threshold * threshold || body.sweepRadius <= 0.0f) return;
    const btSphereShape ball(body.sweepRadius);
    const btScalar allowed = world_->getDispatchInfo().m_allowedCcdPenetration;
    SweepCallback hit(r, body.participant, from, to, allowed);
    const btQuaternion rotation = r.getWorldTransform().getRotation();
    world_->convexSweepTest(&ball, btTransform(rotation, from), btTransform(rotation, to), hit, allowed);
    if (!hit.hasHit() || hit.m_closestHitFraction >= 1.0f) return;
    btTransform clamped = r.getWorldTransform();
    clamped.setOrigin(from.lerp(to, hit.m_closestHitFraction));
    r.setCenterOfMassTransform(clamped);
}

// ------------------------------------------------------------------ the step

void BulletWorld::step(float dt)
{
    resolveStructure();
    for (auto& b : bodies_) {
        if (b->inWorld) syncBodyIn(*b, dt);
    }
    for (auto& c : colliders_) {
        if (c->inWorld && !c->owner) syncStatic(*c);
    }
    world_->stepSimulation(dt, 0, dt);
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        if (b->motion == Motion::Dynamic && !b->participant.solidless) sweep(*b);
        syncBodyOut(*b);
    }
    scanContacts();
}

void BulletWorld::scanContacts()
{
    auto colliderAt = [](const Participant* p, int index) -> ColliderRecord* {
        if (p->collider) return p->collider;
        const auto& children = p->owner->children;
        return index >= 0 && static_cast<std::size_t>(index) < children.size() ? children[static_cast<std::size_t>(index)]
                                                                               : nullptr;
    };
    auto sideOf = [](const ColliderRecord& c) {
        return ContactSide{c.collider->id(), c.serial, c.owner ? c.owner->stepVelocity : Vec3{0.0f}};
    };

    tracker_.beginScan();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const auto* p0 = static_cast<const Participant*>(manifold->getBody0()->getUserPointer());
        const auto* p1 = static_cast<const Participant*>(manifold->getBody1()->getUserPointer());
        if (!p0 || !p1) continue;
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            ColliderRecord* c0 = colliderAt(p0, pt.m_index0);
            ColliderRecord* c1 = colliderAt(p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || (c0->owner && c0->owner == c1->owner)) continue;
            ContactHit hit;
            hit.point.point = toWf((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            hit.point.normal = toWf(pt.m_normalWorldOnB); // from body 1 toward body 0
            hit.point.separation = pt.getDistance();
            hit.a = sideOf(*c0);
            hit.b = sideOf(*c1);
            if (hit.a.serial > hit.b.serial) {
                std::swap(hit.a, hit.b);
                hit.point.normal = -hit.point.normal;
            }
            hit.key = ContactTracker::pairKey(hit.a.serial, hit.b.serial);
            hit.trigger = c0->trigger || c1->trigger;
            tracker_.addHit(hit);
        }
    }
    tracker_.endScan();
}

} // namespace wf::detail
