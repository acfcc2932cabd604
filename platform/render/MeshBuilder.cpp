/*
 * Builds solids by baking the current transform and colour into each vertex as it is added, then
 * joining vertices by index. The shapes end in two primitives: vertex() appends a point and
 * returns its index, and triangle() reads the stored points back to settle winding and drop
 * slivers. Vertices must therefore exist before a triangle names them, and a later change of
 * transform or colour leaves earlier parts alone. Round solids describe a profile or a formula and
 * let surface() lay out the lattice.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/math/Math.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wf {

namespace {

/// One row of a solid of revolution: a height, a radius and the outward normal in the
/// (radius, height) plane.
struct ProfileRow {
    float y = 0.0f;
    float radius = 0.0f;
    float normalRadial = 1.0f;
    float normalY = 0.0f;
};

} // namespace

MeshBuilder& MeshBuilder::color(glm::vec4 rgba)
{
    color_ = rgba;
    return *this;
}

MeshBuilder& MeshBuilder::transform(const glm::mat4& m)
{
    transform_ = m;
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1), the tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1,
    // 0), whose dot product is still 0.
    normalTransform_ = glm::inverseTranspose(glm::mat3(m));
    return *this;
}

MeshBuilder& MeshBuilder::at(Vec3 offset, Vec3 eulerDegrees, Vec3 scale)
{
    // The rightmost factor acts first: scale along the part's own axes, then rotate, then move, so
    // the offset is neither scaled nor turned.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(eulerToQuat(eulerDegrees));
    return transform(glm::scale(m, scale));
}

std::uint32_t MeshBuilder::vertex(Vec3 position, Vec3 normal, glm::vec2 uv)
{
    MeshVertex v;
    v.position = Vec3(transform_ * glm::vec4(position, 1.0f));
    const Vec3 n = normalTransform_ * normal;
    const float length = glm::length(n);
    // Scaling changes a normal's length, so it is made unit again here. A zero normal has no
    // direction and becomes straight up instead of dividing by zero.
    v.normal = length > 0.0f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
    v.uv = uv;
    v.color = color_;
    mesh_.vertices.push_back(v);
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const MeshVertex& va = mesh_.vertices[a];
    const MeshVertex& vb = mesh_.vertices[b];
    const MeshVertex& vc = mesh_.vertices[c];
    const Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    const float extent = glm::length(vb.position - va.position) + glm::length(vc.position - va.position);
    // The cross product and extent squared both grow with the square of the size, so the test
    // judges shape and not scale: legs of 1 m give 1 against 4e-6, legs of 1 mm give 1e-6 against
    // 4e-12. Written as a negation so that NaN positions are dropped too.
    if (!(glm::length(face) > 1e-6f * extent * extent)) return;
    // The stored normals decide which side is out; when the face points against their sum, b and c
    // swap places. Callers can thus pass corners in either direction, provided their normals are
    // right.
    const bool outward = glm::dot(face, va.normal + vb.normal + vc.normal) >= 0.0f;
    mesh_.indices.insert(mesh_.indices.end(), {a, outward ? b : c, outward ? c : b});
}

void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Corners must follow the outline, since the split runs along a-c. Each half is checked
    // separately, so a quad with one collapsed edge, as at a sphere's pole, still yields its other
    // triangle.
    triangle(a, b, c);
    triangle(a, c, d);
}

void MeshBuilder::flatQuad(Vec3 center, Vec3 normal, Vec3 halfU, Vec3 halfV)
{
    // halfU and halfV reach from the centre to the edges, so the sides are twice as long. Their
    // handedness does not matter, because triangle() winds by the normal.
    const auto a = vertex(center - halfU - halfV, normal, {0.0f, 0.0f});
    const auto b = vertex(center + halfU - halfV, normal, {1.0f, 0.0f});
    const auto c = vertex(center + halfU + halfV, normal, {1.0f, 1.0f});
    const auto d = vertex(center - halfU + halfV, normal, {0.0f, 1.0f});
    quad(a, b, c, d);
}

MeshBuilder& MeshBuilder::box(Vec3 size, Vec3 center)
{
    const Vec3 h = size * 0.5f;
    // Each face centre lies half a size from the box's centre along its normal, and the other two
    // axes span the face. A size of (2, 1, 4) puts this face at x = +1, 4 long in z and 1 high.
    flatQuad(center + Vec3(h.x, 0, 0), {1, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    flatQuad(center - Vec3(h.x, 0, 0), {-1, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
    flatQuad(center + Vec3(0, h.y, 0), {0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z});
    flatQuad(center - Vec3(0, h.y, 0), {0, -1, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    flatQuad(center + Vec3(0, 0, h.z), {0, 0, 1}, {-h.x, 0, 0}, {0, h.y, 0});
    flatQuad(center - Vec3(0, 0, h.z), {0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0});
    return *this;
}

MeshBuilder& MeshBuilder::wedge(Vec3 size, Vec3 center)
{
    const Vec3 h = size * 0.5f;
    // Bottom and the tall end.
    flatQuad(center - Vec3(0, h.y, 0), {0, -1, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    flatQuad(center + Vec3(0, 0, h.z), {0, 0, 1}, {-h.x, 0, 0}, {0, h.y, 0});
    // The slope, rising toward +z.
    const Vec3 slopeNormal = glm::normalize(Vec3(0.0f, size.z, -size.y));
    // The slope runs along (0, size.y, size.z), and (0, size.z, -size.y) is perpendicular to it: y
    // * z - z * y = 0. The quad passes through the box's centre, from the low edge at -z to the
    // top edge at +z, so no face is needed at -z.
    flatQuad(center, slopeNormal, {h.x, 0, 0}, {0, h.y, h.z});
    // The two triangular sides.
    for (const float side : {1.0f, -1.0f}) {
        const Vec3 n{side, 0, 0};
        const auto a = vertex(center + Vec3(side * h.x, -h.y, -h.z), n, {0, 0});
        const auto b = vertex(center + Vec3(side * h.x, -h.y, h.z), n, {1, 0});
        const auto c = vertex(center + Vec3(side * h.x, h.y, h.z), n, {1, 1});
        // Both sides use the same corner order, which faces -x; triangle() turns the +x one round.
        triangle(a, b, c);
    }
    return *this;
}

MeshBuilder& MeshBuilder::surface(int uSegments, int vSegments, const SurfacePoint& at)
{
    // At least one cell each way, which also keeps the divisions below from dividing by zero.
    uSegments = std::max(uSegments, 1);
    vSegments = std::max(vSegments, 1);
    // The mesh may already hold other parts, so lattice indices are offset by the vertices present
    // before this one.
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int j = 0; j <= vSegments; ++j) {
        // The last column is a separate set of vertices even where a closed shape returns to its
        // start. That lets u reach 1 at the seam instead of running back to 0 across the last
        // cell.
        for (int i = 0; i <= uSegments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(uSegments);
            const float v = static_cast<float>(j) / static_cast<float>(vSegments);
            Vec3 p{0.0f};
            Vec3 n{0.0f, 1.0f, 0.0f};
            at(u, v, p, n);
            vertex(p, n, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(uSegments + 1);
    for (int j = 0; j < vSegments; ++j) {
        for (int i = 0; i < uSegments; ++i) {
            // Vertices lie row by row. With 4 segments in u a row holds 5, so cell i = 2, j = 1
            // starts at first + 7 and has corners 7, 8, 13 and 12 past first.
            const std::uint32_t a = first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            quad(a, a + 1, a + 1 + row, a + row);
        }
    }
    return *this;
}

namespace {

/// Revolves the rows round the y axis; rows go from bottom to top.
MeshBuilder::SurfacePoint revolve(std::vector<ProfileRow> rows)
{
    // The closure owns the rows, so it outlives the caller's vector. There must be at least one
    // row, because size() - 1 would wrap round on an empty list.
    return [rows = std::move(rows)](float u, float v, Vec3& p, Vec3& n) {
        const auto last = static_cast<float>(rows.size() - 1);
        // Undoes surface()'s division: with 9 rows, v = 3/8 gives 3. This needs vSegments to be
        // the row count minus one; rounding absorbs float error that truncation could turn into
        // the row below.
        const auto index = static_cast<std::size_t>(std::lround(v * last));
        const ProfileRow& r = rows[std::min(index, rows.size() - 1)];
        const float angle = u * 2.0f * kPi;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        p = Vec3(r.radius * c, r.y, r.radius * s);
        n = Vec3(r.normalRadial * c, r.normalY, r.normalRadial * s);
    };
}

} // namespace

void MeshBuilder::disc(float y, float radius, int segments, bool up)
{
    const Vec3 n{0.0f, up ? 1.0f : -1.0f, 0.0f};
    // The cap has its own vertices with a flat normal, rather than sharing the side's rim, so the
    // edge stays hard.
    const auto centre = vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    std::uint32_t previous = 0;
    for (int i = 0; i <= segments; ++i) {
        const float angle = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const auto rim = vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        // The first rim point has no predecessor; the last repeats the first angle and closes the
        // fan.
        if (i > 0) triangle(centre, previous, rim);
        previous = rim;
    }
}

MeshBuilder& MeshBuilder::frustum(float bottom, float top, float height, int segments, bool caps)
{
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The side's normal is its profile direction turned a quarter. Radii 3 and 0 with height 4
    // give a slant of 5 and a normal of (0.8, 0.6), perpendicular to the edge (-3, 4). If height
    // and radius difference are both zero, it points straight out.
    const float slant = std::hypot(height, bottom - top);
    const float nr = slant > 0.0f ? height / slant : 1.0f;
    const float ny = slant > 0.0f ? (bottom - top) / slant : 0.0f;
    surface(segments, 1, revolve({{-h, bottom, nr, ny}, {h, top, nr, ny}}));
    // A zero radius is a point, as on a cone's tip, and needs no cap.
    if (caps && bottom > 0.0f) disc(-h, bottom, segments, false);
    if (caps && top > 0.0f) disc(h, top, segments, true);
    return *this;
}

MeshBuilder& MeshBuilder::sphere(float radius, int rings, int segments)
{
    // One ring would leave just the two poles and no surface between them.
    rings = std::max(rings, 2);
    std::vector<ProfileRow> rows;
    for (int j = 0; j <= rings; ++j) {
        // theta climbs from the bottom pole (0) to the top (pi), hence the minus on the cosine.
        // The normal is the position divided by the radius.
        const float theta = static_cast<float>(j) / static_cast<float>(rings) * kPi;
        rows.push_back({-radius * std::cos(theta), radius * std::sin(theta), std::sin(theta), -std::cos(theta)});
    }
    return surface(std::max(segments, 3), rings, revolve(std::move(rows)));
}

MeshBuilder& MeshBuilder::capsule(float radius, float height, int segments, int capRings)
{
    if (height < 2.0f * radius) return sphere(radius, 2 * std::max(capRings, 1), segments);
    capRings = std::max(capRings, 1);
    // Half the length of the straight wall: radius 0.5 and height 2 give 0.5, so the caps span y
    // -1..-0.5 and 0.5..1.
    const float half = height * 0.5f - radius;
    std::vector<ProfileRow> rows;
    for (int j = 0; j <= capRings; ++j) {
        const float theta = static_cast<float>(j) / static_cast<float>(capRings) * 0.5f * kPi;
        rows.push_back({-half - radius * std::cos(theta), radius * std::sin(theta), std::sin(theta), -std::cos(theta)});
    }
    // The equator is entered a second time, at +half; the band between the two equator rows
    // becomes the cylinder wall. At a height of exactly two radii that band has no area and is
    // dropped.
    for (int j = 0; j <= capRings; ++j) {
        const float theta = 0.5f * kPi + static_cast<float>(j) / static_cast<float>(capRings) * 0.5f * kPi;
        rows.push_back({half - radius * std::cos(theta), radius * std::sin(theta), std::sin(theta), -std::cos(theta)});
    }
    // Counted before the call, because the rows are moved away among its arguments, whose
    // evaluation order is not fixed.
    const int vSegments = static_cast<int>(rows.size()) - 1;
    return surface(std::max(segments, 3), vSegments, revolve(std::move(rows)));
}

MeshBuilder& MeshBuilder::torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                                float arcDegrees)
{
    const float arc = toRadians(std::clamp(arcDegrees, 1.0f, 360.0f));
    return surface(std::max(majorSegments, 3), std::max(minorSegments, 3), [=](float u, float v, Vec3& p, Vec3& n) {
        const float alpha = u * arc;
        const float beta = v * 2.0f * kPi;
        const Vec3 radial{std::cos(alpha), std::sin(alpha), 0.0f};
        // beta circles the tube, starting on its outer side. With radii 2 and 0.5 at alpha 0, beta
        // 0 gives x = 2.5, a quarter turn gives (2, 0, 0.5) and a half turn gives x = 1.5.
        n = std::cos(beta) * radial + std::sin(beta) * Vec3(0.0f, 0.0f, 1.0f);
        p = majorRadius * radial + minorRadius * n;
    });
}

MeshBuilder& MeshBuilder::polygon(std::span<const Vec3> corners, Vec3 outward)
{
    if (corners.size() < 3) return *this;
    Vec3 normal{0.0f};
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        // Summing the fan's cross products gives a vector twice the polygon's area long, so a few
        // corners in line at the start do no harm.
        normal += glm::cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    }
    if (glm::dot(normal, outward) < 0.0f) normal = -normal;
    const float length = glm::length(normal);
    // Corners all on one line enclose no area; leaving here adds no stray vertices.
    if (!(length > 0.0f)) return *this;
    normal /= length;
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(corners.size());
        vertex(corners[i], normal, {t, 0.0f});
    }
    // A fan from the first corner, which covers the shape properly only if it is convex: four
    // corners give (0, 1, 2) and (0, 2, 3).
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) triangle(first, first + i, first + i + 1);
    return *this;
}

MeshBuilder& MeshBuilder::grid(glm::vec2 size, int cellsX, int cellsZ)
{
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int j = 0; j <= cellsZ; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cellsX);
            const float v = static_cast<float>(j) / static_cast<float>(cellsZ);
            // size.y is the extent along z. Shifting by 0.5 centres the grid, so a width of 10
            // runs from -5 to 5.
            vertex({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0.0f, 1.0f, 0.0f}, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(cellsX + 1);
    for (int j = 0; j < cellsZ; ++j) {
        for (int i = 0; i < cellsX; ++i) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            quad(a, a + 1, a + 1 + row, a + row);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::append(const MeshData& mesh)
{
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    const glm::vec4 tint = color_;
    // The source must not be this builder's own mesh, since vertex() grows the vector being read
    // here.
    for (const MeshVertex& v : mesh.vertices) {
        // vertex() paints with color_, so the product is lent to it for each vertex and the tint
        // is restored after the loop.
        color_ = tint * v.color;
        vertex(v.position, v.normal, v.uv);
    }
    color_ = tint;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // Source indices count from 0 and are shifted past the existing vertices; they must be in
        // range. Triangles are wound afresh, so the source's normals decide their facing.
        triangle(first + mesh.indices[i], first + mesh.indices[i + 1], first + mesh.indices[i + 2]);
    }
    return *this;
}

MeshData MeshBuilder::take()
{
    MeshData out = std::move(mesh_);
    // A moved-from mesh has no promised contents, so it is reset explicitly and the next part's
    // indices start at 0.
    mesh_ = MeshData{};
    return out;
}

} // namespace wf
