// A running frame must not touch the heap once every list has grown to its working size.

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

long gAllocations = 0;
bool gCounting = false;

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns operator new; it lets us listen to every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void onMalloc(const volatile void*, std::size_t)
{
    if (gCounting) ++gAllocations;
}
void onFree(const volatile void*) {}
const bool gHooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
} // namespace
#else
namespace {
const bool gHooked = true;
} // namespace
void* operator new(std::size_t size)
{
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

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
    ASSERT_TRUE(gHooked);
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
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 300; ++i) w.engine.frame(World::kFrame);
    gCounting = false;
    for (Busy* b : busy) calls += b->calls;

    EXPECT_EQ(gAllocations, 0);
    EXPECT_GT(calls, 300 * 128 * 3) << "the frames did real work";
}

} // namespace
} // namespace wf::test
