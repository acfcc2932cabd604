/*
 * Runs small scenes through scripted situations and compares the order of script callbacks, line
 * by line, with a written expectation. The table holds one situation per entry, and a single test
 * walks it, giving each entry its own World so that no state carries over. Recorders write a line
 * before they run a hook, so whatever a hook triggers appears nested after the callback that
 * caused it. The tests after the table cover what a log alone can't show: toggling inside the
 * walk, handles that outlive their object, and which scripts take contacts.
 */
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wf::test {
namespace {

// One row of the table. `expected` is the whole log, including the "frame N" lines and the markers
// a case pushes by hand, so an extra callback fails the case just as a missing one does.
struct LifecycleCase {
    const char* name;
    /// Builds the situation and runs frames; everything it logs is compared with `expected`.
    std::function<void(World&)> run;
    CallLog expected;
};

const LifecycleCase kLifecycleCases[] = {
    {"created active: create and enable at once, start before the first frame callback",
     [](World& w) {
         // The node is already active, so create and enable run inside the attach, before "frame
         // 1" is written.
         w.recorder(w.node("A"), "A");
         w.frames(2);
     },
     {"A:onCreate", "A:onEnable", "frame 1", "A:onStart", "A:onFrame", "A:onAfterFrame", "frame 2", "A:onFrame",
      "A:onAfterFrame"}},

    {"created inactive: nothing until activated",
     [](World& w) {
         SceneNode& n = w.node("A", nullptr, false);
         w.recorder(n, "A");
         w.frames(1);
         // The marker splits the log: it shows that frame 1 called nothing and that create and
         // enable come from setActive itself, not from the next frame.
         w.log.push_back("activate");
         n.setActive(true);
         w.frames(1);
     },
     {"frame 1", "activate", "A:onCreate", "A:onEnable", "frame 2", "A:onStart", "A:onFrame", "A:onAfterFrame"}},

    {"activated during another object's onCreate: its creation runs inside",
     [](World& w) {
         SceneNode& b = w.node("B", nullptr, false);
         w.recorder(b, "B");
         SceneNode& a = w.node("A", nullptr, false);
         // The hook runs after "A:onCreate" is written but before A is enabled. B therefore goes
         // through create and enable first, and that puts it ahead of A in every later step of
         // frame 1.
         w.recorder(a, "A").on("onCreate", [&b](Recorder&) { b.setActive(true); });
         a.setActive(true);
         w.frames(1);
     },
     // First runs go in the order the components became enabled.
     {"A:onCreate", "B:onCreate", "B:onEnable", "A:onEnable", "frame 1", "B:onStart", "A:onStart", "B:onFrame",
      "A:onFrame", "B:onAfterFrame", "A:onAfterFrame"}},

    {"disabled component: created, but no enable, start or frame callbacks until enabled",
     [](World& w) {
         SceneNode& n = w.node("A", nullptr, false);
         Recorder& a = w.recorder(n, "A");
         // Without this flag a physics step leaves no line, and a step wrongly sent to the
         // disabled component would go unnoticed.
         a.recordPhysics = true;
         // Disabled before the first activation, so activating the node brings onCreate without
         // onEnable.
         a.setEnabled(false);
         n.setActive(true);
         w.frames(3); // 3 frames hold 2 fixed steps
         w.log.push_back("enable");
         a.setEnabled(true);
         // Frame 4 expects no physics line although recording is on: the component starts in this
         // frame, and the step callbacks come before the first runs.
         w.frames(1);
     },
     {"A:onCreate", "frame 1", "frame 2", "frame 3", "enable", "A:onEnable", "frame 4", "A:onStart", "A:onFrame",
      "A:onAfterFrame"}},

    {"physics step callbacks: only once started, before the frame's first runs",
     [](World& w) {
         w.recorder(w.node("A"), "A").recordPhysics = true;
         w.frames(2);
     },
     {"A:onCreate", "A:onEnable", "frame 1", "A:onStart", "A:onFrame", "A:onAfterFrame", "frame 2",
      "A:onPhysicsStep", "A:onFrame", "A:onAfterFrame"}},

    {"disable and enable again: no second create or start",
     [](World& w) {
         Recorder& a = w.recorder(w.node("A"), "A");
         w.frames(1);
         // Called between frames, so onDisable lands before "frame 2", and that frame is then
         // empty.
         a.setEnabled(false);
         w.frames(1);
         a.setEnabled(true);
         w.frames(1);
     },
     {"A:onCreate", "A:onEnable", "frame 1", "A:onStart", "A:onFrame", "A:onAfterFrame", "A:onDisable", "frame 2",
      "A:onEnable", "frame 3", "A:onFrame", "A:onAfterFrame"}},

    {"deactivated before its first frame: the start waits for the next activation",
     [](World& w) {
         SceneNode& n = w.node("A");
         w.recorder(n, "A");
         // The node goes inactive while its start is still pending. Frame 1 must not run that
         // start, and the second activation brings onEnable without another onCreate.
         n.setActive(false);
         w.frames(1);
         n.setActive(true);
         w.frames(1);
     },
     {"A:onCreate", "A:onEnable", "A:onDisable", "frame 1", "A:onEnable", "frame 2", "A:onStart", "A:onFrame",
      "A:onAfterFrame"}},

    {"destroy() during a frame waits for the end of the frame",
     [](World& w) {
         // B's node is made first so the hook can capture it, but its recorder is attached after
         // A's. A thus comes first in the walk, and the destroy request arrives before B's own
         // onFrame, which must still run.
         SceneNode& b = w.node("B");
         w.recorder(w.node("A"), "A").on("onFrame", [&w, &b](Recorder&) {
             // The frame check makes the request happen once; in frame 3 `b` would refer to a node
             // that is gone.
             if (w.engine.time().frameCount() == 2) w.engine.destroy(b);
         });
         w.recorder(b, "B");
         w.frames(3);
     },
     {"A:onCreate", "A:onEnable", "B:onCreate", "B:onEnable", "frame 1", "A:onStart", "B:onStart", "A:onFrame",
      "B:onFrame", "A:onAfterFrame", "B:onAfterFrame", "frame 2", "A:onFrame", "B:onFrame", "A:onAfterFrame",
      "B:onAfterFrame", "B:onDisable", "B:onDestroy", "frame 3", "A:onFrame", "A:onAfterFrame"}},

    {"destroyImmediate during a frame: disable and destroy now, no later callback",
     [](World& w) {
         SceneNode& b = w.node("B");
         w.recorder(w.node("A"), "A").on("onFrame", [&w, &b](Recorder&) {
             // A's hook runs before B's turn in frame 2, so B loses that frame's onFrame as well
             // as its onAfterFrame.
             if (w.engine.time().frameCount() == 2) w.engine.destroyImmediate(b);
         });
         w.recorder(b, "B");
         w.frames(3);
     },
     {"A:onCreate", "A:onEnable", "B:onCreate", "B:onEnable", "frame 1", "A:onStart", "B:onStart", "A:onFrame",
      "B:onFrame", "A:onAfterFrame", "B:onAfterFrame", "frame 2", "A:onFrame", "B:onDisable", "B:onDestroy",
      "A:onAfterFrame", "frame 3", "A:onFrame", "A:onAfterFrame"}},

    {"destroying an object that never ran onCreate calls nothing",
     [](World& w) {
         SceneNode& n = w.node("A", nullptr, false);
         w.recorder(n, "A");
         w.engine.destroyImmediate(n);
         w.frames(1);
     },
     {"frame 1"}},

    {"parent first on activation, children first on deactivation and destruction",
     [](World& w) {
         SceneNode& p = w.node("P", nullptr, false);
         // C, and D below it, are active themselves and held back only by P. Attaching their
         // recorders logs nothing until P is activated.
         SceneNode& c = w.node("C", &p);
         w.recorder(p, "P");
         w.recorder(c, "C");
         w.recorder(w.node("D", &c), "D");
         p.setActive(true);
         w.log.push_back("deactivate");
         p.setActive(false);
         // The second activation repeats the enables from the parent down, with no further
         // onCreate.
         p.setActive(true);
         w.log.push_back("destroy");
         // Destruction takes two passes over the tree: every onDisable from D up to P, then every
         // onDestroy in the same order.
         w.engine.destroyImmediate(p);
     },
     {"P:onCreate", "P:onEnable", "C:onCreate", "C:onEnable", "D:onCreate", "D:onEnable", "deactivate",
      "D:onDisable", "C:onDisable", "P:onDisable", "P:onEnable", "C:onEnable", "D:onEnable", "destroy",
      "D:onDisable", "C:onDisable", "P:onDisable", "D:onDestroy", "C:onDestroy", "P:onDestroy"}},

    {"a child kept inactive stays out of its parent's activation",
     [](World& w) {
         SceneNode& p = w.node("P", nullptr, false);
         SceneNode& c = w.node("C", &p, false);
         w.recorder(p, "P");
         w.recorder(c, "C");
         p.setActive(true);
         w.log.push_back("child");
         // The parent is active by now, so setting the child's own flag is enough to create and
         // enable it on the spot.
         c.setActive(true);
     },
     {"P:onCreate", "P:onEnable", "child", "C:onCreate", "C:onEnable"}},

    {"a component added in onCreate is created at once and not twice",
     [](World& w) {
         SceneNode& n = w.node("A", nullptr, false);
         w.recorder(n, "A").on("onCreate", [&w](Recorder& self) {
             // X is attached while the node's activation is still under way. It is created and
             // enabled inside A's onCreate, and the activation must not create it again when it
             // gets to X.
             if (self.node().componentCount() == 1) w.recorder(self.node(), "X");
         });
         n.setActive(true);
         w.frames(1);
     },
     {"A:onCreate", "X:onCreate", "X:onEnable", "A:onEnable", "frame 1", "X:onStart", "A:onStart", "X:onFrame",
      "A:onFrame", "X:onAfterFrame", "A:onAfterFrame"}},

    {"a component added during the frame walk starts at the next frame",
     [](World& w) {
         w.recorder(w.node("A"), "A").on("onFrame", [&w](Recorder& self) {
             // Frame 1's first runs are over when X arrives, so it gets create and enable but no
             // start or frame callbacks before frame 2. The check keeps frame 2 from adding
             // another X.
             if (w.engine.time().frameCount() == 1) w.recorder(self.node(), "X");
         });
         w.frames(2);
     },
     {"A:onCreate", "A:onEnable", "frame 1", "A:onStart", "A:onFrame", "X:onCreate", "X:onEnable", "A:onAfterFrame",
      "frame 2", "X:onStart", "A:onFrame", "X:onFrame", "A:onAfterFrame", "X:onAfterFrame"}},

    {"a node created in onStart starts in the same frame's first-run point",
     [](World& w) {
         // N becomes enabled while the first runs are being made, so that step has to pick up
         // entries added during it.
         w.recorder(w.node("A"), "A").on("onStart", [&w](Recorder&) { w.recorder(w.node("N"), "N"); });
         w.frames(1);
     },
     {"A:onCreate", "A:onEnable", "frame 1", "A:onStart", "N:onCreate", "N:onEnable", "N:onStart", "A:onFrame",
      "N:onFrame", "A:onAfterFrame", "N:onAfterFrame"}},

    {"a sibling that destroys itself in onCreate does not hide the next sibling",
     [](World& w) {
         SceneNode& p = w.node("P", nullptr, false);
         w.recorder(w.node("A", &p), "A");
         // B removes its node from P while P's activation is going through the children. It was
         // created but not yet enabled, hence onDestroy without onDisable, and C must still get
         // its turn.
         w.recorder(w.node("B", &p), "B").on("onCreate",
                                             [&w](Recorder& self) { w.engine.destroyImmediate(self.node()); });
         w.recorder(w.node("C", &p), "C");
         p.setActive(true);
         EXPECT_EQ(p.childCount(), 2u);
     },
     {"A:onCreate", "A:onEnable", "B:onCreate", "B:onDestroy", "C:onCreate", "C:onEnable"}},

    {"a component that destroys itself in onCreate does not hide the next component",
     [](World& w) {
         SceneNode& n = w.node("N", nullptr, false);
         w.recorder(n, "A").on("onCreate", [&w](Recorder& self) { w.engine.destroyImmediate(self); });
         w.recorder(n, "B");
         n.setActive(true);
         EXPECT_EQ(n.componentCount(), 1u);
     },
     {"A:onCreate", "A:onDestroy", "B:onCreate", "B:onEnable"}},

    {"disabling another component inside its onEnable keeps it off every list",
     [](World& w) {
         SceneNode& n = w.node("N", nullptr, false);
         // The component switches itself off from within its own onEnable. onDisable follows at
         // once, and frame 1 must call neither its start nor its frame callbacks.
         w.recorder(n, "A").on("onEnable", [](Recorder& self) { self.setEnabled(false); });
         n.setActive(true);
         w.frames(1);
     },
     {"A:onCreate", "A:onEnable", "A:onDisable", "frame 1"}},

    {"onApplicationQuit once, however often quit() is called",
     [](World& w) {
         w.recorder(w.node("A"), "A");
         // This node stays inactive, so its script never ran onCreate and is not told about the
         // quit either.
         w.recorder(w.node("Never", nullptr, false), "Never");
         // No frame runs in this case: outside a frame, onApplicationQuit comes straight from
         // quit().
         w.engine.quit();
         w.engine.quit();
         EXPECT_TRUE(w.engine.quitRequested());
     },
     {"A:onCreate", "A:onEnable", "A:onApplicationQuit"}},

    {"quit from a callback: onApplicationQuit at the end of that frame",
     [](World& w) {
         w.recorder(w.node("A"), "A").on("onFrame", [&w](Recorder&) { w.engine.quit(); });
         w.frames(1);
     },
     {"A:onCreate", "A:onEnable", "frame 1", "A:onStart", "A:onFrame", "A:onAfterFrame", "A:onApplicationQuit"}},

    {"a child destroying its parent from onDestroy",
     [](World& w) {
         SceneNode& p = w.node("P");
         SceneNode& c = w.node("C", &p);
         w.recorder(p, "P");
         // P is destroyed while its child's destruction is still in progress. C must not get its
         // callbacks a second time, and P gets its own pair once.
         w.recorder(c, "C").on("onDestroy", [&w, &p](Recorder&) { w.engine.destroyImmediate(p); });
         w.engine.destroyImmediate(c);
         EXPECT_EQ(w.engine.activeScene().rootCount(), 0u);
         w.frames(1);
     },
     {"P:onCreate", "P:onEnable", "C:onCreate", "C:onEnable", "C:onDisable", "C:onDestroy", "P:onDisable",
      "P:onDestroy", "frame 1"}},
};

TEST(LifecycleTest, CallbackOrders)
{
    for (const LifecycleCase& c : kLifecycleCases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<World>();
        c.run(*world);
        // Compared while the World is still alive: its shutdown writes further onDisable and
        // onDestroy lines, which are not part of `expected`.
        EXPECT_EQ(world->log, c.expected);
    }
}

// Toggling a component inside the walk puts it back on the list; it must not be called twice
// in one frame.
TEST(LifecycleTest, ToggledDuringTheWalkRunsOncePerFrame)
{
    World w;
    // B is attached before A, so it has had its onFrame by the time A's hook toggles it.
    Recorder& b = w.recorder(w.node("B"), "B");
    w.recorder(w.node("A"), "A").on("onFrame", [&b](Recorder&) {
        b.setEnabled(false);
        b.setEnabled(true);
    });
    w.frames(1);
    // Drops the lines of creation and frame 1. The hook ran in that frame too, so frame 2 also
    // shows that B keeps its place ahead of A after being toggled.
    w.take();
    w.frames(1);
    EXPECT_EQ(w.log, (CallLog{"frame 2", "B:onFrame", "A:onFrame", "B:onDisable", "B:onEnable", "B:onAfterFrame",
                              "A:onAfterFrame"}));
}

TEST(LifecycleTest, StaleHandlesNeverResolveToANewcomer)
{
    World w;
    SceneNode& first = w.node("First");
    Recorder& r = w.recorder(first, "R");
    Handle<SceneNode> node(first);
    Handle<Recorder> script(r);
    // A handle to a derived type converts to one of its base, and must lose its target together
    // with the original.
    Handle<ScriptComponent> asBase(script);
    ASSERT_TRUE(node && script && asBase);
    EXPECT_EQ(asBase.get(), &r);

    w.engine.destroy(first);
    EXPECT_TRUE(node) << "destroy() takes effect at the end of the frame";
    w.frames(1);
    EXPECT_FALSE(node);
    EXPECT_FALSE(script);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(script.get(), nullptr);

    // New objects reuse the freed slots with a new generation.
    for (int i = 0; i < 8; ++i) w.recorder(w.node("New"), "N");
    // The old handles must stay empty although new objects of the same types now exist; matching
    // the slot alone would resolve them to a newcomer.
    EXPECT_FALSE(node);
    EXPECT_FALSE(script);
    EXPECT_FALSE(Handle<SceneNode>(nullptr));
}

// Contacts depend on the node being active and the component being alive, not on the component's
// enabled flag. Each condition is switched in turn and both queries are checked against it.
TEST(LifecycleTest, DisabledScriptStillTakesContacts)
{
    World w;
    SceneNode& n = w.node("N");
    Recorder& r = w.recorder(n, "R");
    r.setEnabled(false);
    EXPECT_FALSE(r.isActiveAndEnabled());
    EXPECT_TRUE(r.receivesContacts());
    n.setActive(false);
    EXPECT_FALSE(r.receivesContacts());
    n.setActive(true);
    r.setEnabled(true);
    EXPECT_TRUE(r.isActiveAndEnabled());
    EXPECT_TRUE(r.receivesContacts());
    w.engine.destroyImmediate(r);
    EXPECT_FALSE(r.receivesContacts()); // still in memory until the end of the frame
}

} // namespace
} // namespace wf::test
