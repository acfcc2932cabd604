/*
 * Checks how one scene replaces another and what survives. Builders registered under an index fill
 * a new scene. A load requested during a frame waits until that frame's callbacks are done, then
 * the old scene is torn down and the new one created, with onStart left to the next frame. Nodes
 * moved to the persistent scene stay out of this exchange, and a failed build leaves the current
 * scene as it was.
 */
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wf::test {
namespace {

/// The class-level instance pattern: the first one survives scene loads, later copies destroy
/// themselves as they are created.
class Keeper : public Recorder {
public:
    // A handle, not a plain pointer, so it turns false once its keeper is destroyed. It is shared
    // by every test in the process.
    static inline Handle<Keeper> Instance;

    void onCreate() override
    {
        // Called first so that a copy about to destroy itself still leaves its onCreate line in
        // the log.
        Recorder::onCreate();
        if (Instance && Instance.get() != this) {
            // The destruction is only queued: the copy is still enabled after this and is torn
            // down in the flush after the load. Returning here leaves Instance with the survivor.
            engine().destroy(node());
            return;
        }
        Instance = this;
        // This moves a root out of the scene while its roots are being activated, so the engine's
        // walk has to cope with the list changing under it.
        engine().keepAcrossLoads(node());
    }
};

class SceneLoadTest : public EngineFixture {
protected:
    void SetUp() override { Keeper::Instance.reset(); }
    // Runs while the fixture's engine still exists, so the static handle does not outlast the
    // engine its keeper belongs to.
    void TearDown() override { Keeper::Instance.reset(); }

    template <class T = Recorder>
    T& add(Scene& scene, std::string name, SceneNode* parent = nullptr)
    {
        SceneNode& n = scene.createNode(name, parent);
        auto made = detail::makeComponent<T>();
        // Label and log are set before attaching, so any callback that attaching sets off already
        // has them.
        made->label = name;
        made->log = &log;
        T& ref = *made;
        n.attach(std::move(made));
        return ref;
    }

    std::vector<int> loads;
    int builds[2] = {0, 0};

    void SetUpScenes()
    {
        engine.setSceneLoadObserver([this](int index) { loads.push_back(index); });
        engine.setSceneBuilder(0, "Front", [this](Scene& s) {
            ++builds[0];
            // The build number becomes part of the name, so the log tells the first keeper, K1,
            // from the copy of a reload, K2.
            add<Keeper>(s, std::string("K").append(std::to_string(builds[0])));
            add(s, "A");
            add(s, "B");
            return true;
        });
        engine.setSceneBuilder(1, "Game", [this](Scene& s) {
            ++builds[1];
            add(s, "C");
            return true;
        });
    }
};

TEST_F(SceneLoadTest, LoadTakesEffectAfterTheFrame)
{
    SetUpScenes();
    // Outside a frame there is nothing to wait for, so the scene is in place when the call
    // returns.
    ASSERT_TRUE(engine.loadSceneNow(0));
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
    EXPECT_EQ(engine.activeScene().name(), "Front");
    // Every creation of the loaded scene, including the roots after one that moved itself into
    // the persistent scene, before anything starts.
    EXPECT_EQ(take(), (CallLog{"K1:onCreate", "K1:onEnable", "A:onCreate", "A:onEnable", "B:onCreate", "B:onEnable"}));

    Handle<SceneNode> a(engine.find("A"));
    Handle<SceneNode> b(engine.find("B"));
    ASSERT_TRUE(a && b);
    // Requested in A's onFrame, yet B's onFrame and every onAfterFrame still run. The teardown
    // then goes backwards, B before A.
    a->getComponent<Recorder>()->on("onFrame", [this](Recorder&) { engine.loadScene(1); });
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 1", "K1:onStart", "A:onStart", "B:onStart", "K1:onFrame", "A:onFrame",
                               "B:onFrame", "K1:onAfterFrame", "A:onAfterFrame", "B:onAfterFrame", "B:onDisable",
                               "B:onDestroy", "A:onDisable", "A:onDestroy", "C:onCreate", "C:onEnable"}));
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
    EXPECT_EQ(loads, (std::vector<int>{0, 1}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(engine.find("A"), nullptr);

    frames(1);
    // K1 does not start a second time, and the persistent scene's components are called before
    // those of the active scene.
    EXPECT_EQ(take(), (CallLog{"frame 2", "C:onStart", "K1:onFrame", "C:onFrame", "K1:onAfterFrame",
                               "C:onAfterFrame"}));
}

TEST_F(SceneLoadTest, ReloadRebuildsAndSurvivorsKeepTheirHandles)
{
    SetUpScenes();
    ASSERT_TRUE(engine.loadSceneNow(0));
    Handle<Keeper> keeper = Keeper::Instance;
    ASSERT_TRUE(keeper);
    EXPECT_EQ(&keeper->node().scene(), &engine.persistentScene());
    Handle<SceneNode> oldA(engine.find("A"));
    frames(1);
    take();

    engine.loadScene(0);
    frames(1);
    EXPECT_EQ(builds[0], 2);
    EXPECT_FALSE(oldA);
    Handle<SceneNode> newA(engine.find("A"));
    ASSERT_TRUE(newA);
    // The new node has the same name but another id, so a handle to the old A cannot come to mean
    // the new one.
    EXPECT_NE(newA.id(), oldA.id());
    // The copy made by the reload is gone before it could start; the survivor runs on.
    EXPECT_EQ(take(), (CallLog{"frame 2", "K1:onFrame", "A:onFrame", "B:onFrame", "K1:onAfterFrame",
                               "A:onAfterFrame", "B:onAfterFrame", "B:onDisable", "B:onDestroy", "A:onDisable",
                               "A:onDestroy", "K2:onCreate", "K2:onEnable", "A:onCreate", "A:onEnable",
                               "B:onCreate", "B:onEnable", "K2:onDisable", "K2:onDestroy"}));
    EXPECT_TRUE(keeper);
    EXPECT_EQ(Keeper::Instance, keeper);
    EXPECT_EQ(engine.find("K2"), nullptr);

    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 3", "A:onStart", "B:onStart", "K1:onFrame", "A:onFrame", "B:onFrame",
                               "K1:onAfterFrame", "A:onAfterFrame", "B:onAfterFrame"}));

    // Into the other scene and back: the survivor is still the only one.
    engine.loadScene(1);
    // Each load needs a frame of its own, because it is carried out only at the frame's end.
    frames(1);
    engine.loadScene(0);
    frames(1);
    EXPECT_TRUE(keeper);
    // Both scenes are searched into one list, which relies on getComponents appending. A leftover
    // copy in either scene would show up as a second entry.
    std::vector<Keeper*> keepers;
    for (std::size_t i = 0; i < engine.persistentScene().rootCount(); ++i) {
        engine.persistentScene().root(i)->getComponents(keepers);
    }
    for (std::size_t i = 0; i < engine.activeScene().rootCount(); ++i) {
        engine.activeScene().root(i)->getComponents(keepers);
    }
    EXPECT_EQ(keepers, (std::vector<Keeper*>{keeper.get()}));
}

