// Cost of riding: whole engine frames of a small gameplay scene where the player's jet ski
// rides full throttle at full lock (its per-frame step, the handling and buoyancy of each
// physics step, the wake spray, the gameplay controller's guides) and, in the second case, a
// computer rider steers for a waypoint beside it. Reports the time of a frame and the
// allocations per frame made by our code (a counting operator new in this binary) and by the
// simulation library. The per-frame steps are meant to allocate nothing once warmed up.

#include "app/GameComposition.h"
#include "bench/support/AllocationCounter.h"
#include "game/jetski/FloatingObject.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>


namespace wf {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A jet ski as the prefab builds it: body, buoyancy, controller, hull, wake and engine sound.
JetSkiController& addJetSki(Scene& s, SceneNode& root, GameController& gc)
{
    auto& body = root.addComponent<RigidBody>();
    body.setDrag(1.0f);
    body.setAngularDrag(0.5f);
    auto& floating = root.addComponent<FloatingObject>();
    floating.rb = body;
    floating._cacheTransform = root;
    floating.floatHeight = 0.25f;
    floating.bounceDamp = 0.8f;
    floating.buoyancyCentreOffset = {0.0f, -0.2f, 0.0f};
    auto& ski = root.addComponent<JetSkiController>();
    ski.gc = gc;
    ski.rb = body;
    ski._cacheTransform = root;
    ski.MeshBody = s.createNode("MeshBody", &root);
    auto& hull = s.createNode("Hull", &root).addComponent<BoxCollider>();
    hull.setSize({1.2f, 0.6f, 3.0f});
    hull.setCenter({0.0f, -0.3f, 0.0f});
    auto& sound = s.createNode("EngineSound", &root).addComponent<SoundSource>();
    sound.setLoop(true);
    ski.engineSound = sound;
    SceneNode& wakeNode = s.createNode("Wake", &root);
    wakeNode.setLocalPosition({0.0f, -0.1f, -1.5f});
    ski.particleEngine = wakeNode.addComponent<ParticleSpray>();
    return ski;
}

/// The gameplay controller, one level with its first gate, the player's jet ski and, if
/// asked, a computer rider; the water volume follows the player.
class Ride {
public:
    explicit Ride(bool withRider)
    {
        registerGameModules(engine.registry());
        engine.log().setSink([](std::string_view) {}); // a level without its interface says so
        engine.setSceneBuilder(1, "ride", [this, withRider](Scene& s) {
            SceneNode& manager = s.createNode("GameManager");
            auto& gc = manager.addComponent<GameController>();
            gc.forceDirection = s.createNode("ForceDirection");
            gc.stuntParent = s.createNode("StuntParent");
            SceneNode& water = s.createNode("Water");
            water.setTag("Water");
            auto& volume = water.addComponent<BoxCollider>();
            volume.setTrigger(true);
            volume.setSize({1000.0f, 20.0f, 1000.0f});
            volume.setCenter({0.0f, -10.15f, 0.0f});
            gc.waterOcean = water;

            SceneNode& boat = s.createNode("JetSki");
            boat.setActive(false);
            addJetSki(s, boat, gc);
            gc.PlayerBoats.emplace_back(boat);

            SceneNode& levelNode = s.createNode("Level1");
            levelNode.setActive(false);
            auto& level = levelNode.addComponent<LevelManager>();
            level.gc = gc;
            level.checkPointTask = {"Ride", "Done"};
            SceneNode& spawn = s.createNode("Spawn", &levelNode);
            spawn.setPosition({0.0f, 0.2f, 0.0f});
            level.SpawnPosition = spawn;
            SceneNode& gate = s.createNode("CheckPoint_1", &levelNode);
            gate.setPosition({40.0f, 0.0f, 0.0f});
            gc.Levels.emplace_back(level);
            if (withRider) {
                SceneNode& riderNode = s.createNode("Rider", &levelNode);
                riderNode.setPosition({10.0f, 0.2f, 0.0f});
                addJetSki(s, riderNode, gc).isAI = true;
            }
            return true;
        });
        engine.loadSceneNow(1);
        engine.input().setAxis(Input::Axis::Vertical, 1.0f);
        engine.input().setAxis(Input::Axis::Horizontal, 1.0f);
        // Up to speed and round the circle a few times: every list at its working size.
        for (int i = 0; i < 20 * 60; ++i) engine.frame(kFrame);
    }

    [[nodiscard]] float speed() const { return engine.find("JetSki")->getComponent<JetSkiController>()->currentVelocity; }

    Engine engine{EngineOptions{true, 1}};
};

void runFrames(benchmark::State& state, bool withRider)
{
    Ride ride(withRider);
    std::uint64_t frames = 0;
    const std::uint64_t ours0 = bench::allocationCount();
    const std::uint64_t library0 = ride.engine.physics().stats().libraryAllocations;
    for (auto _ : state) {
        ride.engine.frame(kFrame);
        ++frames;
    }
    const std::uint64_t ours = bench::allocationCount() - ours0;
    const std::uint64_t library = ride.engine.physics().stats().libraryAllocations - library0;
    state.counters["new/frame"] = static_cast<double>(ours) / static_cast<double>(frames);
    state.counters["lib/frame"] = static_cast<double>(library) / static_cast<double>(frames);
    state.counters["speed"] = ride.speed(); // m/s: it is riding
}

void BM_JetSkiRidingFrame(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_JetSkiRidingFrame);

void BM_JetSkiWithComputerRiderFrame(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_JetSkiWithComputerRiderFrame);

} // namespace
} // namespace wf

BENCHMARK_MAIN();
