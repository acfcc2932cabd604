/*
 * Pins down the order of the calls within one engine frame. Recorders write a line for each
 * callback to a shared log, and the tests compare that log as a whole, so an extra, missing or
 * swapped call fails. The order is fixed steps, first starts, onFrame, delayed calls, sequences,
 * onAfterFrame, render, queued destruction and at last a queued scene load. take() hands over the
 * lines so far and leaves the log empty, which is why tests call it to drop the lines of their
 * setup.
 */
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

// Gives the delayed call a registered name, since invokeLater looks its target up by text.
class Caller : public Recorder {
public:
    static void describe(TypeBuilder<Caller>& t) { t.operation("Call", &Caller::Call); }
    void Call() { write("delayed call"); }
};

class FrameOrderTest : public EngineFixture {};

/// A recorder that can take itself off a frame list.
class Rester : public Recorder {
public:
    using Component::restFrom;
};

/// The onFrame lines of a log.
CallLog frameCalls(const CallLog& log)
{
    // Keeps the frame markers as well, so that each call can still be assigned to its frame.
    CallLog out;
    for (const std::string& line : log) {
        if (line.starts_with("frame ") || line.ends_with(":onFrame")) out.push_back(line);
    }
    return out;
}

TEST_F(FrameOrderTest, OneFrameRunsEveryStageInOrder)
{
    engine.registry().add<Caller>("Caller");
    auto made = detail::makeComponent<Caller>();
    made->label = "A";
    made->log = &log;
    made->recordPhysics = true;
    // Taken before the move below, which leaves made empty.
    Caller& a = *made;
    node("A").attach(std::move(made));
    Recorder& doomed = recorder(node("Doomed"), "D");
    engine.setRenderHook([this] { log.push_back("render"); });
    // An empty scene that builds successfully is enough: the load then adds only its observer line
    // to the log.
    engine.setSceneBuilder(1, "Next", [](Scene&) { return true; });
    frames(1); // starts everyone; no fixed step fits yet
    take();

    a.invokeLater("Call", 0.0f);
    // The lambda captures nothing and takes the recorder as a parameter. Its closure is gone after
    // this statement while the coroutine is still suspended, so a capture would dangle; parameters
    // live in the coroutine's own frame.
    a.startSequence([](Recorder& self) -> TimedSequence {
        co_await wait::nextFrame();
        self.write("sequence");
    }(a));
    // Both requests are made in the middle of the frame, yet D still gets its onAfterFrame and the
    // render hook still runs. Destruction comes first, so D is gone before the load takes down A.
    doomed.on("onFrame", [this](Recorder& self) {
        engine.destroy(self.node());
        engine.loadScene(1);
    });
    engine.setSceneLoadObserver([this](int index) { log.push_back("load " + std::to_string(index)); });
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 2", "A:onPhysicsStep", "A:onFrame", "D:onFrame", "A:delayed call",
                               "A:sequence", "A:onAfterFrame", "D:onAfterFrame", "render", "D:onDisable",
                               "D:onDestroy", "A:onDisable", "A:onDestroy", "load 1"}));
}

TEST_F(FrameOrderTest, PhysicsStepsRunBeforeTheFirstRunsOfTheFrame)
{
    // A component made between frames misses the fixed steps of its first frame: it has not
    // started yet when they run.
    frames(1);
    Recorder& r = recorder(node("R"), "R");
    // Physics lines have to be asked for; recorders without this flag show none in their logs.
    r.recordPhysics = true;
    take();
    frames(2);
    EXPECT_EQ(take(), (CallLog{"frame 2", "R:onStart", "R:onFrame", "R:onAfterFrame", "frame 3", "R:onPhysicsStep",
                               "R:onFrame", "R:onAfterFrame"}));
}

TEST_F(FrameOrderTest, ARestingComponentMissesOnlyThatListUntilWokenOrEnabledAgain)
{
    Rester& r = recorder<Rester>(node("R"), "R");
    frames(1);
    r.restFrom(FrameCallback::Frame, true);
    take();
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 2", "R:onAfterFrame"}));
    r.restFrom(FrameCallback::Frame, false);
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 3", "R:onFrame", "R:onAfterFrame"}));
    r.restFrom(FrameCallback::Frame, true);
    r.setEnabled(false);
    // Enabling puts the component back on every list and so cancels the rest asked for before.
    r.setEnabled(true);
    frames(1);
    EXPECT_EQ(take(), (CallLog{"R:onDisable", "R:onEnable", "frame 4", "R:onFrame", "R:onAfterFrame"}));
    // Disabled, it joins no list whatever it asks.
    r.setEnabled(false);
    r.restFrom(FrameCallback::Frame, false);
    frames(1);
    EXPECT_EQ(take(), (CallLog{"R:onDisable", "frame 5"}));
}

