#pragma once

// Private to platform/physics. Overlap test for a pair of convex shapes where one side is a
// trigger: a trigger only needs to know whether the shapes overlap, so a distance query
// replaces the penetration solver the library runs on every deep overlap (a jet ski inside
// the water volume would otherwise pay for it every step).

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
