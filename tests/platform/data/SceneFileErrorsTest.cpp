/*
 * Writes small scene and prefab files into a temporary folder and checks that SceneLoader refuses
 * the faulty ones with the expected file, JSON path and message. Most faults sit in the table from
 * brokenFiles(), and a single test writes each row's files, loads scene.json and compares the
 * error with the row. The remaining tests cover the error's text form, the limit on the number of
 * nodes and the folder that prefab names start from. Each row or test begins with an empty folder,
 * because a leftover file could supply a prefab that ought to be missing.
 */
#include "platform/data/SceneLoader.h"

#include "DataTestComponents.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

namespace wf::datatest {
namespace {

// One row of the table: the files to write and the error that loading them must give. Rows are
// filled by position, so a new member anywhere but at the end shifts the values in every row.
struct BrokenFile {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; ///< name -> text; the scene is "scene.json"
    std::string file;                                         ///< where the fault is reported
    // Compared exactly. Empty when the fault concerns the file as a whole, such as a parse error
    // or a missing "nodes".
    std::string jsonPath;
    // Only a piece of the message, so the wording around it can change without touching the table.
    std::string messagePart;
};

/// A scene with one node `A` carrying a Probe with the given fields.
std::string probeScene(const std::string& fields)
{
    // The argument must be the text of a complete JSON object, as it is pasted in unquoted. The
    // Marker takes index 0, which puts the Probe at index 1, where kField points, and gives
    // references such as "A:Marker" a component of another type to name.
    return R"({"nodes": [{"name": "A", "components": [{"type": "Marker"}, {"type": "Probe", "fields": )" + fields +
           "}]}]}";
}

// Nests the given number of nodes, each the only child of the one before. For depth 2 the text is
// a node N holding a node N whose children array is empty.
std::string deepScene(int depth)
{
    std::string text = R"({"nodes": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

std::string repeated(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Path to the Probe's fields in a probeScene() file; it must change together with the order of the
// components there.
const std::string kField = "/nodes/0/components/1/fields";

// Rows are grouped by what they break: the file, nodes, components and fields, references,
// prefabs, events. As a rule the path points at the smallest faulty piece. A wrong element gives
// its index, as in "/numbers/1" for [1, 2.5]; an unknown key is named itself; a missing name or
// type gives the object that lacks it, as in "/nodes/0" for a node without a name.
std::vector<BrokenFile> brokenFiles()
{
    // A fault in a prefab's own text names the prefab's file, and the path starts over from that
    // file's root: the bad count in cp.json is at "/components/0/fields/count", although the
    // instance is at "/nodes/0/children/0" in the scene. An unknown field in an override is
    // reported in the scene, where the override is written. In the a > b > a row the fault is in
    // b.json, whose "prefab" entry closes the circle.
    const std::string scene = "scene.json";
    const std::string cpPrefab = R"({"name": "CP", "components": [{"type": "Probe"}]})";
    // In the range rows, 99999999999 is above 2147483647, the largest 32-bit int, 1e300 is above
    // the largest float, about 3.4e38, and mode 3 is one past Jump, the last of three names
    // counted from 0. The "too deep" row nests kMaxDepth + 3 nodes and expects the error at the
    // one with kMaxDepth ancestors, the first over the limit, not at the deepest. The 100000
    // brackets in "numbers" are refused at element 0, because an array is not an integer, whatever
    // lies further down.
    return {
        // The file itself.
        {"not JSON", {{scene, "{\n  \"nodes\": [\n    {\"name\": \"A\",}\n  ]\n}"}}, scene, "", "line 3"},
        {"empty file", {{scene, ""}}, scene, "", "parse error"},
        {"missing file", {}, scene, "", "cannot open"},
        {"top level not an object", {{scene, "[]"}}, scene, "", "is an object"},
        {"no nodes", {{scene, "{}"}}, scene, "", "missing \"nodes\""},
        {"nodes not an array", {{scene, R"({"nodes": {}})"}}, scene, "/nodes", "array of nodes"},
        {"unknown top-level key", {{scene, R"({"nodes": [], "extra": 1})"}}, scene, "/extra", "unknown key"},

        // Nodes.
        {"node without a name", {{scene, R"({"nodes": [{"tag": "x"}]})"}}, scene, "/nodes/0", "missing \"name\""},
        {"node not an object", {{scene, R"({"nodes": [3]})"}}, scene, "/nodes/0", "must be an object"},
        {"name with a slash", {{scene, R"({"nodes": [{"name": "A/B"}]})"}}, scene, "/nodes/0/name", "cannot contain"},
        {"name not a string", {{scene, R"({"nodes": [{"name": 3}]})"}}, scene, "/nodes/0/name", "expected a string"},
        {"unknown node key", {{scene, R"({"nodes": [{"name": "A", "positon": [0, 0, 0]}]})"}}, scene,
         "/nodes/0/positon", "unknown key \"positon\""},
        {"short position", {{scene, R"({"nodes": [{"name": "A", "position": [1, 2]}]})"}}, scene, "/nodes/0/position",
         "[x, y, z]"},
        {"position element", {{scene, R"({"nodes": [{"name": "A", "position": [1, "a", 3]}]})"}}, scene,
         "/nodes/0/position/1", "expected a number"},
        {"active not a bool", {{scene, R"({"nodes": [{"name": "A", "children": [{"name": "B", "active": 1}]}]})"}},
         scene, "/nodes/0/children/0/active", "boolean"},
        {"children not an array", {{scene, R"({"nodes": [{"name": "A", "children": {}}]})"}}, scene,
         "/nodes/0/children", "array of nodes"},
        {"too deep", {{scene, deepScene(SceneLoader::kMaxDepth + 3)}}, scene,
         "/nodes/0" + repeated("/children/0", SceneLoader::kMaxDepth), "deeper"},

        // Components and fields.
        {"components not an array", {{scene, R"({"nodes": [{"name": "A", "components": {}}]})"}}, scene,
         "/nodes/0/components", "array of components"},
        {"component without type", {{scene, R"({"nodes": [{"name": "A", "components": [{}]}]})"}}, scene,
         "/nodes/0/components/0", "missing \"type\""},
        {"unknown component type", {{scene, R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
         scene, "/nodes/0/components/0/type", "unknown component type \"Nope\""},
        {"unknown component key", {{scene, R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "on": 1}]}]})"}},
         scene, "/nodes/0/components/0/on", "unknown key"},
        {"unknown field", {{scene, probeScene(R"({"cout": 1})")}}, scene, kField + "/cout", "Probe has no field \"cout\""},
        {"wrong field type", {{scene, probeScene(R"({"count": "3"})")}}, scene, kField + "/count", "expected an integer"},
        {"integer out of range", {{scene, probeScene(R"({"count": 99999999999})")}}, scene, kField + "/count",
         "out of range"},
        {"float out of range", {{scene, probeScene(R"({"speed": 1e300})")}}, scene, kField + "/speed", "out of range"},
        {"vector element", {{scene, probeScene(R"({"numbers": [1, 2.5]})")}}, scene, kField + "/numbers/1",
         "expected an integer"},
        {"array length", {{scene, probeScene(R"({"pair": [1, 2, 3]})")}}, scene, kField + "/pair", "2 elements"},
        {"unknown enum name", {{scene, probeScene(R"({"mode": "Fly"})")}}, scene, kField + "/mode",
         "unknown name \"Fly\" (one of: Idle, Run, Jump)"},
        {"enum value out of range", {{scene, probeScene(R"({"mode": 3})")}}, scene, kField + "/mode", "0..2"},
        {"unnamed enum from a name", {{scene, probeScene(R"({"raw": "B"})")}}, scene, kField + "/raw",
         "expected an integer"},
        {"struct member type", {{scene, probeScene(R"({"levels": [{}, {"reward": "x"}]})")}}, scene,
         kField + "/levels/1/reward", "expected an integer"},
        {"deeply nested value", {{scene, probeScene(R"({"numbers": )" + repeated("[", 100000) + repeated("]", 100000) + "}")}},
         scene, kField + "/numbers/0", "expected an integer"},
        {"unknown struct member", {{scene, probeScene(R"({"level": {"rewrd": 1}})")}}, scene, kField + "/level/rewrd",
         "unknown member \"rewrd\" (known: reward, time, checkpoints)"},

        // References.
        {"unresolved node", {{scene, probeScene(R"({"target": "A/Nope"})")}}, scene, kField + "/target",
         "no node at \"A/Nope\""},
        {"unresolved in a list", {{scene, probeScene(R"({"route": ["A", "B"]})")}}, scene, kField + "/route/1",
         "no node at \"B\""},
        {"node reference with a component", {{scene, probeScene(R"({"target": "A:Probe"})")}}, scene,
         kField + "/target", "names no component"},
        {"node without the component",
         {{scene, R"({"nodes": [{"name": "M", "components": [{"type": "Marker"}]},
                               {"name": "A", "components": [{"type": "Probe", "fields": {"peer": "M"}}]}]})"}},
         scene, "/nodes/1/components/0/fields/peer", "\"M\" has no Probe component"},
        {"named component of another type", {{scene, probeScene(R"({"peer": "A:Marker"})")}}, scene, kField + "/peer",
         "the Marker on \"A\" is not a Probe"},
        {"unknown type in a reference", {{scene, probeScene(R"({"anything": "A:Nope"})")}}, scene,
         kField + "/anything", "unknown component type \"Nope\""},
        {"relative outside a prefab", {{scene, probeScene(R"({"target": "./A"})")}}, scene, kField + "/target",
         "only allowed inside a prefab"},
        {"reference not a string", {{scene, probeScene(R"({"target": 3})")}}, scene, kField + "/target",
         "node path"},

        // Prefabs.
        {"unknown prefab", {{scene, R"({"nodes": [{"prefab": "nothing"}]})"}}, scene, "/nodes/0/prefab",
         "unknown prefab \"nothing\""},
        {"prefab name escaping the folder", {{scene, R"({"nodes": [{"prefab": "../scene"}]})"}}, scene,
         "/nodes/0/prefab", "expected a prefab name"},
        {"prefab not JSON", {{scene, R"({"nodes": [{"prefab": "bad"}]})"}, {"prefabs/bad.json", R"({"name": )"}},
         "prefabs/bad.json", "", "parse error"},
        {"prefab root not an object", {{scene, R"({"nodes": [{"prefab": "arr"}]})"}, {"prefabs/arr.json", "[1]"}},
         "prefabs/arr.json", "", "must be an object"},
        {"prefab containing itself",
         {{scene, R"({"nodes": [{"prefab": "loop"}]})"}, {"prefabs/loop.json", R"({"name": "L", "children": [{"prefab": "loop"}]})"}},
         "prefabs/loop.json", "/children/0/prefab", "contains itself (loop > loop)"},
        {"prefabs based on each other",
         {{scene, R"({"nodes": [{"prefab": "a"}]})"}, {"prefabs/a.json", R"({"prefab": "b", "name": "A"})"},
          {"prefabs/b.json", R"({"prefab": "a", "name": "B"})"}},
         "prefabs/b.json", "/prefab", "contains itself (a > b > a)"},
        {"fault inside a prefab",
         {{scene, R"({"nodes": [{"name": "Level", "children": [{"prefab": "cp", "name": "CP1"}]}]})"},
          {"prefabs/cp.json", R"({"name": "CP", "components": [{"type": "Probe", "fields": {"count": true}}]})"}},
         "prefabs/cp.json", "/components/0/fields/count", "expected an integer"},
        {"unknown field in an override",
         {{scene, R"({"nodes": [{"prefab": "cp", "components": [{"type": "Probe", "fields": {"nope": 1}}]}]})"},
          {"prefabs/cp.json", cpPrefab}},
         scene, "/nodes/0/components/0/fields/nope", "Probe has no field"},
        {"unknown key on an instance",
         {{scene, R"({"nodes": [{"prefab": "cp", "overrides": {}}]})"}, {"prefabs/cp.json", cpPrefab}}, scene,
         "/nodes/0/overrides", "unknown key"},
        {"nameless prefab and instance",
         {{scene, R"({"nodes": [{"prefab": "anon"}]})"}, {"prefabs/anon.json", R"({"tag": "x"})"}}, scene, "/nodes/0",
         "neither the instance nor its prefab"},
        {"relative reference missing in the prefab",
         {{scene, R"({"nodes": [{"prefab": "rel", "name": "R1"}]})"},
          {"prefabs/rel.json", R"({"name": "R", "components": [{"type": "Probe", "fields": {"target": "./Missing"}}]})"}},
         "prefabs/rel.json", "/components/0/fields/target", "no node \"./Missing\" under the prefab instance R1"},

        // Scene events.
        {"event not an array", {{scene, probeScene(R"({"onClick": {}})")}}, scene, kField + "/onClick", "array of calls"},
        {"event without operation", {{scene, probeScene(R"({"onClick": [{"target": "A"}]})")}}, scene,
         kField + "/onClick/0", "missing \"operation\""},
        {"event unknown key", {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Ping", "arg": 1}]})")}},
         scene, kField + "/onClick/0/arg", "unknown key \"arg\""},
        {"event unknown target", {{scene, probeScene(R"({"onClick": [{"target": "B", "operation": "Ping"}]})")}}, scene,
         kField + "/onClick/0/target", "no node at \"B\""},
        {"event unknown operation",
         {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Ping"}, {"target": "A", "operation": "Pong"}]})")}},
         scene, kField + "/onClick/1/operation", "no component on \"A\" has an operation \"Pong\""},
        {"event argument that cannot convert",
         {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Add", "argument": "five"}]})")}}, scene,
         kField + "/onClick/0/argument", "Add takes an int argument"},
        {"event missing argument", {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Add"}]})")}}, scene,
         kField + "/onClick/0/operation", "Add takes an int argument"},
        {"event argument to an operation without one",
         {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Ping", "argument": 1}]})")}}, scene,
         kField + "/onClick/0/argument", "Ping takes no argument"},
        {"event argument not a scalar",
         {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Add", "argument": [1]}]})")}}, scene,
         kField + "/onClick/0/argument", "expected null, a number"},
        {"event unknown component type",
         {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Ping", "component": "Nope"}]})")}}, scene,
         kField + "/onClick/0/component", "unknown component type \"Nope\""},
        {"event component not on the node",
         {{scene, R"({"nodes": [{"name": "M", "components": [{"type": "Marker"}]},
                               {"name": "A", "components": [{"type": "Probe", "fields": {"onClick": [
                                  {"target": "M", "operation": "Ping", "component": "Probe"}]}}]}]})"}},
         scene, "/nodes/1/components/0/fields/onClick/0/component", "\"M\" has no Probe component"},
        {"event operation not on the named component",
         {{scene, probeScene(R"({"onClick": [{"target": "A", "operation": "Hit", "component": "Probe"}]})")}}, scene,
         kField + "/onClick/0/operation", "Probe has no operation \"Hit\""},
        {"event target with a component", {{scene, probeScene(R"({"onClick": [{"target": "A:Probe", "operation": "Ping"}]})")}},
         scene, kField + "/onClick/0/target", "name the component with \"component\""},
    };
}

class SceneFileErrorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerDataTestTypes(engine.registry());
        // The folder carries the test's name, so tests of this fixture running at the same time in
        // separate processes do not delete each other's files.
        root = std::filesystem::path(::testing::TempDir()) /
               ("wf-scene-errors-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; a folder that does not exist is no
        // error for remove_all.
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Creates the folders that the name contains, so "prefabs/props/barrel.json" needs no
    // preparation. An existing file is replaced.
    void write(const std::string& name, const std::string& text)
    {
        const auto path = root / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps "\n" unchanged on platforms that would translate it. The temporary
        // stream closes at the end of the statement, so the file is complete before a loader opens
        // it.
        std::ofstream(path, std::ios::binary) << text;
    }

    Engine engine;
    std::filesystem::path root;
};

TEST_F(SceneFileErrorsTest, EachBrokenFileIsRefusedWithItsFileAndJsonPath)
{
    for (const BrokenFile& c : brokenFiles()) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root);
        // The "missing file" row writes nothing, so without this line it would meet a missing
        // folder instead of an empty one.
        std::filesystem::create_directories(root);
        for (const auto& [name, text] : c.files) write(name, text);

        Scene scene(engine, 1, "t");
        SceneLoader loader(engine.registry(), root);
        const auto error = loader.load(scene, "scene.json");
        // Guards the dereferences below. It is fatal, so the first file that loads without an
        // error ends the test and the later rows do not run.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, c.file);
        EXPECT_EQ(error->jsonPath, c.jsonPath);
        EXPECT_NE(error->message.find(c.messagePart), std::string::npos) << error->message;
        EXPECT_FALSE(scene.isLive());
    }
}

