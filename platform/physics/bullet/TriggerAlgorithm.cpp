#include "platform/physics/bullet/TriggerAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace wf::detail {
namespace {

/// Reported depth for shapes whose cores overlap: the trigger only cares that they do.
constexpr btScalar kInsideDepth = -0.01f;

/// How clearly bounds must settle a pair (metres) before the distance query is skipped: far
/// more than the query's own tolerance, so it would have said the same.
constexpr btScalar kClearly = 0.001f;

enum class Settled { Inside, Apart, Open, Measured };

/// A pair settled from a box's bounds: how, and for Measured the exact separation found
/// against one face of the box, with the normal and point as the distance query reports them.
struct Settlement {
    Settled how = Settled::Open;
    btScalar depth = 0;
    btVector3 normalOnB{0, 1, 0};
    btVector3 pointOnB{0, 0, 0};
};

/// Whether a point given in the box's frame lies in its core, kClearly in from every face.
bool deepInCore(const btVector3& local, const btVector3& core)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (btFabs(local[axis]) >= core[axis] - kClearly) return false;
    }
    return true;
}

/// The pair of a box and a convex shape whose core lies within the box's core along every
/// axis but `axis`: the box's core meets the other's only through the slab between its two
/// faces on that axis, so the distance between the cores is that from the other's core to the
/// nearer face's plane, measured with the other's farthest point toward the box.
Settlement measureAgainstFace(const btBoxShape& box, const btTransform& boxPose, const btConvexShape& other,
                              const btTransform& otherPose, int axis, btScalar centreOnAxis, btScalar reach,
                              bool boxIsB)
{
    const btScalar side = centreOnAxis < 0 ? btScalar(-1) : btScalar(1);
    const btVector3 outward = boxPose.getBasis().getColumn(axis) * side; // the face's normal
    const btVector3 nearest = otherPose(other.localGetSupportVertexWithoutMarginNonVirtual(-outward * otherPose.getBasis()));
    const btScalar core = box.getHalfExtentsWithoutMargin()[axis];
    const btScalar gap = boxPose.invXform(nearest)[axis] * side - core;
    if (gap <= 0) return {Settled::Inside};
    const btScalar depth = gap - box.getMargin() - other.getMargin();
    if (depth > reach) return {Settled::Apart};
    // As the query reports it: the normal points from the second shape toward the first, and
    // the point lies on the second shape's surface.
    const btVector3 onOther = nearest - outward * other.getMargin();
    if (boxIsB) return {Settled::Measured, depth, outward, onOther - outward * depth};
    return {Settled::Measured, depth, -outward, onOther};
}

/// Settles a pair with a box from bounds where it can, without the distance query: Inside when
/// the other's core reaches into the box's core (the query would only say they overlap),
/// Apart when along one of the box's axes the other's core lies further from the box's core
/// than both margins and `reach` (the query would find no contact). When the other's bounds
/// lie within the box's core along two of its axes, only the face on the third axis can be
/// met, and the separation is measured exactly against that face's plane: a hull on the water
/// volume, whose faces are a kilometre wide, where the query loses centimetres. `boxIsB` says
/// which way round the pair is, for the normal and point reported.
Settlement settleAgainstBox(const btBoxShape& box, const btTransform& boxPose, const btConvexShape& other,
                            const btTransform& otherPose, btScalar reach, bool boxIsB)
{
    btVector3 lo;
    btVector3 hi;
    other.getAabb(otherPose, lo, hi); // the core grown by at least the margin along each world axis
    const btScalar otherMargin = other.getMargin();
    const btVector3 centre = boxPose.invXform((lo + hi) * btScalar(0.5));
    const btVector3 half = (hi - lo) * btScalar(0.5);
    btVector3 coreHalf = half - btVector3(otherMargin, otherMargin, otherMargin);
    coreHalf.setMax(btVector3(0, 0, 0));
    const btMatrix3x3& basis = boxPose.getBasis(); // columns: the box's axes in the world
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    const btScalar apart = box.getMargin() + otherMargin + reach + kClearly;
    int outside = 0; // axes along which the other's bounds reach past the box's core
    int faceAxis = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const btVector3 along = basis.getColumn(axis).absolute();
        const btScalar offset = btFabs(centre[axis]);
        if (offset - along.dot(coreHalf) - core[axis] > apart) return {Settled::Apart};
        if (offset + along.dot(half) > core[axis]) {
            ++outside;
            faceAxis = axis;
        }
    }
    if (outside == 0) return {Settled::Inside};
    if (outside == 1) return measureAgainstFace(box, boxPose, other, otherPose, faceAxis, centre[faceAxis], reach, boxIsB);

    // A point of the other's core deep in the box's core: its farthest point toward the box's
    // centre, or its origin where the core holds it.
    const btVector3 toBox = boxPose.getOrigin() - otherPose.getOrigin();
    if (toBox.length2() > btScalar(0)) {
        const btVector3 support = other.localGetSupportVertexWithoutMarginNonVirtual(toBox * otherPose.getBasis());
        if (deepInCore(boxPose.invXform(otherPose(support)), core)) return {Settled::Inside};
    }
    const int type = other.getShapeType();
    const bool originInCore = type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
    if (originInCore && deepInCore(boxPose.invXform(otherPose.getOrigin()), core)) return {Settled::Inside};
    return {Settled::Open};
}

