// The engine core with no module composed in: it knows no component type of its own, and a
// scene of plain nodes and the game's own scripts still loads, runs every stage of its frames
// and reloads.

#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/scene/SceneNode.h"
#include "platform/sequence/TimedSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

/// Writes what reached it to a log shared by the test.
class Beat : public ScriptComponent {
public:
    // Static because the scene loader creates the scripts, which leaves the test no moment to hand
    // each one a log. Null means that nothing is recorded.
    static inline std::vector<std::string>* log = nullptr;

    std::string label;
    float tickAfter = 0.0f;

    // These names are the link to the outside: the scene file fills the fields by name, and
    // invokeLater and startSequence find the operations by name.
    static void describe(TypeBuilder<Beat>& t)
    {
        t.field("label", &Beat::label).field("tickAfter", &Beat::tickAfter).operation("Tick", &Beat::Tick).operation(
            "Pulse", &Beat::Pulse);
    }

    void onStart() override
    {
        write("start");
        // A script without a delay writes only its start and destroy lines.
        if (tickAfter > 0.0f) {
            invokeLater("Tick", tickAfter);
            startSequence("Pulse");
        }
    }
    void onPhysicsStep() override { ++physicsSteps; }
    void onFrame() override { ++frames; }
    void onDestroy() override { write("destroy"); }

    void Tick() { write("tick"); }
    TimedSequence Pulse()
    {
        // The expected log has the pulse before the tick, so a tickAfter shorter than this wait
        // would swap the two lines.
        co_await wait::seconds(0.25f);
        write("pulse");
    }

    int physicsSteps = 0;
    int frames = 0;

private:
    void write(const std::string& what)
    {
        if (log) log->push_back(label + ":" + what);
    }
};

class CoreOnlyTest : public ::testing::Test {
protected:
    CoreOnlyTest()
    {
        Beat::log = &beats;
        engine.log().setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Runs before the members are destroyed, so scripts that end with the engine no longer write
    // to the log.
    ~CoreOnlyTest() override { Beat::log = nullptr; }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.frame(1.0f / 60);
    }
    // Looks for a part of a line, so tests need not know what else the engine puts on it.
    [[nodiscard]] bool logged(std::string_view text) const
    {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> beats;
    std::vector<std::string> lines;
    // Declared last and therefore destroyed first: the sink set in the constructor writes to
    // lines, which must still exist while the engine shuts down.
    Engine engine{EngineOptions{.headless = true}};
};

TEST_F(CoreOnlyTest, TheCoreRegistersNoComponentTypeOfItsOwn)
{
    EXPECT_TRUE(engine.registry().types().empty());
    for (const char* moduleType : {"RigidBody", "MeshRenderer", "Camera", "UIRect", "SoundSource", "ParticleSpray"}) {
        EXPECT_EQ(engine.registry().find(moduleType), nullptr) << moduleType;
    }
}

TEST_F(CoreOnlyTest, ASceneOfItsOwnScriptsLoadsRunsEveryStageAndReloads)
{
    // The loader looks types up in the registry, so this has to come before the load.
    engine.registry().add<Beat>("Beat");
    engine.setSceneBuilder(3, "core", sceneFileBuilder(engine, WF_TEST_FIXTURES "/scenes", "core_only.json"));
    ASSERT_TRUE(engine.loadSceneNow(3));

    const SceneNode* gate = engine.findPath("Track/Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_FLOAT_EQ(gate->position().y, 1.0f) << "the parent's placement reaches the child";
    frames(60);

    const Beat* beat = gate->getComponent<Beat>();
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->frames, 60);
    EXPECT_EQ(beat->physicsSteps, 50) << "one second of 0.02 s fixed steps";
    EXPECT_EQ(beats, (std::vector<std::string>{"gate:start", "gate:pulse", "gate:tick"}))
        << "the inactive node's script never started; the sequence and the delayed call ran by name";

    beats.clear();
    engine.loadScene(3);
    // The new copy lives for a single frame of 1/60 s, too short for its 0.25 s pulse, so only its
    // start line appears.
    frames(2);
    EXPECT_EQ(beats, (std::vector<std::string>{"gate:destroy", "gate:start"}))
        << "the reload ends the old copy at the end of a frame and starts the new one in the next";
}

TEST_F(CoreOnlyTest, ASceneNamingAModuleTypeIsRefusedWithItsPath)
{
    engine.registry().add<Beat>("Beat");
    engine.setSceneBuilder(4, "module", sceneFileBuilder(engine, WF_TEST_FIXTURES "/scenes", "core_with_module.json"));
    EXPECT_FALSE(engine.loadSceneNow(4));
    // The path counts from zero: the second component of the first node. The whole load is
    // refused, not just that component.
    EXPECT_TRUE(logged("core_with_module.json at /nodes/0/components/1/type: unknown component type \"SphereCollider\""));
}

} // namespace
} // namespace wf
