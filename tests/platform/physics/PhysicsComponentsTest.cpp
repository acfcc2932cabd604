// Physics components configured from scene data through the registry, as level files do.

#include "PhysicsTestKit.h"

#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/registry/ComponentRegistry.h"

#include <glm/geometric.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace wf::test {
namespace {

// Turns scene JSON into live physics components through the registry and checks what comes out:
// values read back, faults for wrong fields, and log lines for unusable shapes. load() writes the
// text to the test's own folder, loads it once into a throwaway scene to get the loader's fault,
// then has the engine build scene 1 from the same file. on<T>() then finds components by node path
// in the active scene, so it is of use only after load() has returned "". The last test skips JSON
// and builds its nodes with the fixture's helpers.
class PhysicsComponentsTest : public PhysicsFixture {
public:
    PhysicsComponentsTest()
    {
        // Must come before any load(): the loader and the find() calls in the tests look types up
        // in this same registry.
        registerPhysicsComponents(engine.registry());
        // One folder per process and test: CTest runs the cases in parallel processes.
        dir_ = std::filesystem::temp_directory_path() /
               ("wf-physics-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    ~PhysicsComponentsTest() override { std::filesystem::remove_all(dir_); }

    /// Loads `json` as scene 1; returns the loader's fault, or "" when it loaded.
    std::string load(const std::string& json)
    {
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before the loader opens it.
        std::ofstream(dir_ / "scene.json") << json;
        SceneLoader loader(engine.registry(), dir_);
        // A local scene, gone when load() returns. A fault found here returns before the engine's
        // own scene is touched.
        Scene scene(engine, 1, "t");
        auto fault = loader.load(scene, "scene.json");
        if (fault) return fault->describe();
        engine.setSceneBuilder(1, "t", sceneFileBuilder(engine, dir_, "scene.json"));
        return engine.loadSceneNow(1) ? "" : "load refused";
    }

    // Throws instead of returning null, so a wrong path or absent component fails the test with
    // the path in the message rather than crashing on a null reference.
    template <class T>
    T& on(const char* path)
    {
        SceneNode* n = engine.activeScene().findPath(path);
        if (!n || !n->getComponent<T>()) throw std::runtime_error(std::string("missing on ") + path);
        return *n->getComponent<T>();
    }

private:
    std::filesystem::path dir_;
};

TEST_F(PhysicsComponentsTest, SceneDataConfiguresBodiesAndColliders)
{
    // Fatal on failure, because every on<T>() below needs the loaded nodes.
    ASSERT_EQ(load(R"({"nodes": [
        {"name": "Ski", "position": [0, 3, 0], "components": [
            {"type": "RigidBody", "fields": {"mass": 250, "drag": 0.5, "angularDrag": 0.1,
                "maxAngularVelocity": 6, "centerOfMass": [0, -0.3, 0], "constraints": 80,
                "isKinematic": false, "useGravity": true, "velocity": [0, 0, 4]}}],
         "children": [{"name": "Hull", "tag": "PlayerMesh", "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2.5, "direction": 2,
                "center": [0, 0.1, 0]}}]}]},
        {"name": "Water", "tag": "Water", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [100, 20, 100], "center": [0, -10, 0]}}]},
        {"name": "Buoy", "position": [30, 0, 0], "components": [
            {"type": "SphereCollider", "enabled": false, "fields": {"radius": 0.7}}]},
        {"name": "Ramp", "position": [0, 0, 40], "components": [
            {"type": "MeshCollider", "fields": {"convex": true,
                "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]],
                "triangles": [0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3]}}]}
    ]})"),
              "");

    RigidBody& body = on<RigidBody>("Ski");
    EXPECT_FLOAT_EQ(body.mass(), 250.0f);
    EXPECT_FLOAT_EQ(body.drag(), 0.5f);
    EXPECT_FLOAT_EQ(body.angularDrag(), 0.1f);
    EXPECT_FLOAT_EQ(body.maxAngularVelocity(), 6.0f);
    EXPECT_EQ(body.centerOfMass(), Vec3(0, -0.3f, 0));
    EXPECT_EQ(body.constraints(), 80);
    // Read before the first steps() call, while gravity and drag have not yet changed the loaded
    // velocity.
    EXPECT_EQ(body.velocity(), Vec3(0, 0, 4));
    auto& hull = on<CapsuleCollider>("Ski/Hull");
    EXPECT_FLOAT_EQ(hull.radius(), 0.4f);
    EXPECT_FLOAT_EQ(hull.height(), 2.5f);
    EXPECT_EQ(hull.direction(), 2);
    EXPECT_EQ(hull.center(), Vec3(0, 0.1f, 0));
    // Hull has no body of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(hull.attachedRigidBody(), &body);
    auto& water = on<BoxCollider>("Water");
    EXPECT_TRUE(water.isTrigger());
    EXPECT_EQ(water.size(), Vec3(100, 20, 100));
    EXPECT_FALSE(on<SphereCollider>("Buoy").enabled());
    // Counts indices, not triangles: four faces of three.
    EXPECT_EQ(on<MeshCollider>("Ramp").triangles().size(), 12u);

    // The registry prints fields back, base fields included, for the headless `get`.
    const ComponentType* boxType = engine.registry().find("BoxCollider");
    ASSERT_NE(boxType, nullptr);
    ASSERT_NE(boxType->findField("isTrigger"), nullptr);
    EXPECT_EQ(boxType->findField("size")->write(water), nlohmann::json::array({100.0, 20.0, 100.0}));
    EXPECT_EQ(engine.registry().find("Collider")->create, nullptr) << "the base is not a component of its own";

    // The loaded world runs: the ski falls into the water and its hull reports it.
    physics().setGravity({0, -9.81f, 0});
    // The script sits on the body's node while the collider is on the child, so this also covers
    // delivery to the body.
    ContactScript& ski = body.node().addComponent<ContactScript>();
    // 60 steps of 0.02 s make 1.2 s. The hull's underside starts at 3 + 0.1 - 0.4 = 2.7 m and the
    // water's top is at -10 + 20 / 2 = 0, a fall of roughly 0.8 s with drag.
    steps(60);
    EXPECT_EQ(ski.joined(), "trigger+ Water");
    EXPECT_GT(body.node().position().z, 1.0f);
}

