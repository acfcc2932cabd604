#include "platform/physics/bullet/BulletWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/WorldHelpers.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace wf::detail {
namespace {

// ------------------------------------------------------------------ the library's heap

// Blocks the library frees are kept by size and handed back to its next request of that size.
// The broadphase makes and drops a proxy and tree nodes whenever an object joins or leaves the
// world (a gate switching on, a barrel going), and contact arrays come and go; after the first
// frames of a level the heap sees none of it. Only a request the kept blocks cannot serve is
// counted: what the library takes from the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestKept = 8192;
constexpr std::size_t kClasses = kLargestKept / kGrain + 1;
/// Before each block, keeping the block's alignment; `sizeClass` is kClasses for a large block.
struct alignas(16) BlockHeader {
    std::uint64_t sizeClass;
};

struct LibraryHeap {
    std::mutex lock;
    std::array<std::vector<BlockHeader*>, kClasses> kept;
    std::atomic<std::uint64_t> taken{0};
};

LibraryHeap& libraryHeap()
{
    static auto* heap = new LibraryHeap(); // never destroyed: the library frees during exit too
    return *heap;
}

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

BlockHeader* takeFromHeap(LibraryHeap& heap, std::size_t sizeClass, std::size_t size)
{
    heap.taken.fetch_add(1, std::memory_order_relaxed);
    const std::size_t bytes = sizeClass < kClasses ? sizeClass * kGrain : size;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (!header) return nullptr;
    header->sizeClass = sizeClass;
    // Room to keep every block of the class, so freeing one never grows the list.
    if (sizeClass < kClasses) heap.kept[sizeClass].reserve(heap.kept[sizeClass].size() + 1);
    return header;
}

void* libraryAlloc(std::size_t size)
{
    LibraryHeap& heap = libraryHeap();
    const std::size_t sizeClass = std::min(classOf(size), kClasses);
    const std::lock_guard<std::mutex> hold(heap.lock);
    BlockHeader* header = nullptr;
    if (sizeClass < kClasses && !heap.kept[sizeClass].empty()) {
        header = heap.kept[sizeClass].back();
        heap.kept[sizeClass].pop_back();
    } else {
        header = takeFromHeap(heap, sizeClass, size);
    }
    return header ? header + 1 : nullptr;
}

void libraryFree(void* block)
{
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->sizeClass >= kClasses) {
        std::free(header);
        return;
    }
    LibraryHeap& heap = libraryHeap();
    const std::lock_guard<std::mutex> hold(heap.lock);
    heap.kept[header->sizeClass].push_back(header);
}

void installLibraryHeap()
{
    // Process-wide and set once, before the library allocates anything: every block it frees
    // must carry a header.
    static const bool installed = [] {
        btAlignedAllocSetCustom(libraryAlloc, libraryFree);
        return true;
    }();
    (void)installed;
}
const bool gLibraryHeapInstalled = (installLibraryHeap(), true);

/// Keeps at least `count` blocks for requests of `size` bytes aligned to `alignment`, as the
/// library's aligned allocation asks for them.
void keepBlocks(std::size_t size, std::size_t alignment, std::size_t count)
{
    LibraryHeap& heap = libraryHeap();
    const std::size_t sizeClass = classOf(size + sizeof(void*) + alignment - 1);
    if (sizeClass >= kClasses) return;
    const std::lock_guard<std::mutex> hold(heap.lock);
    auto& kept = heap.kept[sizeClass];
    while (kept.size() < count) {
        BlockHeader* header = takeFromHeap(heap, sizeClass, 0);
        if (!header) return;
        kept.push_back(header);
    }
}

/// Overlapping pairs a busy course has at once: riders, barrels, gates, ramps and the water.
constexpr int kWorkingPairs = 1024;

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

/// The dispatcher with room for a busy course's contact manifolds (the library pools the
/// manifolds themselves, not the list of them).
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration)
    {
        m_manifoldsPtr.reserve(kWorkingPairs);
    }
};

/// Grows the broadphase's pair table to a busy course's size ahead, as growing it mid-level
/// (more overlaps at once than ever before) allocates and rehashes. Pairs of stand-in proxies
/// fill it and leave again; only its capacity stays.
void growPairTable(btOverlappingPairCache& pairs)
{
    constexpr int kSide = 32; // kSide² pairs
    static_assert(kSide * kSide >= kWorkingPairs);
    std::vector<btBroadphaseProxy> proxies(2 * kSide);
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = static_cast<int>(i) + 1;
        proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
    }
    for (int a = 0; a < kSide; ++a) {
        for (int b = kSide; b < 2 * kSide; ++b) pairs.addOverlappingPair(&proxies[a], &proxies[b]);
    }
    for (int a = 0; a < kSide; ++a) {
        for (int b = kSide; b < 2 * kSide; ++b) pairs.removeOverlappingPair(&proxies[a], &proxies[b], nullptr);
    }
}

