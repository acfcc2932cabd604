/*
 * Checks meshes made in code by looking only at their vertex and index arrays. Tests build shapes
 * through a MeshBuilder or fetch a model by name, then pass the result to two shared helpers: one
 * compares winding with normals, the other checks that a convex solid faces away from a point
 * inside it. Several tests go on using a builder after take(), so they rely on take() handing over
 * the mesh and leaving the builder empty. The model tests compare bounding boxes with the sizes of
 * the colliders, within small tolerances.
 */
#include "platform/render/MeshBuilder.h"
#include "platform/render/Models.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <functional>
#include <set>
#include <string>

namespace wf {
namespace {

/// Every index names a vertex, every normal is unit length, and every triangle turns so that
/// cross(b - a, c - a) points the way its vertices' normals do.
void expectWellFormed(const MeshData& mesh)
{
    ASSERT_FALSE(mesh.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Must come before the triangle loop, which uses these indices to reach vertices without
    // checking them again.
    for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    int against = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Only the sign matters, so neither vector is normalised. A triangle without area has a
        // zero cross product and counts as wrong too, so folded quads must leave out their empty
        // half.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) ++against;
    }
    EXPECT_EQ(against, 0) << "triangles wound against their normals";
}

/// For a convex solid round `centre`: every face and every normal points away from it.
void expectOutward(const MeshData& mesh, Vec3 centre)
{
    // Compares each face with the direction from the inner point to the triangle's centroid. This
    // holds only for convex shapes: the inner side of a ring would fail it rightly wound. Indices
    // are read unchecked, so callers run expectWellFormed first.
    int inward = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[t]].position;
        const Vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
        const Vec3 face = glm::cross(b - a, c - a);
        if (glm::dot(face, (a + b + c) / 3.0f - centre) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << "faces pointing into the solid";
    int inwardNormals = 0;
    for (const MeshVertex& v : mesh.vertices) {
        // Vertex normals get a little slack, since one at right angles to the line from the centre
        // can round to just below zero.
        if (glm::dot(v.normal, v.position - centre) < -1e-5f) ++inwardNormals;
    }
    EXPECT_EQ(inwardNormals, 0) << "normals pointing into the solid";
}

struct Solid {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    // Counts vertices as stored, with copies wherever normals differ or a seam closes: a box has 6
    // faces of 4, so 24. A side with 12 segments has 13 columns, so the open cylinder has 2 x 13 =
    // 26.
    std::size_t vertices;
    std::size_t triangles;
    Vec3 centre{0.0f}; ///< a point inside, from which every face is seen from outside
};

// The exact counts catch doubled or dropped geometry that the facing checks would let through. The
// sphere has 9 rows of 13 vertices, and 12 x 8 x 2 triangles less 12 at each pole, which makes
// 168. The short capsule is lower than its two caps together, so the straight band disappears and
// 6 bands remain where the cap rings alone would give them.
TEST(MeshBuilder, SolidsHaveTheirCountsAndFaceOutward)
{
    // Poles of a sphere and the capsule's ends fold quads into triangles: one per segment.
    const Solid solids[] = {
        {"box", [](MeshBuilder& b) { b.box({2, 1, 3}); }, 24, 12},
        // The slope passes through the box's centre: look from the prism's own centroid.
        {"wedge", [](MeshBuilder& b) { b.wedge({1, 1, 2}); }, 18, 8, {0, -1.0f / 6.0f, 1.0f / 3.0f}},
        {"cylinder with caps", [](MeshBuilder& b) { b.cylinder(0.5f, 2.0f, 12); }, 26 + 2 * 14, 24 + 2 * 12},
        {"open cylinder", [](MeshBuilder& b) { b.cylinder(0.5f, 2.0f, 12, false); }, 26, 24},
        {"cone", [](MeshBuilder& b) { b.frustum(1.0f, 0.0f, 1.0f, 10); }, 22 + 12, 10 + 10},
        {"sphere", [](MeshBuilder& b) { b.sphere(1.0f, 8, 12); }, 9 * 13, 12 * 8 * 2 - 2 * 12},
        {"capsule", [](MeshBuilder& b) { b.capsule(0.5f, 3.0f, 12, 4); }, 10 * 13, 12 * 9 * 2 - 2 * 12},
        {"short capsule is a sphere", [](MeshBuilder& b) { b.capsule(0.5f, 0.6f, 12, 3); }, 7 * 13, 12 * 6 * 2 - 2 * 12},
    };
    for (const Solid& s : solids) {
        SCOPED_TRACE(s.name);
        MeshBuilder b;
        s.build(b);
        const MeshData mesh = b.take();
        EXPECT_EQ(mesh.vertices.size(), s.vertices);
        EXPECT_EQ(mesh.triangleCount(), s.triangles);
        expectWellFormed(mesh);
        expectOutward(mesh, s.centre);
    }
}

TEST(MeshBuilder, ExtentsMatchTheSizesAsked)
{
    MeshBuilder b;
    b.capsule(0.5f, 3.0f, 16, 4);
    const MeshData capsule = b.take();
    float top = -1e9f, bottom = 1e9f, widest = 0.0f;
    for (const MeshVertex& v : capsule.vertices) {
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        widest = std::max(widest, glm::length(glm::vec2(v.position.x, v.position.z)));
    }
    EXPECT_NEAR(top, 1.5f, 1e-5f);
    EXPECT_NEAR(bottom, -1.5f, 1e-5f);
    EXPECT_NEAR(widest, 0.5f, 1e-5f);

    // Reuses the builder. Capsule vertices left behind would lie above 0.49 near z = 0 and fail
    // the check below.
    b.wedge({2, 1, 4});
    const MeshData wedge = b.take();
    // The slope rises toward +z: the highest points are all at the far end.
    for (const MeshVertex& v : wedge.vertices) {
        // The wedge is 1 high and centred, so its top edge is at y = 0.5. The threshold just below
        // picks out that edge, which must be at z = 2, half the length of 4.
        if (v.position.y > 0.49f) {
            EXPECT_NEAR(v.position.z, 2.0f, 1e-5f);
        }
    }
}

TEST(MeshBuilder, MirroringTransformStillWindsOutward)
{
    MeshBuilder b;
    // Negating x alone turns every triangle round, so the builder has to swap the index order to
    // keep faces outward. Doubling y also changes the length of slanted normals, which must be
    // made unit length again. Both solids sit at the origin before the move, so one centre at (3,
    // 0, 0) serves both.
    b.transform(glm::scale(glm::translate(glm::mat4(1.0f), Vec3(3, 0, 0)), Vec3(-1, 2, 1)));
    b.box(Vec3(1.0f));
    b.sphere(0.5f, 6, 8);
    const MeshData mesh = b.take();
    expectWellFormed(mesh);
    expectOutward(mesh, Vec3(3, 0, 0));
}

TEST(MeshBuilder, TorusArcAndGridFaceTheirWay)
{
    MeshBuilder b;
    b.torus(2.0f, 0.2f, 16, 8, 180.0f);
    const MeshData arch = b.take();
    expectWellFormed(arch);
    // 16 segments along the arc and 8 round the tube each need one more vertex to close or end: 17
    // x 9 = 153.
    EXPECT_EQ(arch.vertices.size(), 17u * 9u);
    for (const MeshVertex& v : arch.vertices) EXPECT_GE(v.position.y, -0.2f - 1e-5f) << "a half ring is an arch over y = 0";

    b.grid({4, 6}, 3, 2);
    const MeshData grid = b.take();
    // 3 by 2 cells give 4 x 3 = 12 vertices and 3 x 2 x 2 = 12 triangles; the two figures agree
    // only by chance.
    EXPECT_EQ(grid.vertices.size(), 12u);
    EXPECT_EQ(grid.triangleCount(), 12u);
    for (std::size_t t = 0; t < grid.indices.size(); t += 3) {
        const Vec3 a = grid.vertices[grid.indices[t]].position;
        const Vec3 face = glm::cross(grid.vertices[grid.indices[t + 1]].position - a, grid.vertices[grid.indices[t + 2]].position - a);
        EXPECT_GT(face.y, 0.0f);
    }
}

TEST(MeshBuilder, AppendPlacesAndTintsAnotherMesh)
{
    MeshBuilder part;
    part.color(1.0f, 0.5f, 0.0f).box(Vec3(1.0f));
    const MeshData box = part.take();
    MeshBuilder b;
    // Colour and placement are set before append, since they apply to what is added after them. A
    // cube turned by 90 degrees fills the same space, so its new centre is all the outward check
    // needs.
    b.color(0.5f, 1.0f, 1.0f).at({10, 0, 0}, {0, 90, 0}).append(box);
    const MeshData mesh = b.take();
    ASSERT_EQ(mesh.vertices.size(), box.vertices.size());
    expectWellFormed(mesh);
    expectOutward(mesh, Vec3(10, 0, 0));
    // Tints multiply per channel: (1, 0.5, 0) times (0.5, 1, 1) gives (0.5, 0.5, 0), so the part's
    // own colours survive as shades.
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.b, 0.0f);
}

TEST(MeshBuilder, PolygonFacesTheSideAsked)
{
    MeshBuilder b;
    // The second argument is the side to face, here straight down. Four corners make two
    // triangles.
    b.polygon({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1)}, {0, -1, 0});
    const MeshData down = b.take();
    expectWellFormed(down);
    EXPECT_EQ(down.triangleCount(), 2u);
    EXPECT_FLOAT_EQ(down.vertices[0].normal.y, -1.0f);
    b.polygon({Vec3(0, 0, 0), Vec3(1, 0, 0)}, {0, 1, 0});
    EXPECT_TRUE(b.take().empty()) << "two corners make no polygon";
}

