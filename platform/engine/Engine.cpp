/*
 * Drives the lifecycle of nodes and components, the swapping of scenes and the order of work in a
 * frame. Destruction runs its callbacks straight away but only moves the memory into graveyard_,
 * which frame() empties last, so references held further up the stack stay usable. Scene swaps all
 * end in performLoad(), reached directly between frames or through the pending index during one.
 * inFrame_ makes that choice, and likewise decides whether quitting is announced now or at the end
 * of the frame.
 */
#include "platform/engine/Engine.h"

#include "platform/analytics/AnalyticsSinks.h"
#include "platform/core/Browser.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/store/MemoryStore.h"

#include <algorithm>

namespace wf {

Engine::Engine(EngineOptions options)
    : options_(options),
      analytics_(std::make_unique<AnalyticsSinks>(log_)),
      random_(std::make_unique<Random>()),
      // Opens nothing until the game's composition hands it the machine's browser.
      browser_(std::make_unique<Browser>(log_, Browser::headlessLauncher())),
      store_(std::make_unique<MemoryStore>()),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      persistent_(std::make_unique<Scene>(*this, Scene::kPersistentIndex, "Persistent")),
      active_(std::make_unique<Scene>(*this, 0, "Empty"))
{
    random_->seed(options_.seed);
    persistent_->goLive();
    active_->goLive();
}

Engine::~Engine()
{
    // Objects get their disable/destroy callbacks while every service is still alive.
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        while (scene->rootCount() > 0) {
            destroyNodeNow(*scene->root(scene->rootCount() - 1));
        }
    }
    graveyard_.clear();
}

void Engine::setAnalyticsFolder(const std::filesystem::path& folder)
{
    // The old sinks are destroyed here, so a reference taken earlier from analytics() must not be
    // kept past this call.
    analytics_ = std::make_unique<AnalyticsSinks>(log_, folder);
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store)
{
    // A null store is ignored, because store() dereferences the pointer without a check.
    if (store) store_ = std::move(store);
}

// ---------------------------------------------------------------- lifecycle

void Engine::activate(Component& c)
{
    if (c.destroyed_ || !c.node_->activeInHierarchy()) return;
    // Creation depends on the node being active, not on enabled_: a disabled component on an
    // active node still gets onCreate, and gets onEnable later. The flag is set before the call so
    // a nested activation cannot create it twice.
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        // onCreate may have destroyed the component or switched its node off, so both conditions
        // are tested again.
        if (c.destroyed_ || !c.node_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.live_) {
        // Marked live and listed before onEnable, so a callback that disables the component again
        // finds a complete state for deactivate() to undo.
        c.live_ = true;
        callbacks_.add(c);
        c.onEnable();
    }
}

void Engine::deactivate(Component& c)
{
    if (!c.live_) return;
    // Cleared before onDisable, so a nested deactivation returns at once and wake() can no longer
    // put the component back on a list.
    c.live_ = false;
    callbacks_.remove(c);
    c.onDisable();
}

void Engine::destroyComponentNow(Component& c)
{
    if (c.destroyed_) return;
    deactivate(c);
    c.destroyed_ = true;
    // Sequences end between onDisable and onDestroy, so none of the script's own are left running
    // when onDestroy is called.
    if (c.isScript()) sequences_.endAllFor(static_cast<ScriptComponent&>(c));
    if (c.created_) c.onDestroy();
    // Retired only after the callbacks, so handles to the component still resolve inside them.
    c.retireId();
    auto& list = c.node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Only ownership moves; the object keeps its address, so c stays valid for callers until
        // the graveyard is cleared.
        graveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

void Engine::destroyNodeNow(SceneNode& node)
{
    if (node.destroyed_) return;
    // Activation is withdrawn first, while the children and components are all still in place.
    if (node.activeInHierarchy_) node.propagateActivation(false);
    node.destroyed_ = true;
    // Last first. An entry whose destruction is already under way further up the stack stays
    // in its list until that finishes: pass it by.
    auto lastLive = [](const auto& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (!(*it)->destroyed_) return it->get();
        }
        // The list is named only inside decltype, which is not evaluated, so an empty list is fine
        // here.
        return static_cast<decltype(list.front().get())>(nullptr);
    };
    // The list is searched afresh on each pass, since callbacks may add or remove children. With
    // children A and B, where B is already being destroyed, A is chosen and B is left to its own
    // call.
    while (SceneNode* child = lastLive(node.children_)) {
        destroyNodeNow(*child);
    }
    while (Component* c = lastLive(node.components_)) {
        destroyComponentNow(*c);
    }
    node.retireId();
    std::unique_ptr<SceneNode> owned;
    if (node.parent_) {
        auto& siblings = node.parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &node; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else {
        // A node without a parent is owned by its scene, so the scene has to give up the
        // ownership.
        owned = node.scene_->detachRoot(node);
    }
    if (owned) graveyard_.push_back(std::move(owned));
}

// The queue holds ids, not pointers, so an object destroyed by other means before the flush leaves
// nothing dangling.
void Engine::destroy(SceneNode& node) { destroyQueue_.push_back(node.id()); }

void Engine::destroy(Component& component) { destroyQueue_.push_back(component.id()); }

void Engine::destroyImmediate(SceneNode& node) { destroyNodeNow(node); }

void Engine::destroyImmediate(Component& component) { destroyComponentNow(component); }

void Engine::flushDestroyQueue()
{
    // Destruction callbacks may queue more; take them in the same flush. The memory stays in
    // the graveyard until the end of the frame.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* object = Object::resolve(destroyQueue_[i]);
        // Also covers an object queued twice: the first entry retires its id, and the second no
        // longer resolves.
        if (!object) continue;
        if (auto* node = dynamic_cast<SceneNode*>(object)) {
            destroyNodeNow(*node);
        } else if (auto* component = dynamic_cast<Component*>(object)) {
            destroyComponentNow(*component);
        }
    }
    destroyQueue_.clear();
}

