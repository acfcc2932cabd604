// Cost of a ridden level against the bare simulation library: level 2 of the game's own data
// (a ramp, a stunt gate, the water) ridden by the autopilot from its start button to just after
// its completion panel comes up, with 1, 4 or 8 computer riders, and beside it, in the same run, a
// plain Bullet world built from the same bodies, shapes, masses, poses and axis locks where
// every body floats and every jet ski is pushed along its heading. Both run the same number of
// frames of 1/60 s in fixed steps of 0.02 s.
//
// Reports, per frame of the ride (event frames included): the game's time and the plain
// world's, their ratio, and the allocations of each (our operator new and the library's own),
// with the most any single frame made after the ride's first.
//
// The riders come from a copy of the data folder made in the temporary folder, where the
// level's computer rider is repeated; the game's data is never touched.

#include "app/GameComposition.h"
#include "bench/support/AllocationCounter.h"
#include "game/jetski/FloatingObject.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneNode.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ButtonWidget.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace wf {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 2;
/// Frames ridden on after completion: the panel comes up 2 s later, an event frame too.
constexpr int kFramesAfterCompletion = 150;
/// A ride that has not finished by then has gone wrong.
constexpr int kMaxFrames = 120 * 60;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// The library's allocations so far, process-wide: the plain world's are counted here too.
std::uint64_t libraryCount(Engine& engine) { return engine.physics().stats().libraryAllocations; }

// ------------------------------------------------------------------ the data copy

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

/// A copy of the data folder whose level has `riders` computer riders, in rows behind the
/// start; returns its root, or an empty path with `error` set.
fs::path dataWithRiders(int riders, std::string& error)
{
    const fs::path source = WF_DEFAULT_DATA_ROOT;
    const fs::path root = fs::temp_directory_path() / ("wf-level-bench-" + std::to_string(::getpid())) /
                          ("riders-" + std::to_string(riders));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    fs::copy(source, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy the data folder: " + ec.message();
        return {};
    }
    // Each level is a file of its own under prefabs/levels.
    const fs::path levelFile = root / "prefabs" / "levels" / fmt::format("level{:02d}.json", kLevel);
    nlohmann::json levelData;
    if (!readJsonFile(levelFile, levelData, error)) return {};
    const std::string levelName = "Level" + std::to_string(kLevel);
    nlohmann::json* level = &levelData;
    auto& children = (*level)["children"];
    const auto first = std::find_if(children.begin(), children.end(), [](const nlohmann::json& c) {
        return c.value("name", "") == "Rider1";
    });
    if (first == children.end()) {
        error = levelName + " has no Rider1";
        return {};
    }
    const std::string pattern = first->dump();
    const std::string path = "Levels/" + levelName + "/Rider1";
    std::vector<nlohmann::json> copies;
    for (int i = 0; i < riders; ++i) {
        const std::string name = "Rider" + std::to_string(i + 1);
        std::string text = pattern;
        replaceAll(text, path, "Levels/" + levelName + "/" + name);
        nlohmann::json rider = nlohmann::json::parse(text);
        rider["name"] = name;
        // Four abreast, 6 m between rows, behind the player's spawn.
        rider["position"] = {-12.0f + 8.0f * static_cast<float>(i % 4), 0.2f, -15.0f - 6.0f * static_cast<float>(i / 4)};
        copies.push_back(std::move(rider));
    }
    const auto at = children.erase(first) - children.begin();
    for (std::size_t i = 0; i < copies.size(); ++i) children.insert(children.begin() + at + static_cast<std::ptrdiff_t>(i), copies[i]);
    std::ofstream(levelFile) << levelData.dump(1);
    return root;
}

// ------------------------------------------------------------------ the game's ride

struct Figures {
    int frames = 0;
    double seconds = 0.0;
    std::uint64_t ours = 0;
    std::uint64_t library = 0;
    std::uint64_t worstFrame = 0; ///< most allocations (both kinds) of a frame after the first
    bool completed = false;
};

struct Game {
    std::unique_ptr<Engine> engine;

