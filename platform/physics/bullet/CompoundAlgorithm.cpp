/*
 * Collides a compound shape with one other shape by giving each child its own collision algorithm
 * and running those whose bounds meet the other's. Child algorithms are created on demand in
 * processCollision, kept by child index between steps, and destroyed when the bounds part, when
 * the compound's make-up changes or with this object. Contacts land in the children's manifolds,
 * which getAllContactManifolds passes up. The dispatcher picks this class for a pair through the
 * two create functions that install registers, one for each order of the bodies.
 */
#include "platform/physics/bullet/CompoundAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace wf::detail {

CompoundAlgorithm::CompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                     const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                     bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped), sharedManifold_(ci.m_manifold)
{
    // The cast is valid because each create function is registered only for pairs with a compound
    // on the side its swapped flag names.
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    revision_ = compound->getUpdateRevision();
    resize(compound->getNumChildShapes());
}

CompoundAlgorithm::~CompoundAlgorithm()
{
    releaseChildren();
    // Freed after the children, whose pointers are read from it; inline_ is part of this object
    // and must not be freed.
    if (children_ != inline_) btAlignedFree(children_);
}

// Each algorithm was built in memory taken from the dispatcher, so it is destroyed by hand and its
// memory handed back. Clearing the slot keeps a second call, from resize and later the destructor,
// from destroying it twice.
void CompoundAlgorithm::releaseChildren()
{
    for (int i = 0; i < count_; ++i) {
        if (children_[i]) {
            children_[i]->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(children_[i]);
            children_[i] = nullptr;
        }
    }
}

// Drops the child algorithms and leaves count empty slots. A new block is taken only when count
// exceeds both 8 and the current count: going from 5 to 12 allocates 12 slots, going down to 6
// keeps them, and a later 10 frees that block and allocates again.
void CompoundAlgorithm::resize(int count)
{
    // Has to come while count_ and children_ still describe the old array, or its algorithms would
    // be lost.
    releaseChildren();
    if (count > kInlineChildren && count > count_) {
        if (children_ != inline_) btAlignedFree(children_);
        children_ = static_cast<btCollisionAlgorithm**>(btAlignedAlloc(sizeof(btCollisionAlgorithm*) * count, 16));
    }
    count_ = count;
    for (int i = 0; i < count_; ++i) children_[i] = nullptr;
}

void CompoundAlgorithm::getAllContactManifolds(btManifoldArray& manifolds)
{
    for (int i = 0; i < count_; ++i) {
        if (children_[i]) children_[i]->getAllContactManifolds(manifolds);
    }
}

void CompoundAlgorithm::refreshManifolds(btManifoldResult* result)
{
    btManifoldArray manifolds;
    // The list starts on the member buffer with size 0 and room for 8, so it needs the heap only
    // when one child has more than 8 manifolds. The resize(0) below keeps that storage for the
    // next child.
    manifolds.initializeFromBuffer(manifoldBuffer_, 0, static_cast<int>(sizeof(manifoldBuffer_) / sizeof(manifoldBuffer_[0])));
    for (int i = 0; i < count_; ++i) {
        if (!children_[i]) continue;
        manifolds.resize(0);
        children_[i]->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
            if (manifolds[m]->getNumContacts() == 0) continue;
            result->setPersistentManifold(manifolds[m]);
            result->refreshContactPoints();
            // Detached so the result does not carry this child's manifold into the next algorithm
            // that writes to it.
            result->setPersistentManifold(nullptr);
        }
    }
}

void CompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo& info, btManifoldResult* result)
{
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* otherWrap = swapped_ ? body0 : body1;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    // Slots match children by index, so once the compound has changed, slot i may hold an
    // algorithm made for a different shape. All are dropped and made again on demand.
    if (compound->getUpdateRevision() != revision_ || compound->getNumChildShapes() != count_) {
        revision_ = compound->getUpdateRevision();
        resize(compound->getNumChildShapes());
    }

    // Points of children that no longer overlap would go stale: refresh every manifold first.
    // Not needed where each child's algorithm starts afresh or is dropped with its manifold:
    // against another compound it is this one again, which refreshes its own first; against a
    // convex trigger it is TriggerAlgorithm, which clears its point every step.
    const btCollisionShape& other = *otherWrap->getCollisionShape();
    const bool convexTrigger = other.isConvex() && !otherWrap->getCollisionObject()->hasContactResponse();
    if (!other.isCompound() && !convexTrigger) refreshManifolds(result);

    // Bounds grown by the contact margin, as the broadphase grows them: a child is tested
    // (and a trigger reports) from the moment the surfaces meet, not a step later.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    // Only the other shape's box is grown. With a threshold of 0.02, a child ending at x = 1.00 is
    // still tested against a shape starting at 1.015, whose box then starts at 0.995.
    btVector3 otherMin, otherMax;
    otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);
    otherMin -= margin;
    otherMax += margin;
    const btTransform& compoundPose = compoundWrap->getWorldTransform();
    for (int i = 0; i < count_; ++i) {
        const btCollisionShape* childShape = compound->getChildShape(i);
        const btTransform childPose = compoundPose * compound->getChildTransform(i);
        btVector3 childMin, childMax;
        childShape->getAabb(childPose, childMin, childMax);
        if (!TestAabbAgainstAabb2(childMin, childMax, otherMin, otherMax)) {
            if (children_[i]) {
                children_[i]->~btCollisionAlgorithm();
                m_dispatcher->freeCollisionAlgorithm(children_[i]);
                children_[i] = nullptr;
            }
            continue;
        }
        btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(), childPose, -1, i);
        if (!children_[i]) {
            // The child is passed first whichever side the compound is on. When the other shape is
            // a compound too, this lookup finds the swapped function, and the nested algorithm
            // walks the other compound's children against this one child.
            children_[i] = m_dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
        }
        // The result keeps the pair's body order; put the child on the compound's side.
        const bool compoundFirst = result->getBody0Internal() == compoundWrap->getCollisionObject();
        // In that nested case the compound is the second argument yet may be either body of the
        // result, so the side is found by comparing collision objects, which child wrappers share
        // with their compound.
        const btCollisionObjectWrapper* saved = compoundFirst ? result->getBody0Wrap() : result->getBody1Wrap();
        if (compoundFirst) {
            result->setBody0Wrap(&childWrap);
            result->setShapeIdentifiersA(-1, i);
        } else {
            result->setBody1Wrap(&childWrap);
            result->setShapeIdentifiersB(-1, i);
        }
        children_[i]->processCollision(&childWrap, otherWrap, info, result);
        // childWrap dies at the end of this pass, so the result must not keep pointing at it.
        if (compoundFirst) {
            result->setBody0Wrap(saved);
        } else {
            result->setBody1Wrap(saved);
        }
    }
}

// Builds in the dispatcher's memory, which is why owners must end the algorithm with an explicit
// destructor call and freeCollisionAlgorithm.
btCollisionAlgorithm* CompoundAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                             const btCollisionObjectWrapper* body0,
                                                                             const btCollisionObjectWrapper* body1)
{
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundAlgorithm));
    return new (memory) CompoundAlgorithm(ci, body0, body1, m_swapped);
}

void CompoundAlgorithm::install(btCollisionDispatcher& dispatcher, CreateFunc& normal, CreateFunc& swapped)
{
    normal.m_swapped = false;
    swapped.m_swapped = true;
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &normal);
        // For a pair of compounds this would overwrite the normal entry just made, so it is
        // skipped and the first body is treated as the compound.
        if (other != COMPOUND_SHAPE_PROXYTYPE) dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &swapped);
    }
}

} // namespace wf::detail
