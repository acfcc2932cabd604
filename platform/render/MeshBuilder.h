#pragma once

#include "platform/render/MeshData.h"

#include <glm/mat4x4.hpp>

#include <functional>
#include <initializer_list>
#include <span>

namespace wf {

/// Builds lit meshes out of simple solids, for the models the game draws without any model
/// file. Each part is placed by the current transform and painted with the current colour.
///
/// Sizes are full extents in metres; round solids stand along their local y axis, centred on
/// the origin, unless a part says otherwise. Flat faces get their own vertices (hard edges),
/// curved surfaces share them (smooth shading). Every triangle is wound after the transform,
/// against its vertices' normals, so a mirroring transform still yields outward faces.
/// Triangles of zero area (the poles of a sphere) are left out.
class MeshBuilder {
public:
    /// Paint for the parts added from now on (linear RGBA, 0..1).
    MeshBuilder& color(glm::vec4 rgba);
    MeshBuilder& color(float r, float g, float b, float a = 1.0f) { return color(glm::vec4(r, g, b, a)); }
    /// Placement of the parts added from now on (replaces the previous one).
    MeshBuilder& transform(const glm::mat4& m);
    /// transform(translate(offset) * rotate(eulerDegrees, applied z, x, then y) * scale).
    MeshBuilder& at(Vec3 offset, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f));

    /// A box of `size` centred on `center`: 24 vertices, 12 triangles.
    MeshBuilder& box(Vec3 size, Vec3 center = Vec3(0.0f));
    /// A ramp: a box of `size` whose top slopes from nothing at -z to full height at +z;
    /// the bottom sits at -size.y / 2. 18 vertices, 8 triangles.
    MeshBuilder& wedge(Vec3 size, Vec3 center = Vec3(0.0f));
    /// A frustum along y from radius `bottom` (at -height/2) to `top`: (segments + 1) * 2
    /// side vertices plus a fan for each cap wanted with a radius above zero.
    MeshBuilder& frustum(float bottom, float top, float height, int segments, bool caps = true);
    MeshBuilder& cylinder(float radius, float height, int segments, bool caps = true)
    {
        return frustum(radius, radius, height, segments, caps);
    }
    /// A UV sphere: (rings + 1) * (segments + 1) vertices.
    MeshBuilder& sphere(float radius, int rings, int segments);
    /// A capsule `height` long from end to end along y; below 2 * radius it is a sphere.
    MeshBuilder& capsule(float radius, float height, int segments, int capRings);
    /// A ring round the z axis (in the xy plane), `arcDegrees` of it starting at +x and
    /// turning toward +y; a half ring makes an arch. Open ends are left open.
    MeshBuilder& torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                       float arcDegrees = 360.0f);
    /// A flat convex polygon (corners in order, either way round) facing the side `outward`
    /// points to; flat shaded. Fewer than three corners add nothing.
    MeshBuilder& polygon(std::span<const Vec3> corners, Vec3 outward);
    MeshBuilder& polygon(std::initializer_list<Vec3> corners, Vec3 outward)
    {
        return polygon(std::span<const Vec3>(corners.begin(), corners.size()), outward);
    }
    /// A flat rectangle in the xz plane facing +y, `cellsX` by `cellsZ` quads, uv 0..1.
    MeshBuilder& grid(glm::vec2 size, int cellsX, int cellsZ);
    /// Another mesh, placed by the current transform, its colours multiplied by the current
    /// colour.
    MeshBuilder& append(const MeshData& mesh);

    /// A smooth surface over a (uSegments + 1) x (vSegments + 1) lattice; `at(u, v)` gives a
    /// point and its normal for u, v in 0..1. The building block of the round solids.
    using SurfacePoint = std::function<void(float u, float v, Vec3& position, Vec3& normal)>;
    MeshBuilder& surface(int uSegments, int vSegments, const SurfacePoint& at);

    [[nodiscard]] const MeshData& mesh() const { return mesh_; }
    /// Hands over the mesh and starts an empty one (transform and colour are kept).
    MeshData take();

private:
    std::uint32_t vertex(Vec3 position, Vec3 normal, glm::vec2 uv);
    /// Adds (a, b, c) wound to face along its vertices' normals; skips degenerate triangles.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    void flatQuad(Vec3 center, Vec3 normal, Vec3 halfU, Vec3 halfV);
    void disc(float y, float radius, int segments, bool up);

    MeshData mesh_;
    glm::mat4 transform_{1.0f};
    glm::mat3 normalTransform_{1.0f};
    glm::vec4 color_{1.0f};
};

} // namespace wf