    bool open(const fs::path& dataRoot, std::string& error)
    {
        engine = std::make_unique<Engine>(EngineOptions{.headless = true, .seed = 7, .autopilot = true, .particles = false});
        engine->log().setSink([](std::string_view) {}); // no sound clips are loaded here
        registerGameModules(engine->registry());
        engine->setSceneBuilder(1, "gameplay", sceneFileBuilder(*engine, dataRoot, "scenes/gameplay.json"));
        engine->store().setInt("LevelNo", kLevel);
        engine->store().setInt("SelectedBoat", 1);
        if (!engine->loadSceneNow(1)) {
            error = "the gameplay scene did not load";
            return false;
        }
        // The brief panel: the ride starts with the press of its button.
        for (int i = 0; i < 10 * 60; ++i) {
            if (SceneNode* start = engine->findPath("UI/BriefPanel/Start")) {
                auto* button = start->getComponent<ButtonWidget>();
                if (button && button->canPress() && button->press()) return true;
            }
            engine->frame(kFrame);
        }
        error = "the level's start button never came up";
        return false;
    }

    [[nodiscard]] GameController* controller() const
    {
        SceneNode* n = engine->findPath("GameManager");
        return n ? n->getComponent<GameController>() : nullptr;
    }

    Figures ride()
    {
        const auto libraryCount = [this] { return wf::libraryCount(*engine); };
        Figures f;
        const GameController* gc = controller();
        int after = -1;
        const std::uint64_t ours0 = bench::allocationCount();
        const std::uint64_t library0 = libraryCount();
        for (; f.frames < kMaxFrames && after < kFramesAfterCompletion; ++f.frames) {
            const std::uint64_t a = bench::allocationCount() + libraryCount();
            const auto t0 = Clock::now();
            engine->frame(kFrame);
            f.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            const std::uint64_t made = bench::allocationCount() + libraryCount() - a;
            if (f.frames > 0) f.worstFrame = std::max(f.worstFrame, made);
            if (after >= 0) ++after;
            else if (gc && gc->isCompleted()) after = 0;
        }
        f.ours = bench::allocationCount() - ours0;
        f.library = libraryCount() - library0;
        f.completed = after >= 0;
        return f;
    }
};

// ------------------------------------------------------------------ the plain world

/// The scene's bodies, colliders, masses, poses and axis locks as plain Bullet objects.
class PlainWorld {
public:
    explicit PlainWorld(Engine& engine)
    {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &configuration_);
        world_->setGravity({0, -9.81f, 0});
        Scene& scene = engine.activeScene();
        for (std::size_t i = 0; i < scene.rootCount(); ++i) gather(*scene.root(i));
        for (RigidBody* body : bodies_) addBody(*body);
        for (Collider* c : colliders_) {
            if (!c->attachedRigidBody()) addStatic(*c);
        }
    }

    PlainWorld(const PlainWorld&) = delete;
    PlainWorld& operator=(const PlainWorld&) = delete;

    ~PlainWorld()
    {
        for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
            world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
        }
    }

    [[nodiscard]] int bodyCount() const { return static_cast<int>(floats_.size()); }

    Figures run(int frames, Engine& counter)
    {
        const auto libraryCount = [&counter] { return wf::libraryCount(counter); };
        Figures f;
        float pending = 0.0f;
        const std::uint64_t ours0 = bench::allocationCount();
        const std::uint64_t library0 = libraryCount();
        for (f.frames = 0; f.frames < frames; ++f.frames) {
            const std::uint64_t a = bench::allocationCount() + libraryCount();
            const auto t0 = Clock::now();
            pending += kFrame;
            while (pending >= kStep) {
                pending -= kStep;
                step();
            }
            f.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            const std::uint64_t made = bench::allocationCount() + libraryCount() - a;
            if (f.frames > 0) f.worstFrame = std::max(f.worstFrame, made);
        }
        f.ours = bench::allocationCount() - ours0;
        f.library = libraryCount() - library0;
        return f;
    }