TEST_F(PhysicsComponentsTest, WrongFieldValuesAreRefusedWithTheirPath)
{
    EXPECT_EQ(load(R"({"nodes": [{"name": "A", "components": [{"type": "BoxCollider", "fields": {"size": 2}}]}]})"),
              "scene.json at /nodes/0/components/0/fields/size: expected [x, y, z]");
    // Only the path is pinned here; the wording after it may change without breaking the test.
    EXPECT_NE(load(R"({"nodes": [{"name": "A", "components": [{"type": "RigidBody", "fields": {"mass": "heavy"}}]}]})")
                  .find("/nodes/0/components/0/fields/mass"),
              std::string::npos);
}

TEST_F(PhysicsComponentsTest, OutOfRangeDimensionsFallBackWithALogLine)
{
    SceneNode& n = node("Odd");
    BoxCollider& b = box(n, {0, 1, 1});
    auto& capsule = n.addComponent<CapsuleCollider>();
    capsule.setDirection(7);
    auto& mesh = n.addComponent<MeshCollider>();
    // Index 5 is past the single vertex, so the only triangle is unusable.
    mesh.setMesh({{0, 0, 0}}, {0, 0, 5});
    steps(1);
    auto logged = [&](const char* text) {
        for (const auto& line : logLines) {
            // Matches part of a line, so text around the message does not matter. logLines is read
            // at each call, so lines from later steps are found too.
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("BoxCollider on 'Odd' has a size below 1 mm; using 1 mm"));
    EXPECT_TRUE(logged("CapsuleCollider on 'Odd': direction 7 is not 0, 1 or 2; using 1 (y)"));
    EXPECT_TRUE(logged("MeshCollider on 'Odd' has no valid triangle; it takes part in nothing"));
    (void)b;

    // Triangles on a body fall back to the hull.
    SceneNode& crate = node("Crate", {5, 0, 0});
    crate.addComponent<MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
    // Added before the next step, so the mesh is already part of a body when the world first steps
    // with it.
    body(crate);
    steps(1);
    EXPECT_TRUE(logged("MeshCollider on 'Crate': triangles work only as a static solid; using the convex hull"));
}

} // namespace
} // namespace wf::test
