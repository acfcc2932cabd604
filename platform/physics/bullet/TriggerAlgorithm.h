#pragma once

// Private to platform/physics. Overlap test for a pair of convex shapes where one side is a
// trigger: a trigger only needs to know whether the shapes overlap, so a distance query
// replaces the penetration solver the library runs on every deep overlap (a jet ski inside
// the water volume would otherwise pay for it every step), and a box settles most pairs from
// bounds alone before that query runs.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <array>

namespace wf::detail {

class TriggerAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1);
    ~TriggerAlgorithm() override;
    TriggerAlgorithm(const TriggerAlgorithm&) = delete;
    TriggerAlgorithm& operator=(const TriggerAlgorithm&) = delete;

    /// Leaves one point in the manifold while the shapes are within the contact threshold:
    /// their true separation when apart, a small overlap when one is inside the other.
    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (manifold_) manifolds.push_back(manifold_);
    }

    /// What a pair measures: whether the shapes are within `reach` of each other and, if so,
    /// the point on the second shape, the normal toward the first and the separation.
    struct Touch {
        bool touching = false;
        btVector3 normalOnB{0, 1, 0};
        btVector3 pointOnB{0, 0, 0};
        btScalar depth = 0;
        bool fromBounds = false; ///< settled without the distance query
    };
    /// Settles the pair from bounds when one side is a box and they clearly overlap or are
    /// clearly apart; otherwise as measureByDistance, whose answer it always gives.
    static Touch measure(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                         const btTransform& pose1, btScalar reach);
    /// The distance query on every pair.
    static Touch measureByDistance(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                                   const btTransform& pose1, btScalar reach);

    /// Chooses this algorithm for convex pairs with a trigger and the library's own otherwise.
    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* fallback = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// One create function per pair of convex shape types; must outlive the dispatcher's use.
    using CreateFuncs = std::array<CreateFunc, CONCAVE_SHAPES_START_HERE * CONCAVE_SHAPES_START_HERE>;
    static void install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                        CreateFuncs& funcs);

private:
    btPersistentManifold* manifold_ = nullptr;
};

} // namespace wf::detail