TEST_F(SceneLoadTest, FailedBuildLeavesTheCurrentScene)
{
    SetUpScenes();
    ASSERT_TRUE(engine.loadSceneNow(1));
    Handle<SceneNode> c(engine.find("C"));
    Handle<Recorder> half;
    // The builder adds a node before it fails, so there is something half-built to throw away.
    engine.setSceneBuilder(2, "Broken", [&](Scene& s) {
        half = &add(s, "Half");
        return false;
    });
    take();

    engine.loadScene(2);
    frames(1);
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
    // The current scene may be taken down only after the new one was built; otherwise a failure
    // would leave nothing to go on with.
    EXPECT_TRUE(c);
    EXPECT_FALSE(half) << "the half-built scene is thrown away";
    EXPECT_EQ(take(), (CallLog{"frame 1", "C:onStart", "C:onFrame", "C:onAfterFrame"}))
        << "nothing of the broken scene ran";
    // The observer hears of completed loads only, so index 2 is not in the list.
    EXPECT_EQ(loads, (std::vector<int>{1}));
    EXPECT_TRUE(logged("could not be loaded"));
    EXPECT_FALSE(engine.loadSceneNow(7)) << "no such build index";
    EXPECT_TRUE(logged("No scene with build index 7"));
    EXPECT_TRUE(c);
}

TEST_F(SceneLoadTest, LoadSceneNowInsideAFrameWaitsForTheEnd)
{
    SetUpScenes();
    ASSERT_TRUE(engine.loadSceneNow(1));
    engine.find("C")->getComponent<Recorder>()->on("onFrame", [this](Recorder& self) {
        // Inside a frame, true means only that the request was accepted: C goes on writing after
        // it.
        EXPECT_TRUE(engine.loadSceneNow(0));
        self.write("still here");
    });
    take();
    frames(1);
    const CallLog got = take();
    ASSERT_GE(got.size(), 6u);
    // Only the part up to C's teardown matters here; the size check above keeps begin() + 6 within
    // the log.
    EXPECT_EQ((CallLog(got.begin(), got.begin() + 6)),
              (CallLog{"frame 1", "C:onStart", "C:onFrame", "C:still here", "C:onAfterFrame", "C:onDisable"}));
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
}

TEST_F(SceneLoadTest, KeepingANodeOfASceneBeingBuiltActivatesItWithThePersistentScene)
{
    engine.setSceneBuilder(3, "Early", [this](Scene& s) {
        Recorder& r = add(s, "Early");
        // Called while the scene is still being built, before its nodes are activated. The move
        // must neither skip the activation nor cause a second one.
        engine.keepAcrossLoads(r.node());
        return true;
    });
    ASSERT_TRUE(engine.loadSceneNow(3));
    SceneNode* early = engine.find("Early");
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->activeInHierarchy());
    EXPECT_EQ(log, (CallLog{"Early:onCreate", "Early:onEnable"}));
}

TEST_F(SceneLoadTest, KeepingAChildKeepsItsWholeRoot)
{
    SceneNode& root = node("Root");
    SceneNode& child = node("Child", &root);
    Recorder& r = recorder(child, "Child");
    // Only roots can change scene on their own, so asking for the child moves Root with everything
    // under it.
    engine.keepAcrossLoads(child);
    EXPECT_EQ(&root.scene(), &engine.persistentScene());
    EXPECT_EQ(&child.scene(), &engine.persistentScene());
    EXPECT_EQ(engine.activeScene().rootCount(), 0u);
    EXPECT_TRUE(r.isActiveAndEnabled());
    EXPECT_EQ(log, (CallLog{"Child:onCreate", "Child:onEnable"})) << "moving is not a deactivation";
}

} // namespace
} // namespace wf::test