// ---------------------------------------------------------------- scenes

void Engine::setSceneBuilder(int buildIndex, std::string name, SceneBuilder builder)
{
    sceneBuilders_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

void Engine::loadScene(int buildIndex)
{
    // There is one pending slot, so the last request wins: asking for 2 and then 3 in the same
    // frame loads only 3.
    pendingLoad_ = buildIndex;
    hasPendingLoad_ = true;
}

bool Engine::loadSceneNow(int buildIndex)
{
    if (!inFrame_) return performLoad(buildIndex);
    // Only an unknown index can be reported now. The build runs at the end of the frame, so true
    // does not promise that the scene will load.
    if (!sceneBuilders_.contains(buildIndex)) {
        log_.writef("No scene with build index {}", buildIndex);
        return false;
    }
    loadScene(buildIndex);
    return true;
}

std::unique_ptr<Scene> Engine::buildDetached(int buildIndex)
{
    auto it = sceneBuilders_.find(buildIndex);
    if (it == sceneBuilders_.end()) {
        log_.writef("No scene with build index {}", buildIndex);
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(*this, buildIndex, it->second.name);
    if (!it->second.builder(*scene)) return nullptr;
    return scene;
}

bool Engine::performLoad(int buildIndex)
{
    auto it = sceneBuilders_.find(buildIndex);
    if (it == sceneBuilders_.end()) {
        log_.writef("No scene with build index {}", buildIndex);
        return false;
    }
    // Build the new scene before tearing down the old one, so a broken file leaves the game
    // where it was.
    auto next = std::make_unique<Scene>(*this, buildIndex, it->second.name);
    if (!it->second.builder(*next)) {
        log_.writef("Scene {} ({}) could not be loaded; staying in the current scene", buildIndex, it->second.name);
        return false;
    }
    for (std::size_t i = 0; i < next->rootCount(); ++i) physics_->prepare(*next->root(i));
    // Room on the callback lists for every component of the scene, active or not yet.
    std::size_t components = 0;
    // The lambda receives itself as an argument because it cannot name itself in its own body. A
    // root with 2 components and a child with 3 gives 5.
    const auto count = [&](const auto& self, const SceneNode& n) -> void {
        components += n.componentCount();
        for (std::size_t i = 0; i < n.childCount(); ++i) self(self, *n.child(i));
    };
    for (std::size_t i = 0; i < next->rootCount(); ++i) count(count, *next->root(i));
    // The total is an upper bound for each list, added on top of the old scene's entries, which
    // are still present at this point.
    callbacks_.reserve(components);
    // The count is read again each time, as destruction callbacks may add or remove roots. During
    // these callbacks activeScene() still returns the old scene.
    while (active_->rootCount() > 0) {
        destroyNodeNow(*active_->root(active_->rootCount() - 1));
    }
    // Swapped before going live, so creation callbacks that use activeScene() or find() see the
    // new scene.
    active_ = std::move(next);
    active_->goLive();
    // Copies that found their original already there and asked to go (destroy() in onCreate)
    // leave before anything of the new scene starts.
    flushDestroyQueue();
    if (sceneObserver_) sceneObserver_(buildIndex);
    return true;
}

void Engine::applyPendingLoad()
{
    if (!hasPendingLoad_) return;
    // Cleared before the load, so a loadScene() call made by a callback during it stays pending
    // for the next frame instead of being lost.
    hasPendingLoad_ = false;
    performLoad(pendingLoad_);
}

void Engine::keepAcrossLoads(SceneNode& node)
{
    SceneNode* root = &node;
    while (root->parent()) root = root->parent();
    // Nothing to do for a root that is already persistent, and one being destroyed must not be
    // moved to a new owner.
    if (&root->scene() == persistent_.get() || root->destroyed_) return;
    auto owned = root->scene_->detachRoot(*root);
    if (!owned) return;
    struct Rehome {
        static void apply(SceneNode& n, Scene& s)
        {
            // Every node stores its own scene pointer, so the whole subtree has to be updated, not
            // just the root.
            n.scene_ = &s;
            for (auto& c : n.children_) apply(*c, s);
        }
    };
    Rehome::apply(*root, *persistent_);
    persistent_->adoptRoot(std::move(owned));
    // A node of a scene still being built joins the running world now.
    const bool shouldBe = root->activeSelf_ && persistent_->isLive();
    // Activation is propagated only on a difference, so a root already running is not disabled and
    // enabled again by the move.
    if (shouldBe != root->activeInHierarchy_) root->propagateActivation(shouldBe);
}

// ---------------------------------------------------------------- finding

SceneNode* Engine::find(std::string_view nameOrPath) const
{
    if (nameOrPath.find('/') != std::string_view::npos) {
        SceneNode* node = findPath(nameOrPath);
        // The active scene's match decides: if it is inactive the result is null, even when the
        // persistent scene has an active node at the same path.
        return node && node->activeInHierarchy() ? node : nullptr;
    }
    if (SceneNode* n = active_->findActiveByName(nameOrPath)) return n;
    return persistent_->findActiveByName(nameOrPath);
}

SceneNode* Engine::findPath(std::string_view path) const
{
    if (SceneNode* n = active_->findPath(path)) return n;
    return persistent_->findPath(path);
}

Component* Engine::findComponent(const ComponentType& type) const
{
    Component* found = nullptr;
    visitActive([&](SceneNode& n) {
        for (std::size_t i = 0; i < n.componentCount(); ++i) {
            Component& c = n.component(i);
            // isA() does the matching rather than a comparison of type pointers. A component can
            // still be in its node's list while its onDestroy runs, hence the destroyed check.
            if (c.type() && c.type()->isA(type) && !c.isDestroyed()) {
                found = &c;
                return true;
            }
        }
        return false;
    });
    return found;
}

// ---------------------------------------------------------------- the frame

void Engine::runPhysicsSteps()
{
    physicsAccumulator_ += time_.deltaTime_;
    int steps = 0;
    // With a fixed step of 0.02 and a frame of 0.05, two steps run and about 0.01 carries over to
    // the next frame. The small tolerance lets a sum that rounding left just short of a whole step
    // still count as one.
    while (physicsAccumulator_ + 1e-9 >= time_.fixedDeltaTime_) {
        // Tested before a step runs, so exactly the maximum number of steps can run, and the
        // backlog is dropped only if another whole step was due.
        if (steps == kMaxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0.0; // the machine cannot keep up: drop the backlog
            break;
        }
        const float dt = time_.fixedDeltaTime_;
        physicsAccumulator_ -= dt;
        // Stays set through both the callbacks and the world step, so code called from either sees
        // step time.
        time_.inPhysicsStep_ = true;
        time_.stepDeltaTime_ = dt;
        callbacks_.forEachStarted(FrameCallback::PhysicsStep, [](Component& c) { c.onPhysicsStep(); });
        physics_->step(dt);
        time_.inPhysicsStep_ = false;
        ++steps;
    }
}

void Engine::frame(float unscaledDt)
{
    inFrame_ = true;
    time_.beginFrame(unscaledDt);
    runPhysicsSteps();
    // Comes after physics, so a component waiting for onStart gets no physics step yet. One
    // enabled during the frame callbacks below waits for the next frame's starts.
    callbacks_.runStarts();
    callbacks_.forEachStarted(FrameCallback::Frame, [](Component& c) { c.onFrame(); });
    sequences_.update();
    callbacks_.forEachStarted(FrameCallback::AfterFrame, [](Component& c) { c.onAfterFrame(); });
    if (renderHook_) renderHook_();
    flushDestroyQueue();
    // Still counts as inside the frame, so a quit() from a callback of the load is picked up by
    // the check below.
    applyPendingLoad();
    inFrame_ = false;
    if (quitRequested_) notifyQuit();
    // Last, because the flush, the load and the quit callbacks can all still add to the graveyard.
    graveyard_.clear();
}

void Engine::quit()
{
    quitRequested_ = true;
    if (!inFrame_) notifyQuit();
}

void Engine::notifyQuit()
{
    if (quitNotified_) return;
    // Set before the walk, so a script that calls quit() from onApplicationQuit does not start a
    // second one.
    quitNotified_ = true;
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        struct Walk {
            static void node(SceneNode& n)
            {
                for (std::size_t i = 0; i < n.componentCount(); ++i) {
                    Component& c = n.component(i);
                    // Scripts on inactive nodes are told too, provided they were created at some
                    // point.
                    if (c.isScript() && c.created_ && !c.destroyed_) {
                        static_cast<ScriptComponent&>(c).onApplicationQuit();
                    }
                }
                for (std::size_t i = 0; i < n.childCount(); ++i) node(*n.child(i));
            }
        };
        for (std::size_t i = 0; i < scene->rootCount(); ++i) Walk::node(*scene->root(i));
    }
}

} // namespace wf
