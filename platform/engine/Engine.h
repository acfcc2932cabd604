#pragma once

#include "platform/core/Log.h"
#include "platform/engine/CallbackLists.h"
#include "platform/engine/ScreenCovers.h"
#include "platform/engine/ShaderWarmUp.h"
#include "platform/input/Input.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/sequence/SequenceScheduler.h"
#include "platform/time/Time.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class AnalyticsSinks;
class Browser;
class KeyValueStore;
class PhysicsWorld;
class Random;

struct EngineOptions {
    bool headless = true;
    std::uint64_t seed = 0;
    /// The player's jet ski rides itself toward its waypoints (headless tools and tests).
    bool autopilot = false;
    /// Sprays keep their particles; where nothing draws them (the headless game) they only
    /// count what they emit, which keeps the same figures.
    bool particles = true;
};

/// The engine: clock, input, scenes, lifecycle, sequences, physics and the services game code
/// reaches through its components. One frame (frame()) runs, in order:
///   time; physics (physics-step callbacks, world step, contacts) per whole fixed step;
///   first-run callbacks; frame callbacks; due delayed calls then sequences; after-frame
///   callbacks; render hook; queued destruction; a requested scene load.
/// Input is written by the caller before frame(). Main thread only.
class Engine {
public:
    /// Fills a freshly made, not yet live scene. Returns false (after logging why) when the
    /// scene cannot be built; the current scene then stays.
    using SceneBuilder = std::function<bool(Scene&)>;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] bool headless() const { return options_.headless; }
    [[nodiscard]] const EngineOptions& options() const { return options_; }
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Time& time() { return time_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Random& random() { return *random_; }
    /// The two analytics sinks; observers only until setAnalyticsFolder() names a folder.
    [[nodiscard]] AnalyticsSinks& analytics() { return *analytics_; }
    /// Reports are appended to event files in this folder from now on.
    void setAnalyticsFolder(const std::filesystem::path& folder);
    [[nodiscard]] Browser& browser() { return *browser_; }
    [[nodiscard]] KeyValueStore& store() { return *store_; }
    /// Replaces the progress store (an in-memory one is there from the start).
    void setStore(std::unique_ptr<KeyValueStore> store);
    [[nodiscard]] ComponentRegistry& registry() { return registry_; }
    /// Shader programs compiled ahead of play; the renderer does the work when there is one.
    [[nodiscard]] ShaderWarmUp& shaderWarmUp() { return shaderWarmUp_; }
    [[nodiscard]] SequenceScheduler& sequences() { return sequences_; }
    [[nodiscard]] PhysicsWorld& physics() { return *physics_; }
    /// What is drawn over the game at the screen's edges; the interface keeps clear of it.
    [[nodiscard]] ScreenCovers& screenCovers() { return screenCovers_; }
    [[nodiscard]] const ScreenCovers& screenCovers() const { return screenCovers_; }

    // Scenes.
    void setSceneBuilder(int buildIndex, std::string name, SceneBuilder builder);
    /// Loads (or reloads) a scene by build index after the current frame.
    void loadScene(int buildIndex);
    /// Loads at once: builds the new scene (a failed build leaves the current one), destroys
    /// the old scene's objects, runs the new scene's creations, then destroys what they queued
    /// for destruction (so a copy that removes itself in onCreate never starts). Between frames
    /// only (start-up, tests, the headless protocol); called during a frame it is deferred to
    /// the end of the frame like loadScene() and returns whether the index is known.
    bool loadSceneNow(int buildIndex);
    /// Builds a scene by build index without making it live, for reading what its data sets
    /// up: nothing in it is created, started or drawn, and it is gone with the returned
    /// pointer. nullptr (after a log line) when the index is unknown or the build fails.
    [[nodiscard]] std::unique_ptr<Scene> buildDetached(int buildIndex);
    /// The running scene; the reference is valid until the next scene load replaces it.
    [[nodiscard]] Scene& activeScene() { return *active_; }
    [[nodiscard]] Scene& persistentScene() { return *persistent_; }
    /// Called after every scene load with its build index.
    void setSceneLoadObserver(std::function<void(int)> observer) { sceneObserver_ = std::move(observer); }
    /// Moves the node's root (with all its children) into the persistent scene, where scene
    /// loads leave it alone. Moving is not a deactivation: sequences and handles carry on.
    void keepAcrossLoads(SceneNode& node);

    // Destruction: destroy() takes effect at the end of the frame, destroyImmediate() now.
    // Either way onDisable (if enabled in an active object) then onDestroy (if created) run,
    // children before parents, and handles stop resolving as soon as those callbacks have run.
    // The memory lasts until the end of the frame, so a callback may destroy its own object.
    void destroy(SceneNode& node);
    void destroy(Component& component);
    void destroyImmediate(SceneNode& node);
    void destroyImmediate(Component& component);

    // Finding.
    /// An active node by name (anywhere) or by '/'-path from a root.
    [[nodiscard]] SceneNode* find(std::string_view nameOrPath) const;
    /// Any node by '/'-path from a root, active or not; the active scene first.
    [[nodiscard]] SceneNode* findPath(std::string_view path) const;
    /// The first component of the type on an active node; the active scene first.
    template <class T>
    [[nodiscard]] T* findComponent() const
    {
        T* found = nullptr;
        visitActive([&](SceneNode& n) {
            found = n.getComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    [[nodiscard]] Component* findComponent(const ComponentType& type) const;

    // The frame.
    void frame(float unscaledDt);
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    /// Asks the application to end after this frame. Runs onApplicationQuit once: at once when
    /// called between frames, at the end of the frame when called from a callback.
    void quit();
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    /// Number of fixed steps a frame may run before the rest of its time is dropped.
    static constexpr int kMaxPhysicsStepsPerFrame = 20;

private:
    friend class SceneNode;
    friend class Component;
    friend class Scene;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    // Lifecycle, driven by SceneNode and Component.
    void activate(Component& c);
    void deactivate(Component& c);
    void destroyNodeNow(SceneNode& node);
    void destroyComponentNow(Component& c);
    void runPhysicsSteps();
    void applyPendingLoad();
    void flushDestroyQueue();
    void notifyQuit();
    bool performLoad(int buildIndex);

    /// Visits active nodes depth first, active scene then persistent; stops when fn returns true.
    template <class Fn>
    void visitActive(Fn&& fn) const;

    EngineOptions options_;
    Log log_;
    ShaderWarmUp shaderWarmUp_{log_};
    Time time_;
    Input input_;
    ComponentRegistry registry_;
    CallbackLists callbacks_;
    std::unique_ptr<AnalyticsSinks> analytics_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Browser> browser_;
    std::unique_ptr<KeyValueStore> store_;
    SequenceScheduler sequences_{time_};
    std::unique_ptr<PhysicsWorld> physics_;
    ScreenCovers screenCovers_;

    std::map<int, SceneEntry> sceneBuilders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::function<void(int)> sceneObserver_;
    std::function<void()> renderHook_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    double physicsAccumulator_ = 0.0;
    int pendingLoad_ = -1;
    bool hasPendingLoad_ = false;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    bool inFrame_ = false;
};

template <class Fn>
void Engine::visitActive(Fn&& fn) const
{
    struct Walk {
        Fn& fn;
        bool node(SceneNode& n)
        {
            if (!n.activeInHierarchy()) return false;
            if (fn(n)) return true;
            for (std::size_t i = 0; i < n.childCount(); ++i) {
                if (node(*n.child(i))) return true;
            }
            return false;
        }
    } walk{fn};
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        if (!scene) continue;
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            if (walk.node(*scene->root(i))) return;
        }
    }
}

} // namespace wf
