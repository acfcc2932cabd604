/*
 * Checks how the nodes and components of a scene turn into a list of things to draw, and how
 * material and sky names resolve. The scene cases build nodes by hand or load them from a fixture
 * file, gather the contents, then compare shape, kind, matrix and colour with values worked out by
 * hand. Items are picked by index, so the cases also rely on the order in which they come out: the
 * order the nodes were created in. An ASSERT on the count comes before any indexing, so a wrong
 * count ends the case instead of reading past the end.
 */
#include "platform/effects/MaterialRef.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/SkySettings.h"
#include "platform/effects/TintedSprite.h"
#include "platform/data/SceneLoader.h"
#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Materials.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SceneContents.h"
#include "platform/render/Scenery.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace wf {
namespace {

// Built from the source root given at compile time, so the fixtures are found whatever directory
// the tests run in.
const std::filesystem::path kFixtures = std::filesystem::path(WF_TEST_SOURCE_ROOT) / "platform/render/fixtures";

// glm stores matrices by column, so index 3 is the fourth column, which holds the translation.
Vec3 translation(const glm::mat4& m) { return Vec3(m[3]); }
// A rotation keeps lengths, so the lengths of the first three columns give the scale along each
// axis however the model is turned. The sign is lost: a mirrored axis gives the same length.
Vec3 axisLengths(const glm::mat4& m)
{
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}
// Compares each component within an absolute tolerance, because rotations by 90 or 180 degrees
// leave small rounding errors. EXPECT rather than ASSERT reports all the axes that are off.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// googletest builds a new fixture for each TEST_F, so every case starts with its own engine and no
// nodes left from another.
class SceneContentsTest : public ::testing::Test {
protected:
    SceneContentsTest()
    {
        // Scene data mixes what is drawn with colliders and effects, as the game's scenes do.
        registerPhysicsComponents(engine.registry());
        registerPresentationComponents(engine.registry());
        registerRenderComponents(engine.registry());
    }
    SceneNode& node(std::string name, SceneNode* parent = nullptr) { return engine.activeScene().createNode(std::move(name), parent); }
    // Works out the contents afresh at each call, so a case can change a node and gather again to
    // see the effect.
    SceneContents gather() { return gatherScene(engine); }

    Engine engine;
};

TEST_F(SceneContentsTest, RendererPlacesItsModelInTheNodeFrame)
{
    SceneNode& parent = node("Parent");
    // The scale of 2 reaches the child's model but not its position: setPosition takes world
    // coordinates, so x and z are still 10 and 5 below.
    parent.setLocalScale({2, 2, 2});
    SceneNode& n = node("Ramp", &parent);
    n.setPosition({10, 0, 5});
    n.setLocalEulerAngles({0, 90, 0});
    auto& r = n.addComponent<MeshRenderer>();
    r.setShape("Ramp");
    // In the node's own frame: 1 up becomes 2 up in the world under the parent's scale of 2.
    r.setCenter({0, 1, 0});
    r.setSize({1, 1, 3});
    r.setColor({0.5f, 1, 1, 1});

    const SceneContents c = gather();
    ASSERT_EQ(c.items.size(), 1u);
    const DrawItem& item = c.items[0];
    EXPECT_EQ(item.kind, DrawKind::Model);
    EXPECT_EQ(item.shape, "Ramp");
    // The centre offset is scaled by the inherited scale too.
    expectNear(translation(item.model), {10, 2, 5});
    // Size {1, 1, 3} times the inherited scale 2 gives {2, 2, 6}.
    expectNear(axisLengths(item.model), {2, 2, 6});
    // The node's heading turns the model: its forward axis now points along +x.
    expectNear(glm::normalize(Vec3(item.model[2])), {1, 0, 0});
    EXPECT_FLOAT_EQ(item.color.r, 0.5f);
    EXPECT_FALSE(item.fromCollider);
}

// Runs through shape and material pairs, one node at a time. Models are expected white, so that
// their own paint shows, while a primitive takes the base colour of its material, or the neutral
// one when it names none.
TEST_F(SceneContentsTest, MaterialsFinishModelsAndPaintPrimitives)
{
    struct Case {
        const char* shape;
        const char* material;
        bool painted;       ///< keeps its own paint (models) rather than the material's colour
        bool knownMaterial;
    };
    const Case cases[] = {
        {"Barrel", "BarrelRed", true, true},
        {"Box", "RampWood", false, true},
        {"Box", "", false, false},
        {"Rock", "NoSuchFinish", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.shape) + " / " + k.material);
        SceneNode& n = node("Thing");
        n.addComponent<MeshRenderer>().setShape(k.shape);
        // Tests the first character: an empty name adds no MaterialRef at all, which is a
        // different case from naming a material that does not exist.
        if (*k.material) n.addComponent<MaterialRef>().setMaterial(k.material);
        const SceneContents c = gather();
        ASSERT_EQ(c.items.size(), 1u);
        const DrawItem& item = c.items[0];
        const SurfaceMaterial* m = *k.material ? findSurfaceMaterial(k.material) : nullptr;
        // "Box" without a material gets the neutral colour. "Rock" with "NoSuchFinish" finds no
        // material either, but as a model it is still expected white.
        const glm::vec4 base = m ? m->baseColor : neutralMaterial().baseColor;
        EXPECT_EQ(item.color, k.painted ? glm::vec4(1.0f) : base);
        if (m) {
            EXPECT_FLOAT_EQ(item.specular, m->specular);
        }
        // A name is reported only when one was given and not found, which here is "NoSuchFinish"
        // alone. No name at all is not an error.
        EXPECT_EQ(item.unknownMaterial.empty(), k.knownMaterial || !*k.material);
        // Removes the node at once, so that the next round again gathers exactly one item.
        engine.destroyImmediate(n);
    }
}

