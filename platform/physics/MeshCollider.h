#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace wf {

/// A mesh given in its node's frame: vertex positions (metres) and three vertex indices per
/// triangle. Either its convex hull (`convex`) or the triangles themselves, for static course
/// pieces. Triangles only make sense without a body and as a solid: on a body or as a trigger
/// the hull is used instead (with a log line). A hull is grown by a 1 cm skin. A mesh without
/// a valid triangle takes part in nothing (with a log line).
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}

    [[nodiscard]] bool convex() const { return convex_; }
    void setConvex(bool convex)
    {
        convex_ = convex;
        shapeChanged();
    }

    /// Replaces the mesh; the world copies it when it builds the shape. Triangles naming a
    /// vertex that does not exist are skipped.
    void setMesh(std::vector<Vec3> vertices, std::vector<std::int32_t> triangles)
    {
        vertices_ = std::move(vertices);
        triangles_ = std::move(triangles);
        shapeChanged();
    }
    [[nodiscard]] const std::vector<Vec3>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::int32_t>& triangles() const { return triangles_; }

    static void describe(TypeBuilder<MeshCollider>& t);

private:
    bool convex_ = false;
    std::vector<Vec3> vertices_;
    std::vector<std::int32_t> triangles_;
};

} // namespace wf
