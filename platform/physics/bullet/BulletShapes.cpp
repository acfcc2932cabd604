/*
 * Turns a collider's settings into a Bullet shape and keeps colliders without a body in the world
 * as static objects. buildShape fills a ColliderRecord with a shape, its smallest half extent and
 * a volume; equal boxes share one shape through sharedBox, which prepare can fill ahead of time.
 * buildStatic takes that shape, reads the node's pose and adds the object. From then on step()
 * calls syncStatic for it, which compares saved revision and chain keys and moves the object only
 * when its pose has changed, with holdInBroadphase refreshing its bounds. The record's owner and
 * trigger flag must be set before a build, as both affect the result.
 */
#include "platform/physics/bullet/BulletWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/bullet/WorldHelpers.h"
#include "platform/scene/SceneNode.h"

#include <numbers>

namespace wf::detail {
namespace {

std::unique_ptr<btBoxShape> makeBox(Vec3 half)
{
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // The box keeps its outer size; its rounding must fit inside it.
    box->setMargin(std::min({0.04f, 0.25f * half.x, 0.25f * half.y, 0.25f * half.z}));
    // The constructor turns on m_enableSatConvex, and those face-to-face contacts need the face
    // data built here.
    box->initializePolyhedralFeatures();
    return box;
}

} // namespace

// ------------------------------------------------------------------ shapes

bool BulletWorld::buildShape(ColliderRecord& record)
{
    Collider& c = *record.collider;
    // The shape goes before the mesh because a triangle shape keeps a plain pointer to its mesh.
    // Any object still using the old shape must already be out of the world. After a failed build
    // the shape stays null.
    record.shape = nullptr;
    record.ownShape.reset();
    record.mesh.reset();
    record.shapeDirty = false;
    bool clamped = false;
    switch (c.shape()) {
    case ColliderShape::Box: {
        const Vec3 s = static_cast<const BoxCollider&>(c).size();
        const Vec3 size{atLeast(s.x, kMinDimension, clamped), atLeast(s.y, kMinDimension, clamped),
                        atLeast(s.z, kMinDimension, clamped)};
        const Vec3 half = size * 0.5f;
        // For a size of 2 x 1 x 0.5 the halves are 1, 0.5 and 0.25, so the smallest half extent is
        // 0.25 and the volume 1.
        record.minHalfExtent = std::min({half.x, half.y, half.z});
        record.volume = size.x * size.y * size.z;
        record.shape = sharedBox(half);
        // Null means the shared list is full, so this record owns a box of its own.
        if (!record.shape) {
            record.ownShape = makeBox(half);
            record.shape = record.ownShape.get();
        }
        break;
    }
    case ColliderShape::Sphere: {
        const float r = atLeast(static_cast<const SphereCollider&>(c).radius(), kMinDimension, clamped);
        record.ownShape = std::make_unique<btSphereShape>(r);
        record.minHalfExtent = r;
        record.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
        break;
    }
    case ColliderShape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        const float r = atLeast(capsule.radius(), kMinDimension, clamped);
        // The height includes both round ends: height 2 with radius 0.5 leaves a cylinder of 1. A
        // height below two radii gives 0, which makes the capsule a sphere.
        const float cylinder = std::max(0.0f, capsule.height() - 2.0f * r);
        int axis = capsule.direction();
        if (axis < 0 || axis > 2) {
            log_.writef("CapsuleCollider on '{}': direction {} is not 0, 1 or 2; using 1 (y)", c.node().path(), axis);
            axis = 1;
        }
        if (axis == 0) record.ownShape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2) record.ownShape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else record.ownShape = std::make_unique<btCapsuleShape>(r, cylinder);
        record.minHalfExtent = r;
        record.volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
        break;
    }
    case ColliderShape::Mesh: {
        const auto& meshCollider = static_cast<const MeshCollider&>(c);
        const auto& vertices = meshCollider.vertices();
        const auto& triangles = meshCollider.triangles();
        const auto vertexCount = static_cast<std::int64_t>(vertices.size());
        // Needs t + 2 to be inside the index list, which the loops' condition ensures; one or two
        // leftover indices at the end are ignored.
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
        // This choice depends on the owner, so place() sets the owner before building, and a mesh
        // is marked dirty when it leaves a body or is unplaced.
        const bool useTriangles = wantsTriangles && !record.owner && !record.trigger;
        if (wantsTriangles && !useTriangles) {
            log_.writef("MeshCollider on '{}': triangles work only as a static solid; using the convex hull",
                        c.node().path());
        }
        // Starts inside out, so the first vertex sets both corners. Only vertices used by valid
        // triangles count; stray ones do not enlarge the bounds.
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
            // Passing false keeps duplicate vertices, so each one keeps its original index and the
            // triangle indices below can be used unchanged.
            for (const Vec3& v : vertices) mesh->findOrAddVertex(toBt(v), false);
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                if (valid(t)) mesh->addTriangleIndices(triangles[t], triangles[t + 1], triangles[t + 2]);
            }
            // The tree is built in this constructor, so every triangle must be in the mesh by now.
            // The shape does not own the mesh; record.mesh keeps it alive.
            record.ownShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
            record.mesh = std::move(mesh);
        } else {
            auto hull = std::make_unique<btConvexHullShape>();
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                if (!valid(t)) continue;
                for (std::size_t k = 0; k < 3; ++k) {
                    // Passing false puts off the bounds, which are worked out once after the loop
                    // instead of per point.
                    hull->addPoint(toBt(vertices[static_cast<std::size_t>(triangles[t + k])]), false);
                }
            }
            hull->recalcLocalAabb();
            // Drops points that are not corners of the hull, before the faces are built from what
            // remains.
            hull->optimizeConvexHull();
            hull->setMargin(kHullMargin);
            hull->initializePolyhedralFeatures();
            record.ownShape = std::move(hull);
        }
        // The volume is that of the bounding box, not of the mesh. A flat 2 x 1 x 0 mesh has
        // halves 1, 0.5 and 0, so the floors below keep both results above zero.
        const btVector3 extent = (hi - lo) * 0.5f;
        record.minHalfExtent = std::max(kMinDimension, std::min({extent.x(), extent.y(), extent.z()}));
        record.volume = std::max(1e-9f, 8.0f * extent.x() * extent.y() * extent.z());
        break;
    }
    }
    if (clamped) {
        log_.writef("{} on '{}' has a size below 1 mm; using 1 mm", shapeName(c.shape()), c.node().path());
    }
    // A shared box has set the shape already; the other kinds point at the one the record owns.
    if (!record.shape) record.shape = record.ownShape.get();
    return record.shape != nullptr;
}