// Six nodes have a collider and no renderer. Four are drawn from the collider's shape; the trigger
// and the disabled one give nothing.
TEST_F(SceneContentsTest, CollidersStandInWhenNothingSaysWhatANodeLooksLike)
{
    SceneNode& box = node("Box");
    box.setPosition({1, 2, 3});
    box.addComponent<BoxCollider>().setSize({2, 4, 6});
    SceneNode& ball = node("Ball");
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.setRadius(0.75f);
    sphere.setCenter({0, 1, 0});
    SceneNode& pill = node("Pill");
    auto& capsule = pill.addComponent<CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(2.0f);
    capsule.setDirection(2);
    SceneNode& trigger = node("Trigger");
    trigger.addComponent<BoxCollider>().setTrigger(true);
    SceneNode& off = node("Off");
    off.addComponent<BoxCollider>().setEnabled(false);
    SceneNode& mesh = node("Mesh");
    mesh.addComponent<MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});

    const SceneContents c = gather();
    // The four come in the order Box, Ball, Pill, Mesh, which the indices below rely on.
    ASSERT_EQ(c.items.size(), 4u) << "triggers and switched-off colliders are invisible";
    EXPECT_EQ(c.items[0].shape, "Box");
    expectNear(axisLengths(c.items[0].model), {2, 4, 6});
    expectNear(translation(c.items[0].model), {1, 2, 3});
    EXPECT_TRUE(c.items[0].fromCollider);
    EXPECT_EQ(c.items[0].color, neutralMaterial().baseColor);
    EXPECT_EQ(c.items[1].shape, "Sphere");
    // The matrix scales by the diameter: a radius of 0.75 gives 1.5 on each axis.
    expectNear(axisLengths(c.items[1].model), Vec3(1.5f));
    expectNear(translation(c.items[1].model), {0, 1, 0});
    EXPECT_EQ(c.items[2].kind, DrawKind::Capsule);
    // The capsule's measures are read from the item's own fields, where the box and the sphere
    // show theirs through the matrix.
    EXPECT_FLOAT_EQ(c.items[2].capsuleRadius, 0.4f);
    EXPECT_FLOAT_EQ(c.items[2].capsuleHeight, 2.0f);
    // The capsule lies along the node's z.
    expectNear(glm::normalize(Vec3(c.items[2].model[1])), {0, 0, 1});
    EXPECT_EQ(c.items[3].kind, DrawKind::ColliderMesh);
    EXPECT_NE(c.items[3].mesh, nullptr);
}

