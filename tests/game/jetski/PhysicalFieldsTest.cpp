// Scene fields with a physical meaning are checked at load: a number the physics cannot
// live with is refused with its file and JSON path instead of flying the jet ski to
// infinity or NaN.

#include "game/GameComponents.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsComponents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wf {
namespace {

namespace fs = std::filesystem;

// What one load left behind: ok is the loader's own verdict, and log holds the lines written after
// the sink was set, so a refusal can be looked up by its text.
struct Loaded {
    bool ok = false;
    std::vector<std::string> log;
};

// Loads a scene of one node with one component through the same file builder that the shipped
// scene uses. fields is pasted in unescaped, so it has to be a complete JSON object. The lone node
// and component make a field's path start with /nodes/0/components/0.
Loaded loadComponent(const std::string& type, const std::string& fields)
{
    // The process id keeps test processes that run at once out of each other's folder; calls
    // within one process reuse it one after another.
    const fs::path root = fs::temp_directory_path() / ("wf-fields-" + std::to_string(getpid()));
    fs::create_directories(root);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it.
    std::ofstream(root / "scene.json") << R"({"nodes": [{"name": "A", "components": [{"type": ")" << type
                                       << R"(", "fields": )" << fields << "}]}]}";
    Engine engine;
    registerPhysicsComponents(engine.registry());
    registerGameComponents(engine.registry());
    Loaded out;
    engine.log().setSink([&out](std::string_view line) { out.log.emplace_back(line); });
    engine.setSceneBuilder(1, "fields", sceneFileBuilder(engine, root, "scene.json"));
    out.ok = engine.loadSceneNow(1);
    fs::remove_all(root);
    return out;
}

TEST(PhysicalFields, NumbersThePhysicsCannotLiveWithAreRefusedWithTheirPath)
{
    struct Case {
        const char* type;
        const char* fields;
        const char* refusal; // empty: the load succeeds
    };
    const std::string at = "scene.json at /nodes/0/components/0/fields/";
    // 3e38 still fits a float, whose largest value is about 3.4e38, so the range has to stop it
    // and a test for infinity would not. One bad component is enough to refuse a whole vector, as
    // with the y of -1 in the box size.
    const Case cases[] = {
        {"RigidBody", R"({"mass": 1, "drag": 1, "angularDrag": 0.5})", ""},
        {"RigidBody", R"({"mass": 0})", "mass: 0 is outside 0.001 to 1e+06"},
        {"RigidBody", R"({"mass": -2})", "mass: -2 is outside 0.001 to 1e+06"},
        {"RigidBody", R"({"mass": 3e38})", "mass: 3e+38 is outside"},
        {"RigidBody", R"({"drag": -1})", "drag: -1 is outside 0 to 1000"},
        {"RigidBody", R"({"centerOfMass": [0, -1e9, 0]})", "centerOfMass: [0, -1e+09, 0] has a component outside"},
        {"RigidBody", R"({"velocity": [1e20, 0, 0]})", "velocity: [1e+20, 0, 0] has a component outside"},
        {"BoxCollider", R"({"size": [400, 1, 400]})", ""},
        {"BoxCollider", R"({"size": [1, -1, 1]})", "size: [1, -1, 1] has a component outside 0 to 100000"},
        {"SphereCollider", R"({"radius": 1e7})", "radius: 1e+07 is outside"},
        {"JetSkiController", R"({"thrust": 605, "topSpeed": 22, "turnRate": 2.2, "grip": 10})", ""},
        {"JetSkiController", R"({"thrust": 1e20})", "thrust: 1e+20 is outside 0 to 1e+06"},
        {"JetSkiController", R"({"thrust": 3e38})", "thrust: 3e+38 is outside 0 to 1e+06"},
        {"JetSkiController", R"({"thrust": -400})", "thrust: -400 is outside"},
        {"JetSkiController", R"({"topSpeed": 1e9})", "topSpeed: 1e+09 is outside"},
        {"JetSkiController", R"({"turnRate": 1000})", "turnRate: 1000 is outside 0 to 100"},
        {"FloatingObject", R"({"floatHeight": 0.25, "bounceDamp": 0.8})", ""},
        {"FloatingObject", R"({"bounceDamp": -5})", "bounceDamp: -5 is outside 0 to 1000"},
        {"FloatingObject", R"({"buoyancyCentreOffset": [0, 1e6, 0]})", "buoyancyCentreOffset: [0, 1e+06, 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        const Loaded loaded = loadComponent(c.type, c.fields);
        const std::string refusal = c.refusal;
        EXPECT_EQ(loaded.ok, refusal.empty()) << ::testing::PrintToString(loaded.log);
        // Some refusals end at "outside" and leave the limits open, so the text is matched as part
        // of a line.
        if (!refusal.empty()) {
            EXPECT_THAT(loaded.log, ::testing::Contains(::testing::HasSubstr(at + refusal)));
        }
    }
}

} // namespace
} // namespace wf
