#pragma once

// Private to platform/physics. Collision between a body's compound shape and anything else,
// written so that a step allocates nothing: the library's own compound algorithm fills a local
// array each step a child touches something, and builds hash tables for compound pairs.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

namespace wf::detail {

/// Tests each child of the compound against the other shape, keeping one child algorithm per
/// child while their bounds overlap (algorithms come from the dispatcher's pool). A compound
/// on the other side is handled by the child's own algorithm, which is again this one.
/// Contact points carry the child's index on the compound's side.
class CompoundAlgorithm : public btActivatingCollisionAlgorithm {
public:
    /// Children kept without a heap allocation; a compound with more children allocates once
    /// per pair.
    static constexpr int kInlineChildren = 8;

    CompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped);
    ~CompoundAlgorithm() override;
    CompoundAlgorithm(const CompoundAlgorithm&) = delete;
    CompoundAlgorithm& operator=(const CompoundAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// Makes `dispatcher` use this algorithm for every pair with a compound. The create
    /// functions must outlive the dispatcher's use of them.
    static void install(btCollisionDispatcher& dispatcher, CreateFunc& normal, CreateFunc& swapped);

private:
    void resize(int count);
    void releaseChildren();
    /// Brings the points of every child's manifold to the bodies' current poses, dropping those
    /// that have come apart.
    void refreshManifolds(btManifoldResult* result);

    bool swapped_;
    btPersistentManifold* sharedManifold_;
    int revision_ = 0;
    int count_ = 0;
    btCollisionAlgorithm** children_ = inline_;
    btCollisionAlgorithm* inline_[kInlineChildren] = {};
    btPersistentManifold* manifoldBuffer_[8] = {};
};

} // namespace wf::detail
