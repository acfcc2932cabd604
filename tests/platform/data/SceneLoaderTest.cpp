/*
 * Loads fixture scenes through the engine and checks what the loader built: the node hierarchy,
 * field values, references and merged prefabs, and what remains after a refused file. A scene
 * builder is registered under index 1 and run by loadSceneNow(1); probes then record their
 * creation and start in the shared journal, and the engine's log lines are kept for failure
 * messages. The journal is emptied before each test rather than after the load, so creation
 * entries stay visible to the test that checks their order.
 */
#include "platform/data/SceneLoader.h"

#include "DataTestComponents.h"
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace wf::datatest {
namespace {

// Compares each axis within 0.0001, because rotation and scaling leave rounding errors that an
// exact comparison would trip over.
void expectNear(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal().clear();
        registerDataTestTypes(engine.registry());
        engine.log().setSink([this](std::string_view line) { logLines.emplace_back(line); });
    }

    /// Loads a fixture as build index 1 through the engine, as the game does.
    Scene& load(const char* file)
    {
        engine.setSceneBuilder(1, "t", sceneFileBuilder(engine, kSceneFixtures, file));
        // EXPECT rather than ASSERT, because ASSERT_TRUE needs a function returning void and this
        // one returns a reference. After a failed load the test goes on, and node() throws if the
        // path is not in the scene that is active.
        EXPECT_TRUE(engine.loadSceneNow(1)) << (logLines.empty() ? "" : logLines.back());
        return engine.activeScene();
    }

    SceneNode& node(std::string_view path)
    {
        SceneNode* n = engine.activeScene().findPath(path);
        if (!n) throw std::runtime_error("no node " + std::string(path));
        return *n;
    }

    // Throws with the path when the component is absent, so the failure names it instead of the
    // test following a null pointer.
    template <class T>
    T& component(std::string_view path)
    {
        T* c = node(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + std::string(path));
        return *c;
    }

    std::vector<std::string> logLines; // before engine: the engine logs while it shuts down
    Engine engine;
};

TEST_F(SceneLoaderTest, ReadsHierarchyTransformsAndEveryFieldKind)
{
    Scene& scene = load("basic.json");
    ASSERT_EQ(scene.rootCount(), 2u);

    SceneNode& world = node("World");
    EXPECT_EQ(world.tag(), "Track");
    EXPECT_EQ(world.childCount(), 2u);
    expectNear(world.localPosition(), {1, 2, 3});
    expectNear(world.localEulerAngles(), {0, 90, 0});
    expectNear(world.localScale(), {2, 2, 2});

    SceneNode& child = node("World/Child");
    EXPECT_FALSE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(world.activeInHierarchy());
    EXPECT_EQ(node("World/Holder").tag(), "Untagged");
    // (0, 0, 1) scaled by 2, turned 90 degrees right, moved by (1, 2, 3).
    expectNear(child.position(), {3, 2, 3});
    EXPECT_EQ(component<Marker>("World/Child").id, 7);

    const Probe& p = component<Probe>("World/Holder");
    EXPECT_FALSE(p.enabled());
    EXPECT_EQ(p.count, 42);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.label, "hi");
    expectNear(p.offset, {1, -2, 0.5f});
    // Compares rotations by the angle between them, since q and -q stand for the same rotation
    // although their members differ.
    EXPECT_LT(angleBetween(p.turn, eulerToQuat({30, 45, 10})), 0.01f);
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p.pair, (std::array<float, 2>{0.5f, 1.5f}));
    EXPECT_EQ(p.mode, Mode::Jump);
    EXPECT_EQ(p.raw, Raw::B);

    EXPECT_EQ(p.target.get(), &child);
    // A reference may cross from one root to another: Other is not under World.
    EXPECT_EQ(p.peer.get(), &component<Probe>("Other"));
    EXPECT_EQ(p.anything.get(), &component<Marker>("World/Child"));
    ASSERT_EQ(p.route.size(), 3u);
    EXPECT_EQ(p.route[0].get(), &world);
    EXPECT_EQ(p.route[1].get(), &node("Other"));
    // An empty entry keeps its place in the list; it is not dropped.
    EXPECT_FALSE(p.route[2]);

    EXPECT_EQ(p.level.reward, 500);
    EXPECT_FLOAT_EQ(p.level.time, 60.5f);
    ASSERT_EQ(p.level.checkpoints.size(), 1u);
    EXPECT_EQ(p.level.checkpoints[0].get(), &child);
    ASSERT_EQ(p.levels.size(), 2u);
    EXPECT_EQ(p.levels[0].reward, 1);
    EXPECT_FLOAT_EQ(p.levels[0].time, 0.0f); // absent member keeps its default
    EXPECT_EQ(p.levels[1].reward, 2);
    EXPECT_FLOAT_EQ(p.levels[1].time, 3.0f);

    const Probe& other = component<Probe>("Other");
    EXPECT_EQ(other.mode, Mode::Run); // from its integer
    EXPECT_FALSE(other.target);
    EXPECT_FALSE(other.peer);
}