TEST_F(FrameOrderTest, AComponentWokenDuringAWalkIsCalledAtMostOnceInIt)
{
    Recorder& a = recorder(node("A"), "A");
    Rester& r = recorder<Rester>(node("R"), "R");
    Recorder& b = recorder(node("B"), "B");
    frames(1);
    // The cast holds because this handler is set on r alone, which is a Rester.
    r.on("onFrame", [](Recorder& self) { static_cast<Rester&>(self).restFrom(FrameCallback::Frame, true); });
    // Woken after its own call in the same walk: back to its place, not called again.
    b.on("onFrame", [&r](Recorder&) { r.restFrom(FrameCallback::Frame, false); });
    take();
    frames(2);
    // R leaves the list in its own call and B puts it back in the same walk. Frame 3 still calls
    // it between A and B, so it got its old place back.
    EXPECT_EQ(frameCalls(take()), (CallLog{"frame 2", "A:onFrame", "R:onFrame", "B:onFrame", "frame 3", "A:onFrame",
                                           "R:onFrame", "B:onFrame"}));
    // Woken before its place comes up: called in the same walk.
    b.on("onFrame", [](Recorder&) {});
    a.on("onFrame", [&r](Recorder&) { r.restFrom(FrameCallback::Frame, false); });
    frames(2);
    const CallLog woken = frameCalls(take());
    // R is still listed when frame 4 begins, so A's wake changes nothing and R then rests. In
    // frame 5 A wakes it from outside the list, and it is called after B: a component that rested
    // past the end of a walk rejoins at the back.
    EXPECT_EQ(woken, (CallLog{"frame 4", "A:onFrame", "R:onFrame", "B:onFrame", "frame 5", "A:onFrame", "B:onFrame",
                              "R:onFrame"}));
    a.on("onFrame", [](Recorder&) {});
    frames(1);
    // R rested again at the end of frame 5 and nobody wakes it now.
    EXPECT_EQ(frameCalls(take()), (CallLog{"frame 6", "A:onFrame", "B:onFrame"}));
}

TEST_F(FrameOrderTest, DestructionQueuedByDestructionRunsInTheSameFlush)
{
    SceneNode& first = node("First");
    SceneNode& second = node("Second");
    recorder(first, "F").on("onDestroy", [this, &second](Recorder&) { engine.destroy(second); });
    recorder(second, "S");
    engine.destroy(first);
    engine.destroy(first); // twice is harmless
    take();
    frames(1);
    // Both nodes start and run a full frame although First was destroyed before it: destruction
    // waits for the end of the frame. F is torn down once despite the two requests, and S follows
    // before the next frame.
    EXPECT_EQ(take(), (CallLog{"frame 1", "F:onStart", "S:onStart", "F:onFrame", "S:onFrame", "F:onAfterFrame",
                               "S:onAfterFrame", "F:onDisable", "F:onDestroy", "S:onDisable", "S:onDestroy"}));
    EXPECT_EQ(engine.activeScene().rootCount(), 0u);
}

TEST_F(FrameOrderTest, DestroyingAComponentLeavesItsNode)
{
    SceneNode& n = node("N");
    Recorder& a = recorder(n, "A");
    recorder(n, "B");
    Handle<Recorder> handle(a);
    engine.destroy(a);
    frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(n.componentCount(), 1u);
    EXPECT_EQ(n.getComponent<Recorder>()->label, "B");
    EXPECT_TRUE(n.activeInHierarchy());
}

TEST_F(FrameOrderTest, EngineShutdownDisablesAndDestroysEverything)
{
    // On the heap so that the test decides when the engine ends and can read the log afterwards.
    std::unique_ptr<World> w = std::make_unique<World>();
    w->recorder(w->node("A"), "A");
    SceneNode& kept = w->node("K");
    w->recorder(kept, "K");
    w->engine.keepAcrossLoads(kept);
    CallLog out;
    w->log.clear();
    std::swap(out, w->log);
    // The log must outlive the engine's last callbacks.
    for (std::size_t i = 0; i < w->engine.activeScene().rootCount(); ++i) {
        w->engine.activeScene().root(i)->getComponent<Recorder>()->log = &out;
    }
    // The kept node has moved to the persistent scene, so the loop over the active scene's roots
    // does not reach it.
    kept.getComponent<Recorder>()->log = &out;
    w.reset();
    // The active scene is taken down before the persistent one.
    EXPECT_EQ(out, (CallLog{"A:onDisable", "A:onDestroy", "K:onDisable", "K:onDestroy"}));
}

} // namespace
} // namespace wf::test