TEST(Models, EveryModelBuildsWellFormedAndRepeatably)
{
    for (std::string_view name : modelNames()) {
        SCOPED_TRACE(std::string(name));
        const auto mesh = buildModel(name);
        ASSERT_TRUE(mesh.has_value());
        expectWellFormed(*mesh);
        const auto again = buildModel(name);
        // Fatal, so the last vertices are compared only between meshes of equal length. Same count
        // and same last position stand in for comparing the whole mesh.
        ASSERT_EQ(again->vertices.size(), mesh->vertices.size());
        EXPECT_EQ(again->vertices.back().position, mesh->vertices.back().position);
    }
    EXPECT_FALSE(buildModel("NoSuchModel").has_value());
    EXPECT_FALSE(buildModel("Water").has_value()) << "the water is drawn by its own pass";
}

// Starts inside out, so the first vertex replaces both corners. A mesh without vertices would keep
// the minimum above the maximum.
struct Bounds {
    Vec3 min{1e9f};
    Vec3 max{-1e9f};
};

Bounds boundsOf(const MeshData& mesh)
{
    Bounds b;
    for (const MeshVertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

TEST(Models, JetSkisFitTheHullAndLookApart)
{
    std::vector<std::set<std::array<float, 3>>> paints;
    for (const char* name : {"JetSki1", "JetSki2", "JetSki3", "JetSkiRival"}) {
        SCOPED_TRACE(name);
        const MeshData mesh = *buildModel(name);
        const Bounds b = boundsOf(mesh);
        // Length and width within the prefab's 3 x 1.2 m hull collider (the nozzle may poke out);
        // keel at the waterline's depth, the rider's helmet well above the deck.
        EXPECT_LE(b.max.z - b.min.z, 3.3f);
        EXPECT_LE(b.max.x - b.min.x, 1.25f);
        EXPECT_NEAR(b.min.y, -0.22f, 0.05f);
        EXPECT_GT(b.max.y, 1.2f);
        // The nose is at +z: the hull narrows toward it.
        float noseWidth = 0.0f, sternWidth = 0.0f;
        for (const MeshVertex& v : mesh.vertices) {
            // Measures half the width close to each end, and only below y = 0.3 so that the rider
            // and other high parts do not count.
            if (v.position.z > b.max.z - 0.3f && v.position.y < 0.3f) noseWidth = std::max(noseWidth, std::abs(v.position.x));
            if (v.position.z < b.min.z + 0.4f && v.position.y < 0.3f) sternWidth = std::max(sternWidth, std::abs(v.position.x));
        }
        EXPECT_LT(noseWidth, sternWidth);
        // The distinct vertex colours of one model. Two sets differ as soon as one holds a colour
        // the other lacks, however many vertices use it.
        std::set<std::array<float, 3>> paint;
        for (const MeshVertex& v : mesh.vertices) paint.insert({v.color.r, v.color.g, v.color.b});
        paints.push_back(paint);
    }
    // Compares each pair once, six pairs for the four models, so no two skis may share exactly the
    // same palette.
    for (std::size_t i = 0; i < paints.size(); ++i) {
        for (std::size_t j = i + 1; j < paints.size(); ++j) EXPECT_NE(paints[i], paints[j]) << i << " and " << j;
    }
}

TEST(Models, CourseModelsMatchTheirColliders)
{
    // Ramp: the 6 x 0.5 x 12 box of its collider (rails on top, floats beneath).
    const Bounds ramp = boundsOf(*buildModel("Ramp"));
    EXPECT_NEAR(ramp.max.x - ramp.min.x, 6.0f, 0.2f);
    EXPECT_NEAR(ramp.max.z - ramp.min.z, 12.0f, 0.1f);
    // Barrel: radius 0.5, 1.2 tall, centred.
    const Bounds barrel = boundsOf(*buildModel("Barrel"));
    EXPECT_NEAR(barrel.max.y - barrel.min.y, 1.2f, 0.1f);
    EXPECT_NEAR(barrel.max.x, 0.53f, 0.03f);
    // Gate: posts at the ends of the 16 m trigger; the arch spans them and reaches 8 m up.
    EXPECT_NEAR(boundsOf(*buildModel("CheckpointGate")).max.x, 8.7f, 0.2f);
    const Bounds arch = boundsOf(*buildModel("CheckpointMarker"));
    // The same limit sideways and upward fits a half ring standing on y = 0, which is as high as
    // it is wide to one side.
    EXPECT_NEAR(arch.max.x, 8.32f, 0.05f);
    EXPECT_NEAR(arch.max.y, 8.32f, 0.05f);
}

TEST(Models, CapsuleAndFacetedHelpers)
{
    const MeshData capsule = buildCapsule(0.3f, 2.0f);
    expectWellFormed(capsule);
    const Bounds b = boundsOf(capsule);
    EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 0.3f, 1e-3f);

    MeshBuilder smooth;
    smooth.sphere(1.0f, 6, 8);
    const MeshData round = smooth.take();
    const MeshData flat = faceted(round);
    // Flat shading needs three vertices of its own for each triangle, so there are as many
    // vertices as indices: 240 here, against 63 shared ones in the smooth sphere.
    EXPECT_EQ(flat.vertices.size(), round.indices.size());
    expectWellFormed(flat);
    for (std::size_t t = 0; t < flat.indices.size(); t += 3) {
        EXPECT_EQ(flat.vertices[flat.indices[t]].normal, flat.vertices[flat.indices[t + 2]].normal);
    }
}

} // namespace
} // namespace wf
