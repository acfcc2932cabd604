// Cost of the physics step on a level-sized scene: one water trigger that follows the player,
// 40 static course pieces, 30 checkpoint triggers and 8 jet-ski bodies circling the course
// through them. Reports the time of one step and of 1,000 steps, and the allocations per step
// made by our code (a counting operator new in this binary) and by the simulation library.

#include "bench/support/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ScriptComponent.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>


namespace wf {
namespace {

constexpr float kStep = 0.02f;
constexpr float kCourseRadius = 60.0f;
constexpr int kBodies = 8;
constexpr int kStatics = 40;
constexpr int kTriggers = 30;

/// Counts what a checkpoint or a jet ski hears; allocation-free.
class Counter : public ScriptComponent {
public:
    int enters = 0;
    int exits = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerExit(Collider&) override { ++exits; }
    void onCollisionEnter(const Collision&) override { ++enters; }
    void onCollisionExit(const Collision&) override { ++exits; }
};

/// An island course piece: a bumpy disc of `rings` × `segments` quads (2 triangles each).
void islandMesh(int rings, int segments, float radius, std::vector<Vec3>& v, std::vector<std::int32_t>& t)
{
    v.clear();
    t.clear();
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float d = radius * static_cast<float>(r) / static_cast<float>(rings);
            const float h = 1.5f * (1.0f - d / radius) + 0.2f * std::sin(3.0f * a);
            v.push_back({d * std::cos(a), h, d * std::sin(a)});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * segments + s;
            const int b = r * segments + (s + 1) % segments;
            const int c = a + segments;
            const int d = b + segments;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
    }
}

struct Level {
    Engine engine;
    SceneNode* water = nullptr;
    std::vector<RigidBody*> skis;
    std::vector<Counter*> listeners;

    Level()
    {
        engine.log().setSink({});
        Scene& scene = engine.activeScene();

        // The water trigger, moved with the player each step like the gameplay controller does.
        water = &scene.createNode("Water");
        water->setTag("Water");
        auto& w = water->addComponent<BoxCollider>();
        w.setSize({300, 4, 300});
        w.setCenter({0, -2, 0});
        w.setTrigger(true);

        // 40 static pieces: 10 island meshes (about 800 triangles each), 10 ramps (hulls),
        // 20 boxes (barrels, posts, walls), on and around the course.
        std::vector<Vec3> v;
        std::vector<std::int32_t> t;
        islandMesh(20, 20, 8.0f, v, t);
        auto around = [](float turns, float radius) {
            const float a = 2.0f * kPi * turns;
            return Vec3{radius * std::cos(a), 0, radius * std::sin(a)};
        };
        for (int i = 0; i < kStatics; ++i) {
            SceneNode& n = scene.createNode("Piece");
            n.setTag("Track");
            if (i < 10) {
                // Islands either side of the course.
                n.setPosition(around(static_cast<float>(i) / 10, kCourseRadius + ((i % 2) ? 22.0f : -22.0f)));
                n.addComponent<MeshCollider>().setMesh(v, t);
            } else if (i < 20) {
                // Ramps on the course, a wedge 8 m long rising to 2 m.
                const float turns = (static_cast<float>(i - 10) + 0.3f) / 10;
                n.setTag("Ramp");
                n.setPosition(around(turns, kCourseRadius) + Vec3{0, -0.5f, 0});
                n.setEulerAngles({0, -360.0f * turns, 0});
                auto& ramp = n.addComponent<MeshCollider>();
                ramp.setConvex(true);
                ramp.setMesh({{-3, 0, 0}, {3, 0, 0}, {-3, 0, 8}, {3, 0, 8}, {-3, 2, 8}, {3, 2, 8}},
                             {0, 2, 4, 1, 5, 3, 0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 0, 4, 5, 0, 5, 1});
            } else {
                // Posts and barrels beside the course.
                n.setPosition(around(static_cast<float>(i - 20) / 20, kCourseRadius + ((i % 2) ? 10.0f : -10.0f)));
                n.addComponent<BoxCollider>().setSize({2, 3, 2});
            }
        }

        // 30 checkpoint gates across the course.
        for (int i = 0; i < kTriggers; ++i) {
            const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / kTriggers;
            SceneNode& n = scene.createNode("CheckPoint");
            n.setPosition({kCourseRadius * std::cos(a), 1, kCourseRadius * std::sin(a)});
            n.setEulerAngles({0, toDegrees(-a), 0});
            auto& gate = n.addComponent<BoxCollider>();
            gate.setSize({14, 6, 2});
            gate.setTrigger(true);
            listeners.push_back(&n.addComponent<Counter>());
        }

        // 8 jet skis: a body with its centre of mass low, yaw free, a hull capsule child.
        for (int i = 0; i < kBodies; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kBodies;
            const float r = kCourseRadius + static_cast<float>(i % 3 - 1) * 3.0f;
            SceneNode& ski = scene.createNode("JetSki");
            ski.setPosition({r * std::cos(a), 0.2f, r * std::sin(a)});
            ski.setEulerAngles({0, toDegrees(-a), 0}); // heading along the circle
            RigidBody& b = ski.addComponent<RigidBody>();
            b.setMass(250);
            b.setDrag(0.5f);
            b.setCenterOfMass({0, -0.3f, 0});
            b.setConstraints(80);
            listeners.push_back(&ski.addComponent<Counter>());
            SceneNode& hull = scene.createNode("Hull", &ski);
            hull.setTag(i == 0 ? "PlayerMesh" : "AI");
            auto& capsule = hull.addComponent<CapsuleCollider>();
            capsule.setRadius(0.45f);
            capsule.setHeight(2.6f);
            capsule.setDirection(2);
            skis.push_back(&b);
        }
    }