// A renderer settles how its node and the nodes below it look, even when it draws nothing itself.
// Of the three roots only the jet ski gives an item.
TEST_F(SceneContentsTest, ARendererAboveHidesTheColliders)
{
    SceneNode& ski = node("JetSki");
    auto& look = ski.addComponent<MeshRenderer>();
    look.setShape("JetSki2");
    SceneNode& hull = node("Hull", &ski);
    hull.addComponent<BoxCollider>();
    SceneNode& gate = node("Gate");
    // A disabled renderer still counts: the gate is invisible, and its collider does not stand in
    // for it.
    gate.addComponent<MeshRenderer>().setEnabled(false);
    gate.addComponent<BoxCollider>();
    SceneNode& hidden = node("Hidden");
    // The shape "None" likewise means nothing is drawn, so the sphere stays hidden too.
    hidden.addComponent<MeshRenderer>().setShape("None");
    hidden.addComponent<SphereCollider>();

    const SceneContents c = gather();
    ASSERT_EQ(c.items.size(), 1u);
    EXPECT_EQ(c.items[0].shape, "JetSki2");
}

TEST_F(SceneContentsTest, AnAnchorCarriesTheModel)
{
    SceneNode& ski = node("JetSki");
    ski.setPosition({0, 0.2f, 0});
    SceneNode& body = node("MeshBody", &ski);
    auto& look = ski.addComponent<MeshRenderer>();
    look.setShape("JetSki1");
    // Cancels the node's height of 0.2, so the upright model sits at y = 0.
    look.setCenter({0, -0.2f, 0});
    look.setAnchor(&body);
    // The body rolls upside down (a capsize): the model goes with it.
    body.setLocalEulerAngles({0, 0, 180});

    SceneContents c = gather();
    ASSERT_EQ(c.items.size(), 1u);
    // The half turn flips the centre offset from -0.2 to +0.2, which on top of the height of 0.2
    // gives 0.4.
    expectNear(translation(c.items[0].model), {0, 0.4f, 0});
    expectNear(Vec3(c.items[0].model[1]), {0, -1, 0});

    body.setActive(false);
    EXPECT_TRUE(gather().items.empty()) << "an inactive anchor hides the model";
    body.setActive(true);
    // The renderer still names this node as its anchor when it goes, so gathering must cope with
    // that. `body` must not be used after this line.
    engine.destroyImmediate(body);
    c = gather();
    ASSERT_EQ(c.items.size(), 1u) << "with its anchor gone the model stays on its own node";
    // Back on its own node, which never rolled: 0.2 - 0.2 = 0.
    expectNear(translation(c.items[0].model), {0, 0, 0});
}

TEST_F(SceneContentsTest, WaterSceneryAndInactiveNodes)
{
    SceneNode& water = node("Water");
    water.setPosition({5, 0, 7});
    auto& surface = water.addComponent<MeshRenderer>();
    surface.setShape("Water");
    surface.setSize({400, 1, 400});
    auto& ocean = water.addComponent<MaterialRef>();
    ocean.setMaterial("Ocean");
    ocean.setTextureScale({40, 40});
    ocean.setTextureOffset({-0.5f, 0.25f});

    SceneNode& level = node("Level");
    level.setPosition({100, 0, 0});
    SceneryPiece island;
    island.shape = "Island";
    island.position = {-20, 0, 30};
    island.size = Vec3(2.0f);
    SceneryPiece nothing;
    // A piece with the shape "None" gives no item, just as with a renderer.
    nothing.shape = "None";
    level.addComponent<Scenery>().setPieces({island, nothing});

    SceneNode& off = node("Off");
    off.addComponent<MeshRenderer>().setShape("Rock");
    off.setActive(false);

    const SceneContents c = gather();
    // Four candidates, two items: the "None" piece and the rock on the inactive node drop out.
    ASSERT_EQ(c.items.size(), 2u);
    EXPECT_EQ(c.items[0].kind, DrawKind::Water);
    EXPECT_EQ(c.items[0].textureScale, glm::vec2(40, 40));
    EXPECT_EQ(c.items[0].textureOffset, glm::vec2(-0.5f, 0.25f));
    expectNear(axisLengths(c.items[0].model), {400, 1, 400});
    EXPECT_EQ(c.items[1].shape, "Island");
    // Pieces are placed relative to their node: 100 - 20 = 80 along x.
    expectNear(translation(c.items[1].model), {80, 0, 30});
    expectNear(axisLengths(c.items[1].model), Vec3(2.0f));
}

