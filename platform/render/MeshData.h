#pragma once

#include "platform/math/Types.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace wf {

/// One corner of a lit mesh: position and unit normal in the mesh's frame (metres), texture
/// coordinates, and a colour the material tint multiplies (models carry their paint here).
struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

/// Triangles over shared vertices. Every triangle (a, b, c) is wound so that
/// cross(b - a, c - a) points out of the surface, worked out on plain numbers in the game's
/// frame; the projection's mirror is what makes that the front face on screen.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
    [[nodiscard]] bool empty() const { return indices.empty(); }
};

} // namespace wf