private:
    static constexpr float kStep = 0.02f;

    struct Floating {
        btRigidBody* body;
        float mass;
        bool pushed;
    };
    struct Follower {
        btCollisionObject* object;
        btRigidBody* body;
        btTransform local;
    };

    void gather(SceneNode& node)
    {
        if (!node.activeInHierarchy()) return;
        for (std::size_t i = 0; i < node.componentCount(); ++i) {
            Component& c = node.component(i);
            if (!c.enabled()) continue;
            if (auto* body = dynamic_cast<RigidBody*>(&c)) bodies_.push_back(body);
            if (auto* collider = dynamic_cast<Collider*>(&c)) colliders_.push_back(collider);
        }
        for (std::size_t i = 0; i < node.childCount(); ++i) gather(*node.child(i));
    }

    static btTransform pose(Vec3 p, Quat q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)); }

    static btTransform colliderPose(const Collider& c)
    {
        const SceneNode& n = c.node();
        return pose(n.position(), n.rotation()) * btTransform(btQuaternion::getIdentity(), btVector3(c.center().x, c.center().y, c.center().z));
    }

    btCollisionShape* makeShape(const Collider& c)
    {
        std::unique_ptr<btCollisionShape> shape;
        if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            const Vec3 h = box->size() * 0.5f;
            shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
            shape = std::make_unique<btSphereShape>(sphere->radius());
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
            const float r = capsule->radius();
            const float h = std::max(0.0f, capsule->height() - 2.0f * r);
            if (capsule->direction() == 0) shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (capsule->direction() == 2) shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else shape = std::make_unique<btCapsuleShape>(r, h);
        } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
            if (mesh->convex() || c.attachedRigidBody()) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vec3& v : mesh->vertices()) hull->addPoint({v.x, v.y, v.z}, false);
                hull->recalcLocalAabb();
                shape = std::move(hull);
            } else {
                auto triangles = std::make_unique<btTriangleMesh>();
                const auto& v = mesh->vertices();
                const auto& t = mesh->triangles();
                for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                    const Vec3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
                    triangles->addTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {d.x, d.y, d.z});
                }
                if (triangles->getNumTriangles() == 0) return nullptr;
                shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
                meshes_.push_back(std::move(triangles));
            }
        }
        if (!shape) return nullptr;
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    /// A trigger pushes nothing; it still takes part in the broadphase and the narrow phase.
    btCollisionObject& addObject(btCollisionShape& shape, const btTransform& at, bool trigger)
    {
        auto& object = objects_.emplace_back(std::make_unique<btCollisionObject>());
        object->setCollisionShape(&shape);
        object->setWorldTransform(at);
        if (trigger) object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_->addCollisionObject(object.get());
        return *object;
    }

    void addStatic(const Collider& c)
    {
        if (btCollisionShape* shape = makeShape(c)) addObject(*shape, colliderPose(c), c.isTrigger());
    }

    void addBody(const RigidBody& body)
    {
        const SceneNode& n = body.node();
        const Vec3 com = body.centerOfMass();
        const btTransform frame = pose(n.position(), n.rotation()) * btTransform(btQuaternion::getIdentity(), {com.x, com.y, com.z});
        const btTransform toFrame = frame.inverse();
        auto compound = std::make_unique<btCompoundShape>();
        std::vector<const Collider*> triggers;
        for (const Collider* c : colliders_) {
            if (c->attachedRigidBody() != &body) continue;
            if (c->isTrigger()) {
                triggers.push_back(c);
                continue;
            }
            if (btCollisionShape* shape = makeShape(*c)) compound->addChildShape(toFrame * colliderPose(*c), shape);
        }
        const bool kinematic = body.isKinematic();
        const float mass = kinematic ? 0.0f : std::max(body.mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (compound->getNumChildShapes() > 0 && !kinematic) compound->calculateLocalInertia(mass, inertia);
        else if (!kinematic) inertia = {mass * 0.1f, mass * 0.1f, mass * 0.1f};
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = frame;
        // The game divides velocity by (1 + drag × step) each step; the same decay per second.
        info.m_linearDamping = 1.0f - std::pow(1.0f + body.drag() * kStep, -1.0f / kStep);
        info.m_angularDamping = 1.0f - std::pow(1.0f + body.angularDrag() * kStep, -1.0f / kStep);
        auto& rigid = rigids_.emplace_back(std::make_unique<btRigidBody>(info));
        const int k = body.constraints();
        rigid->setLinearFactor({(k & RigidBody::kFreezePositionX) ? 0.0f : 1.0f, (k & RigidBody::kFreezePositionY) ? 0.0f : 1.0f,
                                (k & RigidBody::kFreezePositionZ) ? 0.0f : 1.0f});
        rigid->setAngularFactor({(k & RigidBody::kFreezeRotationX) ? 0.0f : 1.0f, (k & RigidBody::kFreezeRotationY) ? 0.0f : 1.0f,
                                 (k & RigidBody::kFreezeRotationZ) ? 0.0f : 1.0f});
        rigid->setActivationState(DISABLE_DEACTIVATION);
        if (kinematic) rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!body.useGravity()) rigid->setGravity({0, 0, 0});
        world_->addRigidBody(rigid.get());
        if (!kinematic) floats_.push_back({rigid.get(), mass, n.getComponent<JetSkiController>() != nullptr});
        for (const Collider* c : triggers) {
            if (btCollisionShape* shape = makeShape(*c)) {
                const btTransform local = toFrame * colliderPose(*c);
                followers_.push_back({&addObject(*shape, frame * local, true), rigid.get(), local});
            }
        }
        compounds_.push_back(std::move(compound));
    }

    /// Floats every body on the plane y = 0 and pushes the jet skis along their heading.
    void step()
    {
        for (const Floating& f : floats_) {
            const btTransform& t = f.body->getWorldTransform();
            const float depth = 0.25f - t.getOrigin().y();
            if (depth <= 0.0f) continue;
            const float lift = std::min(depth * 4.0f, 2.0f) - 0.5f * f.body->getLinearVelocity().y();
            f.body->applyCentralForce({0, 9.81f * f.mass * lift, 0});
            if (f.pushed) f.body->applyCentralForce(t.getBasis().getColumn(2) * (6.0f * f.mass));
        }
        world_->stepSimulation(kStep, 0, kStep);
        for (const Follower& f : followers_) f.object->setWorldTransform(f.body->getWorldTransform() * f.local);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btRigidBody>> rigids_;
    std::vector<Floating> floats_;
    std::vector<Follower> followers_;
};