TEST_F(SceneFileErrorsTest, DescribeNamesFilePathAndFault)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((SceneFileError{"a.json", "/nodes/0/name", "expected a string"}.describe()),
              "a.json at /nodes/0/name: expected a string");
    // With an empty path the " at " goes too, not just the path.
    EXPECT_EQ((SceneFileError{"a.json", "", "parse error"}.describe()), "a.json: parse error");
}

TEST_F(SceneFileErrorsTest, PrefabsThatMultiplyStopAtTheNodeLimit)
{
    // Eight levels of ten children each would make 10^8 nodes; a low limit keeps the test quick.
    std::filesystem::create_directories(root);
    write("scene.json", R"({"nodes": [{"prefab": "p0"}]})");
    // Writes p0 to p7, each with ten instances of the next prefab: p0 holds ten p1, and so on down
    // to p8, which is written separately as the leaf. No prefab contains itself, so the check for
    // circles does not apply and only the node count can stop the load.
    for (int level = 0; level < 8; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i) children += std::string(i ? ", " : "") + R"({"prefab": "p)" + std::to_string(level + 1) + "\"}";
        write("prefabs/p" + std::to_string(level) + ".json", R"({"name": "N", "children": [)" + children + "]}");
    }
    write("prefabs/p8.json", R"({"name": "Leaf"})");

    Scene scene(engine, 1, "t");
    SceneLoader loader(engine.registry(), root);
    // Has to be set before load(). The full tree would have 1 + 10 + ... + 10^8 = 111111111 nodes,
    // so 2000 is passed early in building it.
    loader.setMaxNodes(2000);
    const auto error = loader.load(scene, "scene.json");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "more than 2000 nodes");
}

TEST_F(SceneFileErrorsTest, PrefabsResolveAgainstTheDataRootAndPlainNamesAreFine)
{
    std::filesystem::create_directories(root);
    // The scene lies in scenes/ and the prefab in prefabs/ beside it: the prefab name is looked up
    // from the loader's root, not from the scene's folder. The slash in "props/barrel" is allowed,
    // unlike the ".." refused in the table.
    write("scenes/level.json", R"({"nodes": [{"prefab": "props/barrel", "name": "Barrel_1"}]})");
    write("prefabs/props/barrel.json", R"({"name": "Barrel", "tag": "Explosion"})");
    Scene scene(engine, 1, "t");
    SceneLoader loader(engine.registry(), root);
    const auto error = loader.load(scene, "scenes/level.json");
    // describe() runs only when the assertion fails, which is exactly when there is an error to
    // describe.
    ASSERT_FALSE(error.has_value()) << error->describe();
    ASSERT_NE(scene.findPath("Barrel_1"), nullptr);
    EXPECT_EQ(scene.findPath("Barrel_1")->tag(), "Explosion");
}

} // namespace
} // namespace wf::datatest