TEST_F(SceneContentsTest, SceneDataSaysWhatToDraw)
{
    engine.setSceneBuilder(1, "render", sceneFileBuilder(engine, kFixtures, "render_scene.json"));
    // Loads the scene within the call, so the case can gather straight away without running
    // frames.
    ASSERT_TRUE(engine.loadSceneNow(1));

    const SceneContents c = gather();
    ASSERT_EQ(c.items.size(), 3u) << "the jet ski (not its hull collider) and two scenery pieces";
    const DrawItem& ski = c.items[0];
    EXPECT_EQ(ski.shape, "JetSki3");
    expectNear(translation(ski.model), {0, 0, 0});
    EXPECT_EQ(ski.color, glm::vec4(1, 0.5f, 1, 1));
    EXPECT_FLOAT_EQ(ski.emission, 0.25f);
    EXPECT_EQ(c.items[1].shape, "Island");
    expectNear(translation(c.items[1].model), {-20, 0, 30});
    // The forward axis lies halfway between +x and +z, which is a heading of 45 degrees.
    expectNear(glm::normalize(Vec3(c.items[1].model[2])), glm::normalize(Vec3(1, 0, 1)));
    EXPECT_EQ(c.items[2].shape, "Rock");

    ASSERT_EQ(c.overlays.size(), 1u);
    EXPECT_EQ(c.overlays[0]->sprite(), "WaterDrops");
    EXPECT_EQ(c.sprites.size(), 1u);
    EXPECT_EQ(c.sprays.size(), 1u);
    ASSERT_NE(c.sky, nullptr);
    EXPECT_EQ(c.sky->material(), "SkySunset") << "the first sky in scene order";

    // The body moves on its own; the look follows it, not the root.
    engine.findPath("JetSki/MeshBody")->setLocalPosition({0, 1, 0});
    // Gathers anew, since `c` holds the matrices from before the move.
    expectNear(translation(gather().items[0].model), {0, 1, 0});
}

TEST(Materials, SkiesAreDistinctAndUnknownOnesFallBack)
{
    bool known = false;
    const SkyLook morning = skyLookFor("SkyMorning", &known);
    EXPECT_TRUE(known);
    const SkyLook noon = skyLookFor("SkyNoon", &known);
    EXPECT_TRUE(known);
    const SkyLook sunset = skyLookFor("SkySunset", &known);
    EXPECT_TRUE(known);
    EXPECT_NE(morning.horizon, noon.horizon);
    EXPECT_NE(noon.horizon, sunset.horizon);
    EXPECT_LT(sunset.sunDirection.y, noon.sunDirection.y) << "a sunset sun sits low";
    // The lengths may be off by 0.01, so directions written with rounded numbers pass.
    for (const SkyLook& s : {morning, noon, sunset}) EXPECT_NEAR(glm::length(s.sunDirection), 1.0f, 0.01f);

    // An unknown name gets the noon look and sets `known` to false, so a caller can draw something
    // and still report the name.
    const SkyLook fallback = skyLookFor("SkyOnMars", &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(fallback.horizon, noon.horizon);
    (void)skyLookFor("", &known);
    EXPECT_FALSE(known);

    for (const char* name : {"JetSkiHull", "BarrelRed", "RampWood", "CheckpointArch", "Ocean"}) {
        EXPECT_NE(findSurfaceMaterial(name), nullptr) << name;
    }
    EXPECT_EQ(findSurfaceMaterial("jetskihull"), nullptr) << "names are exact";
}

} // namespace
} // namespace wf
