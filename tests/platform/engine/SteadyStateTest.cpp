// A running frame must not touch the heap once every list has grown to its working size.

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Recorder.h"
#include "platform/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>


namespace wf::test {
namespace {

class Busy : public ScriptComponent {
public:
    int calls = 0;
    Busy* toggle = nullptr; ///< switched off and on every frame
    SceneNode* blink = nullptr; ///< deactivated and activated every frame

    static void describe(TypeBuilder<Busy>& t) { t.operation("Again", &Busy::Again); }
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

TimedSequence loop(Busy& self, wait::Awaiter awaiter)
{
    for (;;) {
        ++self.calls;
        co_await awaiter;
    }
}

TEST(SteadyStateTest, FramesDoNotAllocateAfterWarmUp)
{
    ASSERT_TRUE(AllocationCounter::available());
    World w;
    w.engine.registry().add<Busy>("Busy");
    std::vector<Busy*> busy;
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
        if (i % 4 == 0) b.toggle = busy[i + 1];
        else b.blink = &busy[i + 1]->node();
    }
    w.engine.time().setFixedDeltaTime(0.01f);
    for (int i = 0; i < 60; ++i) w.engine.frame(World::kFrame);

    long calls = 0;
    for (Busy* b : busy) calls -= b->calls;
    AllocationCounter::start();
    for (int i = 0; i < 300; ++i) w.engine.frame(World::kFrame);
    const long allocations = AllocationCounter::stop();
    for (Busy* b : busy) calls += b->calls;

    EXPECT_EQ(allocations, 0);
    EXPECT_GT(calls, 300 * 128 * 3) << "the frames did real work";
}

} // namespace
} // namespace wf::test
