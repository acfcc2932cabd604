// Cost of a ridden level against the bare simulation library: level 2 of the game's own data
// (a ramp, a stunt gate, the water) ridden by the autopilot from its start button to just after
// its completion panel comes up, with 1, 4 or 8 computer riders, and beside it, in the same run,
// two plain Bullet worlds built from the same bodies, shapes, masses, poses and axis locks, where
// every body floats on a plain spring and no game code runs. All three run the same number of
// frames of 1/60 s in fixed steps of 0.02 s.
//
// Two comparisons, kept apart:
// - "bullet", the yardstick of the frame-cost target ("ratio"): every jet ski is pushed along
//   its heading while afloat, so the riders go on in parallel rows and hardly meet (the one that
//   heads for the ramp stalls at its foot).
// - "steered" ("ratio_steered"), not that yardstick: every jet ski is turned toward the level's
//   gates in order with a plain yaw push and pushed along its heading, at the speed the game's
//   throttle settles at, up a frictionless ramp (the game's hulls plane up it), so the riders
//   converge on the same gates and meet as the game's do and the library faces comparable
//   contacts. It shows how much of the gap is the library's own work on a busier world.
//   "steered_passed" is how many of the "gates" its jet skis passed on average: all of them
//   when the course is ridden as meant.
//
// Reports, per frame of the ride (event frames included): each world's time, the game's ratio to
// each plain world, the library's own step (its internalSingleStepSimulation, timed through its
// profiling hook; for the game this includes the collision callbacks the engine hands the
// library) and its share of each world's time, and the allocations of each (our operator new and
// the library's own), with the most any single frame made after the ride's first.
//
// The riders come from a copy of the data folder made in the temporary folder, where the
// level's computer rider is repeated; the game's data is never touched.

#include "app/GameComposition.h"
#include "bench/support/AllocationCounter.h"
#include "game/jetski/FloatingObject.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/Checkpoint.h"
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
#include <LinearMath/btQuickprof.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// ------------------------------------------------------------------ the library's own step

/// Seconds spent inside the library's step so far, process-wide, read through the library's
/// profiling hook: its zone "internalSingleStepSimulation" (collision detection, the solver and
/// integration; not the motion-state sync around it) when it is outermost, so a sweep or ray
/// query the engine makes outside a step is not counted. Installed for the benchmark's run only.
class LibraryStepClock {
public:
    LibraryStepClock() : previousEnter_(btGetCurrentEnterProfileZoneFunc()), previousLeave_(btGetCurrentLeaveProfileZoneFunc())
    {
        btSetCustomEnterProfileZoneFunc(&enter);
        btSetCustomLeaveProfileZoneFunc(&leave);
    }
    ~LibraryStepClock()
    {
        btSetCustomEnterProfileZoneFunc(previousEnter_);
        btSetCustomLeaveProfileZoneFunc(previousLeave_);
    }
    LibraryStepClock(const LibraryStepClock&) = delete;
    LibraryStepClock& operator=(const LibraryStepClock&) = delete;

    [[nodiscard]] static double seconds() { return seconds_; }

private:
    static void enter(const char* zone)
    {
        if (depth_++ == 0 && std::strcmp(zone, "internalSingleStepSimulation") == 0) {
            timing_ = true;
            start_ = Clock::now();
        }
    }
    static void leave()
    {
        if (--depth_ == 0 && timing_) {
            seconds_ += std::chrono::duration<double>(Clock::now() - start_).count();
            timing_ = false;
        }
    }

    btEnterProfileZoneFunc* previousEnter_;
    btLeaveProfileZoneFunc* previousLeave_;
    static inline int depth_ = 0;
    static inline bool timing_ = false;
    static inline Clock::time_point start_{};
    static inline double seconds_ = 0.0;
};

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
    double librarySeconds = 0.0; ///< of `seconds`, inside the library's step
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
        const double stepping0 = LibraryStepClock::seconds();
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
        f.librarySeconds = LibraryStepClock::seconds() - stepping0;
        f.completed = after >= 0;
        return f;
    }
};

// ------------------------------------------------------------------ the plain world

/// How a plain world pushes its jet skis.
enum class Push {
    /// Along the heading each starts with: parallel rows that hardly meet.
    Straight,
    /// Along the heading, each jet ski turned toward its next gate of the level's chain: they
    /// converge on the same gates and meet, as the game's riders do.
    ToTheGates,
};

/// The scene's bodies, colliders, masses, poses and axis locks as plain Bullet objects.
class PlainWorld {
public:
    PlainWorld(Engine& engine, Push push) : push_(push)
    {
        if (push_ == Push::ToTheGates) gatherGates(engine);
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
        const double stepping0 = LibraryStepClock::seconds();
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
        f.librarySeconds = LibraryStepClock::seconds() - stepping0;
        return f;
    }