TEST_F(SceneLoaderTest, FieldsWriteBackForGet)
{
    load("basic.json");
    const Probe& p = component<Probe>("World/Holder");
    const ComponentType& type = *p.type();
    auto written = [&](const char* field) { return type.findField(field)->write(p); };

    EXPECT_EQ(written("mode"), "Jump");
    // An enum registered without names is written as its integer, while mode above gives its name.
    EXPECT_EQ(written("raw"), 5);
    EXPECT_EQ(written("target"), "World/Child");
    // A component reference is written as path, colon and type; a node reference is the path
    // alone.
    EXPECT_EQ(written("peer"), "Other:Probe");
    EXPECT_EQ(written("anything"), "World/Child:Marker");
    EXPECT_EQ(written("route"), nlohmann::json::parse(R"(["World", "Other", null])"));
    EXPECT_EQ(written("level"), nlohmann::json::parse(R"({"reward": 500, "time": 60.5, "checkpoints": ["World/Child"]})"));
    const auto turn = written("turn");
    ASSERT_TRUE(turn.is_array());
    // The rotation is held as a quaternion and written as Euler angles in degrees, so 30, 45 and
    // 10 come back only to within rounding.
    EXPECT_NEAR(turn[0].get<float>(), 30.0f, 0.01f);
    EXPECT_NEAR(turn[1].get<float>(), 45.0f, 0.01f);
    EXPECT_NEAR(turn[2].get<float>(), 10.0f, 0.01f);

    // A reference whose target is gone prints as null.
    engine.destroyImmediate(node("World/Child"));
    // The probe p can still be read here: its node Holder is a sibling of the destroyed Child, not
    // below it.
    EXPECT_EQ(written("target"), nullptr);
}

TEST_F(SceneLoaderTest, EveryCreationRunsAtGoLiveBeforeAnyFirstRun)
{
    // Starts at a value other than 0, so that reading 0 afterwards proves the builder ran and saw
    // an empty journal.
    std::size_t journalDuringBuild = 99;
    SceneLoader loader(engine.registry(), kSceneFixtures);
    // The lambda captures the loader and the counter by reference, so both must outlive
    // loadSceneNow(1). Its result tells the engine whether the scene was built.
    engine.setSceneBuilder(1, "t", [&](Scene& scene) {
        const auto error = loader.load(scene, "basic.json");
        journalDuringBuild = journal().size();
        EXPECT_FALSE(scene.isLive());
        return !error;
    });
    ASSERT_TRUE(engine.loadSceneNow(1));
    EXPECT_EQ(journalDuringBuild, 0u);
    engine.frame(1.0f / 60);

    // The disabled Holder probe is created but never started; Child's node is inactive.
    const std::vector<std::string> expected{"create:hi", "create:", "start:"};
    // "create:hi" is Holder's probe, whose label is "hi"; the other two entries come from the
    // probe on Other. Both creations stand before the only start.
    EXPECT_EQ(journal(), expected);
}