    /// What the game does each physics step: buoyancy at a point under the hull, thrust along
    /// the heading, a yaw torque that keeps the ski on the circle, the water on the player.
    void drive()
    {
        const Vec3 g = engine.physics().gravity();
        for (RigidBody* b : skis) {
            SceneNode& n = b->node();
            const Vec3 p = n.position() + n.rotation() * Vec3{0, -0.2f, 0.3f};
            const float k = 1.0f - p.y / 0.6f;
            if (k > 0.0f) b->addForceAtPosition(-g * (k - b->velocity().y * 0.1f) * b->mass(), p);
            b->addForce(n.forward() * 2500.0f);
            // Steer for the turn rate that keeps the ski on its circle.
            const Vec3 flat{n.position().x, 0, n.position().z};
            const float r = glm::length(flat);
            const float drift = glm::dot(n.forward(), flat / r);
            const float speed = glm::length(b->velocity());
            const float wanted = -speed / r - 3.0f * (drift + 0.1f * (r - kCourseRadius));
            b->addTorque({0, 2000.0f * (wanted - b->angularVelocity().y), 0});
        }
        const Vec3 lead = skis.front()->node().position();
        water->setPosition({lead.x, 0, lead.z});
    }

    void step()
    {
        drive();
        engine.physics().step(kStep);
    }

    [[nodiscard]] int heard() const
    {
        int n = 0;
        for (const Counter* c : listeners) n += c->enters + c->exits;
        return n;
    }
};

void reportAllocations(benchmark::State& state, std::uint64_t ours, std::uint64_t library, std::int64_t steps)
{
    state.counters["new/step"] = static_cast<double>(ours) / static_cast<double>(steps);
    state.counters["lib/step"] = static_cast<double>(library) / static_cast<double>(steps);
}

void BM_PhysicsStep(benchmark::State& state)
{
    Level level;
    for (int i = 0; i < 1000; ++i) level.step(); // build, then one lap to reach working sizes
    const std::uint64_t new0 = bench::allocationCount();
    const std::uint64_t lib0 = level.engine.physics().stats().libraryAllocations;
    const int heard0 = level.heard();
    std::int64_t steps = 0;
    for (auto _ : state) {
        level.step();
        ++steps;
    }
    reportAllocations(state, bench::allocationCount() - new0, level.engine.physics().stats().libraryAllocations - lib0, steps);
    state.counters["contacts/step"] = static_cast<double>(level.heard() - heard0) / static_cast<double>(steps);
    state.counters["pairs"] = level.engine.physics().stats().contacts;
}
BENCHMARK(BM_PhysicsStep);

void BM_Physics1000Steps(benchmark::State& state)
{
    Level level;
    for (int i = 0; i < 1000; ++i) level.step();
    const std::uint64_t new0 = bench::allocationCount();
    const std::uint64_t lib0 = level.engine.physics().stats().libraryAllocations;
    std::int64_t steps = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) level.step();
        steps += 1000;
    }
    reportAllocations(state, bench::allocationCount() - new0, level.engine.physics().stats().libraryAllocations - lib0, steps);
}
BENCHMARK(BM_Physics1000Steps)->Unit(benchmark::kMillisecond);

/// The first 1,000 steps after the scene is built, where every pair forms for the first time.
void BM_PhysicsFirst1000Steps(benchmark::State& state)
{
    std::uint64_t ours = 0;
    std::uint64_t library = 0;
    std::uint64_t building = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint64_t before = bench::allocationCount();
        auto level = std::make_unique<Level>();
        level->engine.physics().step(kStep); // joins the world: builds every shape
        building += bench::allocationCount() - before;
        const std::uint64_t new0 = bench::allocationCount();
        const std::uint64_t lib0 = level->engine.physics().stats().libraryAllocations;
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) level->step();
        state.PauseTiming();
        ours += bench::allocationCount() - new0;
        library += level->engine.physics().stats().libraryAllocations - lib0;
        steps += 1000;
        level.reset();
        state.ResumeTiming();
    }
    reportAllocations(state, ours, library, steps);
    // Shows the counter works: building the level allocates.
    state.counters["new/build"] = static_cast<double>(building) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsFirst1000Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace wf

BENCHMARK_MAIN();