const btBoxShape* asBox(const btConvexShape& shape)
{
    return shape.getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(&shape) : nullptr;
}

Settlement settle(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                  const btTransform& pose1, btScalar reach)
{
    const btBoxShape* box0 = asBox(shape0);
    const btBoxShape* box1 = asBox(shape1);
    // The larger box first: it is the volume that settles what is in it (the water a hull).
    const auto size = [](const btBoxShape* b) {
        const btVector3 h = b->getHalfExtentsWithoutMargin();
        return h.x() + h.y() + h.z();
    };
    if (box0 && box1 && size(box1) > size(box0)) {
        const Settlement s = settleAgainstBox(*box1, pose1, shape0, pose0, reach, true);
        return s.how != Settled::Open ? s : settleAgainstBox(*box0, pose0, shape1, pose1, reach, false);
    }
    Settlement s = box0 ? settleAgainstBox(*box0, pose0, shape1, pose1, reach, false) : Settlement{};
    if (s.how == Settled::Open && box1) s = settleAgainstBox(*box1, pose1, shape0, pose0, reach, true);
    return s;
}

} // namespace

TriggerAlgorithm::Touch TriggerAlgorithm::measure(const btConvexShape& shape0, const btTransform& pose0,
                                                  const btConvexShape& shape1, const btTransform& pose1, btScalar reach)
{
    const Settlement s = settle(shape0, pose0, shape1, pose1, reach);
    switch (s.how) {
    case Settled::Inside: return Touch{true, btVector3(0, 1, 0), pose1.getOrigin(), kInsideDepth, true};
    case Settled::Apart: return Touch{.fromBounds = true};
    case Settled::Measured: return Touch{true, s.normalOnB, s.pointOnB, s.depth, true};
    case Settled::Open: break;
    }
    return measureByDistance(shape0, pose0, shape1, pose1, reach);
}

TriggerAlgorithm::Touch TriggerAlgorithm::measureByDistance(const btConvexShape& shape0, const btTransform& pose0,
                                                            const btConvexShape& shape1, const btTransform& pose1,
                                                            btScalar reach)
{
    // The query measures between the shapes' cores; their margins are the rest of the skin.
    // It fails only when the cores overlap (or it cannot tell): both count as inside.
    btGjkEpaSolver2::sResults distance;
    if (!btGjkEpaSolver2::Distance(&shape0, pose0, &shape1, pose1, pose1.getOrigin() - pose0.getOrigin(), distance)) {
        return Touch{true, btVector3(0, 1, 0), pose1.getOrigin(), kInsideDepth};
    }
    const btScalar depth = distance.distance - shape0.getMargin() - shape1.getMargin();
    if (depth > reach) return Touch{};
    return Touch{true, distance.normal, distance.witnesses[1] + distance.normal * shape1.getMargin(), depth};
}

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
                                        const btDispatcherInfo& /*info*/, btManifoldResult* /*result*/)
{
    manifold_->clearManifold();
    const Touch touch = measure(*static_cast<const btConvexShape*>(body0->getCollisionShape()), body0->getWorldTransform(),
                                *static_cast<const btConvexShape*>(body1->getCollisionShape()), body1->getWorldTransform(),
                                manifold_->getContactBreakingThreshold());
    if (!touch.touching) return;
    // The point goes straight into the manifold, made as the library's result makes it but
    // without the friction, restitution and search for a point to replace that a trigger's one
    // fresh point never needs. The manifold holds the bodies in this call's order, so each
    // side's part and child index are its wrapper's.
    const btVector3 onA = touch.pointOnB + touch.normalOnB * touch.depth;
    btManifoldPoint point(body0->getCollisionObject()->getWorldTransform().invXform(onA),
                          body1->getCollisionObject()->getWorldTransform().invXform(touch.pointOnB), touch.normalOnB,
                          touch.depth);
    point.m_positionWorldOnA = onA;
    point.m_positionWorldOnB = touch.pointOnB;
    point.m_partId0 = body0->m_partId;
    point.m_partId1 = body1->m_partId;
    point.m_index0 = body0->m_index;
    point.m_index1 = body1->m_index;
    manifold_->addManifoldPoint(point);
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