btBoxShape* BulletWorld::sharedBox(Vec3 half)
{
    for (const SharedBox& box : boxes_) {
        // The record borrows this shape, so changing it for one collider would change it for every
        // collider with the same box.
        if (box.half == half) return box.shape.get();
    }
    if (boxes_.size() >= kMaxSharedBoxes) return nullptr;
    return boxes_.emplace_back(SharedBox{half, makeBox(half)}).shape.get();
}

void BulletWorld::prepare(const Collider& collider)
{
    // Only boxes are shared, so nothing can be built ahead for the other kinds. Sizes are raised
    // to the minimum just as in buildShape, so the later lookup finds the same half extents.
    if (collider.shape() != ColliderShape::Box) return;
    const Vec3 s = static_cast<const BoxCollider&>(collider).size();
    bool clamped = false; // said when the collider is enabled
    (void)sharedBox(Vec3{atLeast(s.x, kMinDimension, clamped), atLeast(s.y, kMinDimension, clamped),
                         atLeast(s.z, kMinDimension, clamped)} * 0.5f);
}

void BulletWorld::buildStatic(ColliderRecord& record)
{
    // Must come before buildShape, which frees the old shape while the object still points at it.
    if (record.inWorld) world_->removeCollisionObject(record.object.get());
    record.inWorld = false;
    // On failure the record stays placed but out of the world, so resolveStructure does not try it
    // again on each step.
    if ((record.shapeDirty || !record.shape) && !buildShape(record)) return;
    if (!record.object) record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *record.object;
    o.setCollisionShape(record.shape);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (record.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(kFriction);
    o.setRestitution(0.0f);
    // PairFilter and scanContacts find the collider through this pointer, and an object without it
    // pairs with nothing, so it is set before the object joins the world.
    o.setUserPointer(&record.participant);
    const ChainKeys keys = chainKeys(record.collider->node(), nullptr);
    record.poseKey = keys.pose;
    record.structureKey = keys.structure;
    record.local = worldPose(record.collider->node()) * centerOffset(*record.collider);
    record.worldRevision = record.collider->node().worldRevision();
    o.setWorldTransform(record.local);
    o.setInterpolationWorldTransform(record.local);
    world_->addCollisionObject(&o, kGroup, kMask);
    // With forced bounds updates off, the library skips sleeping objects in its refresh on each
    // step; syncStatic does that work when the node moves.
    o.forceActivationState(ISLAND_SLEEPING);
    // Adding leaves the bounds without the contact margin the library adds on updates.
    world_->updateSingleAabb(&o);
    record.inWorld = true;
}

void BulletWorld::syncStatic(ColliderRecord& record)
{
    // Most static colliders never move: nothing in their chain has been touched since the
    // pose was last read, and the chain need not be walked.
    const SceneNode& node = record.collider->node();
    if (node.worldRevision() == record.worldRevision) return;
    const ChainKeys keys = chainKeys(node, nullptr);
    if (keys.structure != record.structureKey) {
        // Re-parented: it may now belong to a body.
        record.structureKey = keys.structure;
        // step() runs resolveStructure before this, so a new owner takes over on a later call;
        // until then the collider still follows its node as a static one.
        ownershipDirty_ = structureDirty_ = true;
    }
    const btTransform pose = worldPose(node);
    // Stored even if the pose turns out unchanged, so the same touch does not cause another walk
    // up the chain.
    record.worldRevision = node.worldRevision();
    if (keys.pose == record.poseKey) return;
    record.poseKey = keys.pose;
    record.local = pose * centerOffset(*record.collider);
    record.object->setWorldTransform(record.local);
    record.object->setInterpolationWorldTransform(record.local);
    // Reads the transform just set, and needs the object to be in the world, since it uses its
    // broadphase entry.
    holdInBroadphase(*record.object);
}

void BulletWorld::holdInBroadphase(btCollisionObject& object)
{
    // Bounds as the library works them out, grown by the contact margin.
    btVector3 lo;
    btVector3 hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= margin;
    hi += margin;
    btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    const btVector3& heldLo = proxy.m_aabbMin;
    const btVector3& heldHi = proxy.m_aabbMax;
    // While the held bounds still contain the new ones, the tree is left alone. With slack s,
    // bounds of 0 to 1 are held as -s to 1 + s, so a move of s / 2 along that axis costs no
    // update.
    if (heldLo.x() <= lo.x() && heldLo.y() <= lo.y() && heldLo.z() <= lo.z() && hi.x() <= heldHi.x() &&
        hi.y() <= heldHi.y() && hi.z() <= heldHi.z()) {
        return;
    }
    const btVector3 slack(kMovingStaticSlack, kMovingStaticSlack, kMovingStaticSlack);
    broadphase_->setAabb(&proxy, lo - slack, hi + slack, dispatcher_.get());
}

} // namespace wf::detail
