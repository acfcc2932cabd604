#pragma once

#include "platform/math/Types.h"

#include <memory>

namespace wf {

class Engine;

/// The rigid-body world of the running scenes. The engine steps it once per fixed step, after
/// the physics-step callbacks; contact callbacks are delivered at the end of each step.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the world by one fixed step of `dt` seconds, then reports contacts.
    void step(float dt);

    [[nodiscard]] Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g) { gravity_ = g; }

private:
    Engine& engine_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

} // namespace wf
