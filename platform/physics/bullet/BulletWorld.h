#pragma once

// Private to platform/physics: the simulation behind PhysicsWorld. Public headers and game code
// never include the simulation library. BulletWorld.cpp holds registration, the structure
// (which collider belongs to which body), the step and the contact scan; BulletBodies.cpp the
// bodies (building, syncing, sweeping fast ones); BulletShapes.cpp shapes and static colliders.

#include "platform/math/Types.h"
#include "platform/physics/bullet/CompoundAlgorithm.h"
#include "platform/physics/bullet/ContactTracker.h"
#include "platform/physics/bullet/TriggerAlgorithm.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace wf {
class Collider;
class Log;
class RigidBody;
class SceneNode;
} // namespace wf

namespace wf::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toWf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toWf(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct BodyRecord;
struct ColliderRecord;

/// What the pair filter needs to know about a collision object; its user pointer.
struct Participant {
    BodyRecord* owner = nullptr;        ///< the body, or nullptr for a static collider
    ColliderRecord* collider = nullptr; ///< nullptr for a body's solids (look up the child)
    Motion motion = Motion::Static;
    bool trigger = false;
    bool solidless = false; ///< a body with no solid collider touches nothing
    std::uint32_t layer = 1;   ///< the collider's layer as a bit
    std::uint32_t meets = ~0u; ///< the layers it meets, a bit each
};

/// A registered collider. Solid colliders of a body are children of its compound; static
/// colliders and a body's triggers are collision objects of their own.
struct ColliderRecord {
    Collider* collider = nullptr;
    std::uint32_t serial = 0;
    std::size_t slot = 0;
    BodyRecord* owner = nullptr;
    bool trigger = false;
    bool placed = false;     ///< owner decided and the shape is in the world
    bool shapeDirty = true;  ///< dimensions changed since the shape was built

    btCollisionShape* shape = nullptr; ///< ownShape, or a box of the world's shared set
    std::unique_ptr<btCollisionShape> ownShape;
    std::unique_ptr<btTriangleMesh> mesh;
    float volume = 0.0f;
    float minHalfExtent = 0.0f;

    Participant participant;
    std::unique_ptr<btCollisionObject> object; ///< static collider or a body's trigger
    bool inWorld = false;
    int childIndex = -1;

    /// Shape pose relative to the owner's node (centre offset included); for a static
    /// collider, the world pose.
    btTransform local = btTransform::getIdentity();
    std::uint64_t poseKey = 0;
    std::uint64_t structureKey = 0;
    /// A static collider's node's world revision when its pose was last read.
    std::uint64_t worldRevision = 0;
};

struct BodyRecord {
    RigidBody* body = nullptr;
    std::uint32_t serial = 0;
    std::size_t slot = 0;
    bool needsRebuild = true;

    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    std::vector<ColliderRecord*> children; ///< solids with a shape, in compound child order
    /// Always built; the body collides as it unless it collides as its one solid's shape.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btRigidBody> rigid;
    Participant participant;
    bool inWorld = false;

    // What the simulation holds, to notice changes made by game code.
    Motion motion = Motion::Dynamic;
    float mass = 0.0f;
    Vec3 com{0.0f};
    int constraints = -1;
    btVector3 localInertia{0, 0, 0};
    std::uint64_t poseKey = 0;
    /// The body has moved since its triggers were placed. Only a step reads them, so they are
    /// placed once, as the next step starts, however often game code moves the body before it.
    bool triggersStale = false;
    Vec3 stepVelocity{0.0f}; ///< velocity entering the current step
    btVector3 stepStart{0, 0, 0}; ///< centre of mass entering the current step
    float sweepRadius = 0.0f;    ///< radius of the ball swept along a fast step
    float sweepThreshold = 0.0f; ///< a step longer than this is swept
};

/// The simulation behind PhysicsWorld.
class BulletWorld {
public:
    explicit BulletWorld(Log& log);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    /// The caller drops the collider's contacts through the tracker first (and reports them).
    void remove(Collider& collider);
    void shapeChanged(Collider& collider);
    /// Builds the boxes of `collider` ahead of its first enable, so a gate that switches on
    /// mid-level finds its shape ready; for colliders of a freshly loaded scene.
    void prepare(const Collider& collider);
    /// Keeps what `count` colliders joining the world at once need (their records, collision
    /// objects and broadphase entries), so colliders switched on mid-level take nothing from
    /// the heap.
    void keepForSwitchOns(std::size_t count);

    void setGravity(Vec3 g) { gravity_ = g; }

    /// Syncs from the scene, simulates dt, writes poses back and scans contacts into the
    /// tracker.
    void step(float dt);

    [[nodiscard]] ContactTracker& tracker() { return tracker_; }
    [[nodiscard]] int bodyCount() const { return static_cast<int>(bodies_.size()); }
    [[nodiscard]] int colliderCount() const { return static_cast<int>(colliders_.size()); }
    [[nodiscard]] static std::uint64_t libraryAllocations();

    /// The record of a live collider, or nullptr.
    [[nodiscard]] static ColliderRecord* recordOf(const Collider& collider);
    [[nodiscard]] static RigidBody* bodyOf(const ColliderRecord& record);

private:
    class PairFilter;

    BodyRecord* findOwner(const Collider& collider) const;
    void resolveStructure();
    /// What the pair filter knows of a static collider or a body's trigger.
    Participant participantOf(ColliderRecord& record, BodyRecord* owner) const;
    void place(ColliderRecord& record, BodyRecord* owner);
    void unplace(ColliderRecord& record);
    bool buildShape(ColliderRecord& record);
    /// The shared box of these half extents (a box never changes once built), or nullptr when
    /// the set is full.
    btBoxShape* sharedBox(Vec3 half);
    void buildStatic(ColliderRecord& record);
    void rebuildBody(BodyRecord& body);
    void removeBodyFromWorld(BodyRecord& body);
    btVector3 computeInertia(const BodyRecord& body, float mass) const;
    /// What a body collides as: its one solid's own shape when that solid sits unturned on the
    /// centre of mass (a jet ski's hull), so that the library's own algorithms run on its pairs
    /// with no compound between; otherwise the compound of its solids.
    static btCollisionShape* collisionShapeOf(const BodyRecord& body);
    /// Hands the body the shape collisionShapeOf chooses, after its solids or its centre moved.
    void updateCollisionShape(BodyRecord& body);
    void syncBodyIn(BodyRecord& body, float dt);
    void syncBodyOut(BodyRecord& body);
    void syncStatic(ColliderRecord& record);
    /// A static collider that moves (the stunt boxes ride with the jet ski every step) is held
    /// in the broadphase by bounds kMovingStaticSlack wider than its own and updated there only
    /// once it leaves them: each update collides it against both of the broadphase's trees.
    /// Pairs found through the wider bounds are measured exactly by their algorithms.
    void holdInBroadphase(btCollisionObject& object);
    void sweep(BodyRecord& body);
    /// The broadphase entries of the solids a sweep can meet, gathered once per step.
    const std::vector<const btBroadphaseProxy*>& sweepTargets();
    void placeTriggers(BodyRecord& body, const btTransform& nodePose);
    void scanContacts();
    btTransform bodyTransform(const BodyRecord& body, const btTransform& nodePose) const;

    Log& log_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};

    CompoundAlgorithm::CreateFunc compoundFirst_;
    CompoundAlgorithm::CreateFunc compoundSecond_;
    TriggerAlgorithm::CreateFuncs triggerFuncs_{};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> filter_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    /// Records of removed colliders, for the next ones added.
    std::vector<std::unique_ptr<ColliderRecord>> spareRecords_;
    static constexpr std::size_t kMaxSpareRecords = 512;
    /// Boxes by half extents: building one's contact features costs about a hundred
    /// allocations, and levels repeat a handful of sizes (gates, hulls, barrels).
    struct SharedBox {
        Vec3 half;
        std::unique_ptr<btBoxShape> shape;
    };
    std::vector<SharedBox> boxes_;
    static constexpr std::size_t kMaxSharedBoxes = 512;
    std::uint32_t nextSerial_ = 1;
    bool structureDirty_ = false;
    std::vector<const btBroadphaseProxy*> sweepTargets_;
    bool sweepTargetsValid_ = false;
    bool ownershipDirty_ = false;
    ContactTracker tracker_;
};

} // namespace wf::detail
