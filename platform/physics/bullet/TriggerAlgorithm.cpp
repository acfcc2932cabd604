#include "platform/physics/bullet/TriggerAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace wf::detail {
namespace {

/// Reported depth for shapes whose cores overlap: the trigger only cares that they do.
constexpr btScalar kInsideDepth = -0.01f;

/// Whether `other`'s bounding box lies inside the core of a box: then the cores overlap and the
/// distance query would only say so. A jet ski in the water volume is this case every step.
bool insideBoxCore(const btConvexShape& box, const btTransform& boxPose, const btConvexShape& other,
                   const btTransform& otherPose)
{
    if (box.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    btVector3 lo;
    btVector3 hi;
    other.getAabb(otherPose, lo, hi);
    const btVector3 centre = boxPose.invXform((lo + hi) * btScalar(0.5));
    const btVector3 half = (hi - lo) * btScalar(0.5);
    const btMatrix3x3& basis = boxPose.getBasis(); // columns: the box's axes in the world
    const btVector3 core = static_cast<const btBoxShape&>(box).getHalfExtentsWithoutMargin();
    for (int axis = 0; axis < 3; ++axis) {
        const btVector3 along = basis.getColumn(axis).absolute();
        if (btFabs(centre[axis]) + along.dot(half) > core[axis]) return false;
    }
    return true;
}

} // namespace

TriggerAlgorithm::TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                   const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1)
{
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

TriggerAlgorithm::~TriggerAlgorithm()
{
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& /*info*/, btManifoldResult* result)
{
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    const btTransform& pose0 = body0->getWorldTransform();
    const btTransform& pose1 = body1->getWorldTransform();
    btGjkEpaSolver2::sResults distance;
    btVector3 normalOnB(0, 1, 0);
    btVector3 pointOnB = pose1.getOrigin();
    btScalar depth = kInsideDepth;
    if (insideBoxCore(*shape0, pose0, *shape1, pose1) || insideBoxCore(*shape1, pose1, *shape0, pose0)) {
        result->addContactPoint(normalOnB, pointOnB, depth);
        return;
    }
    // The query measures between the shapes' cores; their margins are the rest of the skin.
    if (btGjkEpaSolver2::Distance(shape0, pose0, shape1, pose1, pose1.getOrigin() - pose0.getOrigin(), distance)) {
        depth = distance.distance - shape0->getMargin() - shape1->getMargin();
        if (depth > manifold_->getContactBreakingThreshold()) return;
        normalOnB = distance.normal;
        pointOnB = distance.witnesses[1] + normalOnB * shape1->getMargin();
    }
    result->addContactPoint(normalOnB, pointOnB, depth);
}

btCollisionAlgorithm* TriggerAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                            const btCollisionObjectWrapper* body0,
                                                                            const btCollisionObjectWrapper* body1)
{
    if (body0->getCollisionObject()->hasContactResponse() && body1->getCollisionObject()->hasContactResponse()) {
        return fallback->CreateCollisionAlgorithm(ci, body0, body1);
    }
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerAlgorithm));
    return new (memory) TriggerAlgorithm(ci, body0, body1);
}

void TriggerAlgorithm::install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                               CreateFuncs& funcs)
{
    for (int a = 0; a < CONCAVE_SHAPES_START_HERE; ++a) {
        for (int b = 0; b < CONCAVE_SHAPES_START_HERE; ++b) {
            if (!btBroadphaseProxy::isConvex(a) || !btBroadphaseProxy::isConvex(b)) continue;
            CreateFunc& f = funcs[static_cast<std::size_t>(a * CONCAVE_SHAPES_START_HERE + b)];
            f.fallback = configuration.getCollisionAlgorithmCreateFunc(a, b);
            dispatcher.registerCollisionCreateFunc(a, b, &f);
        }
    }
}

} // namespace wf::detail