TEST_F(SceneLoaderTest, PrefabInstancesMergeOverridesAndResolveRelativeReferences)
{
    load("prefabs.json");
    EXPECT_FALSE(node("Level1").activeSelf());

    // Plain instance: the prefab as written, placed and renamed.
    SceneNode& cp1 = node("Level1/CheckPoint_1");
    EXPECT_EQ(cp1.tag(), "Track");
    expectNear(cp1.localPosition(), {0, 0, 10});
    const Probe& p1 = component<Probe>("Level1/CheckPoint_1");
    EXPECT_EQ(p1.label, "prefab");
    EXPECT_TRUE(p1.enabled());
    EXPECT_EQ(p1.target.get(), &node("Level1/CheckPoint_1/Arrow"));
    ASSERT_EQ(p1.route.size(), 2u);
    EXPECT_EQ(p1.route[0].get(), &cp1);
    EXPECT_EQ(p1.route[1].get(), &node("Level1/CheckPoint_1/Arrow"));
    expectNear(node("Level1/CheckPoint_1/Arrow").localPosition(), {0, 2, 0});

    // Overridden instance: tag, enabled flag and two fields; the rest from the prefab.
    SceneNode& cp2 = node("Level1/CheckPoint_2");
    EXPECT_EQ(cp2.tag(), "Ramp");
    // One component, not two: the override was merged into the prefab's Probe.
    ASSERT_EQ(cp2.componentCount(), 1u);
    const Probe& p2 = component<Probe>("Level1/CheckPoint_2");
    EXPECT_FALSE(p2.enabled());
    EXPECT_EQ(p2.label, "second");
    EXPECT_EQ(p2.count, 1);
    EXPECT_EQ(p2.target.get(), &node("Level1/CheckPoint_1/Arrow"));
    // The target was overridden and points into CheckPoint_1, but the route is inherited, so its
    // relative reference resolves within this instance.
    EXPECT_EQ(p2.route[1].get(), &node("Level1/CheckPoint_2/Arrow"));
    ASSERT_EQ(cp2.childCount(), 2u);
    EXPECT_EQ(cp2.child(0)->name(), "Arrow");
    EXPECT_EQ(cp2.child(1)->name(), "Extra");

    // A prefab inside a prefab: "./" in gate.json is the gate's root.
    const Probe& gate = component<Probe>("Level1/Gate_A");
    EXPECT_EQ(gate.target.get(), &node("Level1/Gate_A/Left/Arrow"));
    SceneNode& right = node("Level1/Gate_A/Right");
    EXPECT_FALSE(right.activeSelf());
    ASSERT_EQ(right.componentCount(), 2u); // the prefab's Probe plus the added Marker
    const Probe& rp = component<Probe>("Level1/Gate_A/Right");
    EXPECT_EQ(rp.count, 2);
    EXPECT_EQ(rp.label, "prefab");
    EXPECT_EQ(rp.peer.get(), &component<Probe>("Level1/Gate_A/Left"));
    EXPECT_EQ(rp.target.get(), &node("Level1/Gate_A/Right/Arrow"));
    EXPECT_EQ(component<Marker>("Level1/Gate_A/Right").id, 5);
    // Right has a count of 2 and Left still has 1, so an override on one instance does not reach
    // the other.
    EXPECT_EQ(component<Probe>("Level1/Gate_A/Left").count, 1);

    // A prefab whose root is itself an instance: its name, scale and fields win over the base.
    SceneNode& big = node("Level1/BigCheckPoint");
    expectNear(big.localScale(), {3, 3, 3});
    const Probe& bp = component<Probe>("Level1/BigCheckPoint");
    EXPECT_EQ(bp.count, 3);
    EXPECT_EQ(bp.label, "prefab");
    ASSERT_EQ(bp.route.size(), 1u);
    EXPECT_EQ(bp.route[0].get(), &node("Level1/BigCheckPoint/Arrow"));
}

TEST_F(SceneLoaderTest, BrokenFileKeepsTheCurrentSceneAndLogsTheFault)
{
    load("basic.json");
    // Comparing this pointer later shows that the same node survived, not an equal one built
    // again.
    const auto before = engine.activeScene().findPath("World");
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "wf-scene-keep";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "broken.json") << R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    }
    engine.setSceneBuilder(1, "t", sceneFileBuilder(engine, dir, "broken.json"));
    // Drops the lines of the first load, so that front() below is the refusal itself.
    logLines.clear();
    EXPECT_FALSE(engine.loadSceneNow(1));
    EXPECT_EQ(engine.activeScene().findPath("World"), before);
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.front(),
              "Scene file refused: broken.json at /nodes/0/components/0/type: unknown component type \"Nope\"");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace wf::datatest