// ------------------------------------------------------------------ the benchmark

void BM_LevelRide(benchmark::State& state)
{
    const int riders = static_cast<int>(state.range(0));
    std::string error;
    const fs::path data = dataWithRiders(riders, error);
    if (data.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Figures game;
    Figures plain;
    int bodies = 0;
    for (auto _ : state) {
        Game g;
        if (!g.open(data, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Built at the ride's first frame, from the bodies as the level has placed them.
        PlainWorld world(*g.engine);
        bodies = world.bodyCount();
        const Figures ride = g.ride();
        if (!ride.completed) {
            state.SkipWithError("the autopilot did not complete the level");
            return;
        }
        const Figures bare = world.run(ride.frames, *g.engine);
        state.SetIterationTime(ride.seconds);
        game.frames += ride.frames;
        game.seconds += ride.seconds;
        game.ours += ride.ours;
        game.library += ride.library;
        game.worstFrame = std::max(game.worstFrame, ride.worstFrame);
        plain.frames += bare.frames;
        plain.seconds += bare.seconds;
        plain.ours += bare.ours;
        plain.library += bare.library;
        plain.worstFrame = std::max(plain.worstFrame, bare.worstFrame);
    }
    const auto perFrame = [](double total, int frames) { return total / std::max(frames, 1); };
    state.counters["frames"] = perFrame(game.frames, static_cast<int>(state.iterations()));
    state.counters["bodies"] = bodies;
    state.counters["game_us"] = perFrame(game.seconds * 1e6, game.frames);
    state.counters["bullet_us"] = perFrame(plain.seconds * 1e6, plain.frames);
    state.counters["ratio"] = game.seconds / std::max(plain.seconds, 1e-12);
    state.counters["game_new/f"] = perFrame(static_cast<double>(game.ours), game.frames);
    state.counters["game_lib/f"] = perFrame(static_cast<double>(game.library), game.frames);
    state.counters["game_worst"] = static_cast<double>(game.worstFrame);
    state.counters["bullet_new/f"] = perFrame(static_cast<double>(plain.ours), plain.frames);
    state.counters["bullet_lib/f"] = perFrame(static_cast<double>(plain.library), plain.frames);
    state.counters["bullet_worst"] = static_cast<double>(plain.worstFrame);
    std::error_code ec;
    fs::remove_all(data.parent_path(), ec);
}
BENCHMARK(BM_LevelRide)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace wf

BENCHMARK_MAIN();
