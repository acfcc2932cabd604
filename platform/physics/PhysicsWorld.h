#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <memory>

namespace wf {

class Engine;
class Collider;
class ContactListener;
class RigidBody;
class SceneNode;

namespace detail {
class BulletWorld;
class ContactDispatcher;
} // namespace detail

/// Figures for benchmarks and diagnostics.
struct PhysicsStats {
    int bodies = 0;
    int colliders = 0;
    /// Collider pairs currently touching or overlapping.
    int contacts = 0;
    /// Allocations made by the simulation library since the process started.
    std::uint64_t libraryAllocations = 0;
};

/// The rigid-body world of the running scenes. Bodies and colliders join it when their
/// components are enabled in an active object and leave when disabled.
///
/// The engine calls step() once per fixed step, after the physics-step callbacks. A step:
/// teleports bodies whose nodes game code moved and moves static colliders with their nodes;
/// applies the forces added since the last step; advances the simulation by `dt`; writes body
/// poses back to their nodes; then reports the contacts that began or ended to the scripts.
/// Fast bodies are swept against solid colliders, so they do not tunnel through thin walls.
/// Once the scene is built a step allocates nothing (see bench/physics_bench.cpp).
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the world by one fixed step of `dt` seconds (any step from 0.0001 s to 1 s may
    /// follow any other), then delivers contact callbacks. Not re-entrant: calling it from a
    /// contact callback does nothing.
    void step(float dt);

    /// m/s², (0, −9.81, 0) at start; applies to bodies that use gravity.
    [[nodiscard]] Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    /// Builds ahead the shapes of every collider under `root`, active or not, and keeps what they
    /// need to join the world, so switching one on later takes nothing from the heap; the engine
    /// calls it for each scene it loads.
    void prepare(const SceneNode& root);

    /// Not owned; nullptr removes it.
    void setContactListener(ContactListener* listener);

    [[nodiscard]] PhysicsStats stats() const;

private:
    friend class RigidBody;
    friend class Collider;

    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void shapeChanged(Collider& collider);

    Engine& engine_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<detail::BulletWorld> world_;
    std::unique_ptr<detail::ContactDispatcher> dispatcher_;
    bool stepping_ = false;
};

} // namespace wf