/// The library's working lists (islands, their bodies and manifolds, tree stacks) double in
/// size as a course gets busier (a blast throwing barrels and riders together): blocks of each
/// doubling are kept ahead.
void keepWorkingBlocks()
{
    for (std::size_t bytes = 8; bytes <= kLargestKept / 2; bytes *= 2) keepBlocks(bytes, 16, 8);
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
    installLibraryHeap();
    btDefaultCollisionConstructionInfo pools;
    pools.m_customCollisionAlgorithmMaxElementSize =
        static_cast<int>(std::max(sizeof(CompoundAlgorithm), sizeof(TriggerAlgorithm)));
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<Dispatcher>(configuration_.get());
    CompoundAlgorithm::install(*dispatcher_, compoundFirst_, compoundSecond_);
    TriggerAlgorithm::install(*dispatcher_, *configuration_, triggerFuncs_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    growPairTable(*broadphase_->getOverlappingPairCache());
    // Entries that moved are collided with the rest once a step, the tree of moving entries
    // against itself and against the resting one, instead of one walk down both trees per entry
    // as it moves: every body and trigger moves every step, and the resting tree holds the whole
    // course. The pairs found are the same ones; only the order they are found in differs.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<Solver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    // Gravity and drag are applied by syncBodyIn, so the library adds neither.
    world_->setGravity(btVector3(0, 0, 0));
    // Static objects are refreshed by hand when their node moves.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // The library's own sweep handles single convex shapes only; most bodies are compounds,
    // so every body is swept by sweep() instead.
    // Face-to-face contacts (all four corners of a box at once) for boxes, hulls and
    // triangles: a crate rests on a slope or a large water triangle without rocking.
    world_->getDispatchInfo().m_enableSatConvex = true;
    bodies_.reserve(64);
    colliders_.reserve(256);
    world_->getCollisionObjectArray().reserve(512);
    sweepTargets_.reserve(512);
    keepWorkingBlocks();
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

std::uint64_t BulletWorld::libraryAllocations() { return libraryHeap().taken.load(std::memory_order_relaxed); }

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
            // A mesh becomes triangles again once it is static.
            if (c->collider->shape() == ColliderShape::Mesh) c->shapeDirty = true;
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
    std::unique_ptr<ColliderRecord> record;
    if (spareRecords_.empty()) {
        record = std::make_unique<ColliderRecord>();
    } else {
        record = std::move(spareRecords_.back());
        spareRecords_.pop_back();
    }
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
    std::unique_ptr<ColliderRecord> spare = std::move(colliders_[slot]);
    if (slot + 1 < colliders_.size()) {
        colliders_[slot] = std::move(colliders_.back());
        colliders_[slot]->slot = slot;
    }
    colliders_.pop_back();
    if (spareRecords_.size() < kMaxSpareRecords) {
        *spare = ColliderRecord{};
        spareRecords_.push_back(std::move(spare));
    }
}

void BulletWorld::keepForSwitchOns(std::size_t count)
{
    count = std::min(count, kMaxSpareRecords);
    spareRecords_.reserve(kMaxSpareRecords);
    while (spareRecords_.size() < count) spareRecords_.push_back(std::make_unique<ColliderRecord>());
    constexpr std::size_t kAlign = 16;
    keepBlocks(sizeof(btCollisionObject), kAlign, count);
    keepBlocks(sizeof(btDbvtProxy), kAlign, count);
    // A leaf and its parent in the moving set, then again in the resting set.
    keepBlocks(sizeof(btDbvtNode), kAlign, 4 * count);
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

Participant BulletWorld::participantOf(ColliderRecord& record, BodyRecord* owner) const
{
    const Collider& c = *record.collider;
    Participant p{owner, &record, owner ? owner->motion : Motion::Static, record.trigger, false};
    const auto bit = [&](int layer) -> std::uint32_t {
        if (layer >= 0 && layer < Collider::kLayerCount) return std::uint32_t{1} << layer;
        log_.writef("{} on '{}': layer {} is not between 0 and {}; ignored", shapeName(c.shape()), c.node().path(),
                    layer, Collider::kLayerCount - 1);
        return 0;
    };
    p.layer = bit(c.layer());
    if (!c.meets().empty()) {
        p.meets = 0;
        for (const int layer : c.meets()) p.meets |= bit(layer);
    }
    return p;
}

void BulletWorld::place(ColliderRecord& record, BodyRecord* owner)
{
    record.owner = owner;
    record.participant = participantOf(record, owner);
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
    // A mesh is built as a hull on a body and as triangles when static.
    if (record.collider->shape() == ColliderShape::Mesh) record.shapeDirty = true;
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
    bool rebuilt = false;
    for (auto& b : bodies_) {
        if (!b->needsRebuild) continue;
        rebuildBody(*b);
        rebuilt = true;
    }
    // Bodies join when a level starts: what they took is made good then, not mid-ride.
    if (rebuilt) keepWorkingBlocks();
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
    sweepTargetsValid_ = false;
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
        // Only a body that collides as its one solid's own shape has points with no child index.
        if (index < 0) return children.size() == 1 ? children.front() : nullptr;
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