    [[nodiscard]] std::size_t gateCount() const { return gates_.size(); }

    /// Gates passed so far, on average over the pushed jet skis: shows the steered riders really
    /// ride the course (all of it, `gateCount()`, by the ride's end) rather than piling up.
    [[nodiscard]] double gatesPassed() const
    {
        double passed = 0.0;
        int riders = 0;
        for (const Floating& f : floats_) {
            if (!f.pushed) continue;
            passed += static_cast<double>(f.gate);
            ++riders;
        }
        return riders > 0 ? passed / riders : 0.0;
    }

private:
    static constexpr float kStep = 0.02f;
    /// The push along the heading, per unit of mass.
    static constexpr float kPush = 6.0f;
    /// The yaw push toward the next gate: the game's turn rate at full lock, the rate it works
    /// toward it at, and the lock reached at a bearing of asin(1/3), as the riders steer.
    static constexpr float kTurnRate = 1.8f;
    static constexpr float kTurnResponse = 4.0f;
    static constexpr float kSteerGain = 3.0f;

    struct Floating {
        btRigidBody* body;
        float mass;
        bool pushed;
        float push; ///< the push's acceleration
        std::size_t gate = 0; ///< the next gate it heads for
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
        btCollisionShape* shape = makeShape(c);
        if (!shape) return;
        btCollisionObject& object = addObject(*shape, colliderPose(c), c.isTrigger());
        // The game's hulls plane up a ramp instead of grinding on it; without that a plain push
        // stalls on the ramp and every rider piles up behind it.
        if (push_ == Push::ToTheGates && c.node().tag() == JetSkiController::kRampTag) object.setFriction(0.0f);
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
        info.m_linearDamping = dampingPerSecond(body.drag());
        info.m_angularDamping = dampingPerSecond(body.angularDrag());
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
        if (!kinematic) {
            const JetSkiController* rider = n.getComponent<JetSkiController>();
            float push = kPush;
            if (rider && push_ == Push::ToTheGates) {
                // The speed the game's throttle settles at (thrust × step × 2 ÷ mass at its
                // throttle drag), reached against this body's damping, so the riders meet at the
                // game's speeds.
                const float settles = rider->thrust * kStep * 2.0f / mass;
                const float decay = -std::log(1.0f - dampingPerSecond(JetSkiController::kThrottleDrag));
                rigid->setDamping(dampingPerSecond(JetSkiController::kThrottleDrag), rigid->getAngularDamping());
                push = settles * decay;
            }
            floats_.push_back({rigid.get(), mass, rider != nullptr, push});
        }
        for (const Collider* c : triggers) {
            if (btCollisionShape* shape = makeShape(*c)) {
                const btTransform local = toFrame * colliderPose(*c);
                followers_.push_back({&addObject(*shape, frame * local, true), rigid.get(), local});
            }
        }
        compounds_.push_back(std::move(compound));
    }

    /// The game divides velocity by (1 + drag × step) each step; the library's damping for the
    /// same decay per second.
    static float dampingPerSecond(float drag) { return 1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep); }

    /// The first gate's chain, as flat points, and how near a jet ski must come to pass one.
    void gatherGates(const Engine& engine)
    {
        // Bounded, in case a chain loops back on itself.
        for (const SceneNode* gate = engine.find(Checkpoint::kFirstName); gate && gates_.size() < 64;) {
            gates_.emplace_back(gate->position().x, 0.0f, gate->position().z);
            if (const auto* box = gate->getComponent<BoxCollider>()) gateReach_ = box->size().x * 0.5f;
            const auto* checkpoint = gate->getComponent<Checkpoint>();
            gate = checkpoint ? checkpoint->NextCheckPoint.get() : nullptr;
        }
    }

    /// Pushes the jet ski along its heading and turns it toward its next gate; false once it has
    /// passed the last one.
    bool pushToGate(Floating& f, const btTransform& t)
    {
        btVector3 to;
        for (;; ++f.gate) {
            if (f.gate >= gates_.size()) return false;
            to = gates_[f.gate] - btVector3(t.getOrigin().x(), 0.0f, t.getOrigin().z());
            if (to.length() > gateReach_) break;
        }
        to.normalize();
        btVector3 ahead = t.getBasis().getColumn(2);
        f.body->applyCentralForce(ahead * (f.push * f.mass));
        ahead.setY(0.0f);
        if (ahead.fuzzyZero()) return true;
        // Positive when the gate lies to the right, as a positive yaw turns forward to the right.
        const float sine = ahead.normalized().cross(to).y();
        const float wanted = std::clamp(sine * kSteerGain, -1.0f, 1.0f) * kTurnRate;
        const float inverseInertia = f.body->getInvInertiaDiagLocal().y();
        if (inverseInertia > 0.0f) {
            f.body->applyTorque({0.0f, kTurnResponse * (wanted - f.body->getAngularVelocity().y()) / inverseInertia, 0.0f});
        }
        return true;
    }

    /// Floats every body on the plane y = 0 and pushes the jet skis, along their heading or
    /// toward the gates.
    void step()
    {
        for (Floating& f : floats_) {
            const btTransform& t = f.body->getWorldTransform();
            const float depth = 0.25f - t.getOrigin().y();
            const bool afloat = depth > 0.0f;
            if (afloat) {
                const float lift = std::min(depth * 4.0f, 2.0f) - 0.5f * f.body->getLinearVelocity().y();
                f.body->applyCentralForce({0, 9.81f * f.mass * lift, 0});
            }
            if (!f.pushed) continue;
            // Toward the gates the push holds out of the water too, as the game's throttle does,
            // so a jet ski rides up the ramp rather than sliding back off it.
            if (push_ == Push::ToTheGates && pushToGate(f, t)) continue;
            if (afloat || push_ == Push::ToTheGates) f.body->applyCentralForce(t.getBasis().getColumn(2) * (f.push * f.mass));
        }
        world_->stepSimulation(kStep, 0, kStep);
        for (const Follower& f : followers_) f.object->setWorldTransform(f.body->getWorldTransform() * f.local);
    }

    Push push_;
    std::vector<btVector3> gates_;
    float gateReach_ = 8.0f;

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

