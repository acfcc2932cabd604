// A running frame must not touch the heap once every list has grown to its working size.

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Recorder.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>


namespace wf::test {
namespace {

class Busy : public ScriptComponent {
public:
    int calls = 0;
    Busy* toggle = nullptr; ///< switched off and on every frame
    SceneNode* blink = nullptr; ///< deactivated and activated every frame

    static void describe(TypeBuilder<Busy>& t) { t.operation("Again", &Busy::Again); }
    // Schedules itself again on each call, so one first invokeLater keeps a delayed call pending
    // for the whole test.
    void Again()
    {
        ++calls;
        invokeLater("Again", 0.05f);
    }
    void onPhysicsStep() override { ++calls; }
    void onFrame() override
    {
        ++calls;
        if (toggle) {
            // Switching off and on takes the component off the frame lists and back on while a
            // list is being walked, which must work without new memory.
            toggle->setEnabled(false);
            toggle->setEnabled(true);
        }
        if (blink) {
            blink->setActive(false);
            blink->setActive(true);
        }
    }
    void onAfterFrame() override { ++calls; }
};

// Never finishes, so the sequence stays live through the measured frames. The awaiter is copied
// into the coroutine and reused on each turn; self is a reference and has to outlive the run.
TimedSequence loop(Busy& self, wait::Awaiter awaiter)
{
    for (;;) {
        ++self.calls;
        co_await awaiter;
    }
}

TEST(SteadyStateTest, FramesDoNotAllocateAfterWarmUp)
{
    // Without a working counter the zero below would prove nothing.
    ASSERT_TRUE(AllocationCounter::available());
    World w;
    w.engine.registry().add<Busy>("Busy");
    std::vector<Busy*> busy;
    // Makes 64 parents with one child each: parents sit at even indices, and each child right
    // after its parent.
    for (int i = 0; i < 64; ++i) {
        SceneNode& parent = w.node(std::to_string(i));
        busy.push_back(&parent.addComponent<Busy>());
        busy.push_back(&w.node("C", &parent).addComponent<Busy>());
    }
    for (std::size_t i = 0; i + 1 < busy.size(); i += 2) {
        Busy& b = *busy[i];
        b.startSequence(loop(b, wait::nextFrame()));
        b.startSequence(loop(b, wait::seconds(0.1f)));
        b.startSequence(loop(b, wait::realSeconds(0.25f)));
        b.invokeLater("Again", 0.0f);
        // Only parents act. Those at 0, 4, 8 toggle their child's component, those at 2, 6, 10 its
        // whole node.
        if (i % 4 == 0) b.toggle = busy[i + 1];
        else b.blink = &busy[i + 1]->node();
    }
    w.engine.time().setFixedDeltaTime(0.01f);
    // One second of warm-up lets the lists grow to their working size before counting begins.
    for (int i = 0; i < 60; ++i) w.engine.frame(World::kFrame);

    long calls = 0;
    // Subtracting the old totals here and adding the new ones later leaves just the calls of the
    // 300 measured frames.
    for (Busy* b : busy) calls -= b->calls;
    AllocationCounter::start();
    for (int i = 0; i < 300; ++i) w.engine.frame(World::kFrame);
    const long allocations = AllocationCounter::stop();
    for (Busy* b : busy) calls += b->calls;

    EXPECT_EQ(allocations, 0);
    // The bar is three calls per component and frame: 300 x 128 x 3 = 115200.
    EXPECT_GT(calls, 300 * 128 * 3) << "the frames did real work";
}

/// Shows a text after a wait, as a panel shows a failure reason.
class Panel : public ScriptComponent {
public:
    std::string shown = std::string(128, ' '); // the test's own copy: room made ahead
    int shows = 0;

    static void describe(TypeBuilder<Panel>& t) { t.operation("ShowLater", &Panel::ShowLater); }
    // The coroutine keeps only the view, not the characters, so the run itself has to hold the
    // text until the wait is over.
    TimedSequence ShowLater(std::string_view text)
    {
        co_await wait::seconds(0.05f);
        shown.assign(text); // still the run's own argument, whatever ran meanwhile
        ++shows;
    }
};

TEST(SteadyStateTest, NamedSequencesStartedMidRunAllocateNothingAndKeepTheirArguments)
{
    ASSERT_TRUE(AllocationCounter::available());
    World w;
    w.engine.registry().add<Panel>("Panel");
    std::vector<Panel*> panels;
    for (int i = 0; i < 8; ++i) panels.push_back(&w.node(std::to_string(i)).addComponent<Panel>());
    const std::string texts[] = {"Your Jet Ski Exploded ! Avoid Damage !", "You ran out of time ! Try Again ... ",
                                 "Avoid Explosive Barrels and every rider that comes near you on the way"};
    // The only warm-up: counting starts with the very first runs, so memory obtained on first use
    // would show.
    w.engine.frame(World::kFrame);

    long allocations = 0;
    int started = 0;
    for (int round = 0; round < 40; ++round) {
        // Every panel starts a run with a text of its own; half are stopped before they show.
        for (std::size_t i = 0; i < panels.size(); ++i) {
            // Built before counting starts, and gone at the end of this loop pass, long before the
            // panel reads its text. The text moves on by one each round: panel 0 gets 0, 1, 2, 0,
            // so a stale one would be noticed.
            const Value text{texts[(i + static_cast<std::size_t>(round)) % 3]};
            AllocationCounter::start();
            const bool ok = panels[i]->startSequence("ShowLater", text);
            // Stops odd panels during their wait, so a run's memory must also be reusable after an
            // early end.
            if (i % 2 == 1) panels[i]->stopSequence("ShowLater");
            allocations += AllocationCounter::stop();
            started += ok ? 1 : 0;
        }
        // Six frames have to cover the 0.05 s wait, or the check below would read the text of the
        // round before.
        for (int f = 0; f < 6; ++f) {
            AllocationCounter::start();
            w.engine.frame(World::kFrame);
            allocations += AllocationCounter::stop();
        }
        for (std::size_t i = 0; i < panels.size(); i += 2) {
            EXPECT_EQ(panels[i]->shown, texts[(i + static_cast<std::size_t>(round)) % 3]) << round;
        }
    }
    // Stopped runs count as started too: 40 rounds of 8 panels make 320.
    EXPECT_EQ(started, 40 * 8);
    EXPECT_EQ(panels[0]->shows, 40);
    EXPECT_EQ(panels[1]->shows, 0) << "a stopped run never shows";
    EXPECT_EQ(allocations, 0);
}

} // namespace
} // namespace wf::test