void add(Figures& total, const Figures& run)
{
    total.frames += run.frames;
    total.seconds += run.seconds;
    total.librarySeconds += run.librarySeconds;
    total.ours += run.ours;
    total.library += run.library;
    total.worstFrame = std::max(total.worstFrame, run.worstFrame);
}

void report(benchmark::State& state, const std::string& name, const Figures& f)
{
    const auto perFrame = [&f](double total) { return total / std::max(f.frames, 1); };
    state.counters[name + "_us"] = perFrame(f.seconds * 1e6);
    state.counters[name + "_step_us"] = perFrame(f.librarySeconds * 1e6);
    state.counters[name + "_step%"] = 100.0 * f.librarySeconds / std::max(f.seconds, 1e-12);
    state.counters[name + "_new/f"] = perFrame(static_cast<double>(f.ours));
    state.counters[name + "_lib/f"] = perFrame(static_cast<double>(f.library));
    state.counters[name + "_worst"] = static_cast<double>(f.worstFrame);
}

void BM_LevelRide(benchmark::State& state)
{
    const int riders = static_cast<int>(state.range(0));
    std::string error;
    const fs::path data = dataWithRiders(riders, error);
    if (data.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const LibraryStepClock stepClock;
    // The plain worlds run first and are gone before the game rides, so the blocks they take
    // from the library's allocation hook are back for the game: the game's figures are those of
    // a process with no plain world in it. A first ride, untimed, gives the ride's length.
    int frames = 0;
    {
        Game g;
        if (!g.open(data, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const Figures ride = g.ride();
        if (!ride.completed) {
            state.SkipWithError("the autopilot did not complete the level");
            return;
        }
        frames = ride.frames;
    }
    Figures game;
    Figures plain;
    Figures steered;
    int bodies = 0;
    std::size_t gates = 0;
    double gatesPassed = 0.0;
    for (auto _ : state) {
        Game g;
        if (!g.open(data, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        {
            // Built at the ride's first frame, from the bodies as the level has placed them.
            PlainWorld straight(*g.engine, Push::Straight);
            PlainWorld toGates(*g.engine, Push::ToTheGates);
            bodies = straight.bodyCount();
            gates = toGates.gateCount();
            add(plain, straight.run(frames, *g.engine));
            add(steered, toGates.run(frames, *g.engine));
            gatesPassed = toGates.gatesPassed();
        }
        const Figures ride = g.ride();
        if (!ride.completed || ride.frames != frames) {
            state.SkipWithError("the ride did not complete as the first one did");
            return;
        }
        state.SetIterationTime(ride.seconds);
        add(game, ride);
    }
    state.counters["frames"] = static_cast<double>(game.frames) / std::max<double>(static_cast<double>(state.iterations()), 1.0);
    state.counters["bodies"] = bodies;
    state.counters["gates"] = static_cast<double>(gates);
    state.counters["steered_passed"] = gatesPassed;
    report(state, "game", game);
    report(state, "bullet", plain);
    report(state, "steered", steered);
    state.counters["ratio"] = game.seconds / std::max(plain.seconds, 1e-12);
    state.counters["ratio_steered"] = game.seconds / std::max(steered.seconds, 1e-12);
    std::error_code ec;
    fs::remove_all(data.parent_path(), ec);
}
BENCHMARK(BM_LevelRide)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace wf

BENCHMARK_MAIN();
