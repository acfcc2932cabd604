/*
 * Turns a model name into a triangle mesh. buildModel matches the name, lets one builder append
 * its shapes to a fresh MeshBuilder, and hands over the result with take(), so no state carries
 * over between calls. The two helpers at the end, faceted and limb, serve the builders in the
 * scenery and vehicle files.
 */
#include "platform/render/Models.h"

#include "platform/math/Math.h"
#include "platform/render/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>

namespace wf {

namespace {

// Nothing ties this list to the branches of buildModel, so a new name has to go into both, and the
// count of 19 has to grow with it.
constexpr std::array<std::string_view, 19> kAllNames{
    "Box", "Sphere", "Cylinder", "Capsule", "Wedge", "Torus", "Plane",
    "JetSki1", "JetSki2", "JetSki3", "JetSkiRival", "Rider",
    "Ramp", "Barrel", "Buoy", "CheckpointGate", "CheckpointMarker",
    "Rock", "Island"};

} // namespace

std::span<const std::string_view> modelNames() { return kAllNames; }

// Names are compared exactly, case included. kWaterShape has no branch here, so "Water" gives
// nullopt like an unknown name.
std::optional<MeshData> buildModel(std::string_view name)
{
    MeshBuilder b;
    if (name == "Box") b.box(Vec3(1.0f));
    else if (name == "Sphere") b.sphere(0.5f, 16, 24);
    else if (name == "Cylinder") b.cylinder(0.5f, 1.0f, 24);
    else if (name == "Capsule") b.capsule(0.5f, 2.0f, 24, 6);
    else if (name == "Wedge") b.wedge(Vec3(1.0f));
    else if (name == "Torus") b.torus(0.4f, 0.1f, 32, 12);
    else if (name == "Plane") b.grid({1.0f, 1.0f}, 1, 1);
    else if (name == "JetSki1") models::jetSki(b, 1);
    else if (name == "JetSki2") models::jetSki(b, 2);
    else if (name == "JetSki3") models::jetSki(b, 3);
    else if (name == "JetSkiRival") models::jetSki(b, 4);
    else if (name == "Rider") models::rider(b, 1);
    else if (name == "Ramp") models::ramp(b);
    else if (name == "Barrel") models::barrel(b);
    else if (name == "Buoy") models::buoy(b);
    else if (name == "CheckpointGate") models::checkpointGate(b);
    else if (name == "CheckpointMarker") models::checkpointMarker(b);
    else if (name == "Rock") models::rock(b, 7u);
    else if (name == "Island") models::island(b);
    else return std::nullopt;
    return b.take();
}

MeshData buildCapsule(float radius, float height)
{
    MeshBuilder b;
    b.capsule(radius, height, 20, 5);
    return b.take();
}

MeshData faceted(const MeshData& smooth)
{
    MeshData out;
    out.vertices.reserve(smooth.indices.size());
    out.indices.reserve(smooth.indices.size());
    // Testing i + 2 rather than size() - 2 keeps an empty mesh from wrapping round the unsigned
    // size, and drops an incomplete last triangle.
    for (std::size_t i = 0; i + 2 < smooth.indices.size(); i += 3) {
        MeshVertex v[3] = {smooth.vertices[smooth.indices[i]], smooth.vertices[smooth.indices[i + 1]],
                           smooth.vertices[smooth.indices[i + 2]]};
        const Vec3 n = glm::cross(v[1].position - v[0].position, v[2].position - v[0].position);
        const float length = glm::length(n);
        // A triangle without area has no direction to face and would divide by zero. The negated
        // test also skips a NaN length.
        if (!(length > 0.0f)) continue;
        for (MeshVertex& corner : v) {
            corner.normal = n / length;
            out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
            out.vertices.push_back(corner);
        }
    }
    return out;
}

namespace models {

void limb(MeshBuilder& b, Vec3 from, Vec3 to, float radius, int segments)
{
    const Vec3 span = to - from;
    const float length = glm::length(span);
    if (!(length > 0.0f)) return;
    const Vec3 dir = span / length;
    const Vec3 axis = glm::cross(kVecUp, dir);
    // Rounding can leave dir.y just beyond 1, where acos would return NaN.
    const float angle = toDegrees(std::acos(std::clamp(dir.y, -1.0f, 1.0f)));
    // The capsule is built along y and turned onto dir. A span of (0, 0, 2) gives dir.y = 0, hence
    // 90 degrees about x. Straight up or down the cross product vanishes, so those two cases
    // choose their turn directly.
    const Quat turn = glm::length(axis) > 1e-6f ? angleAxis(angle, axis)
                                                : (dir.y < 0.0f ? angleAxis(180.0f, kVecRight) : kQuatIdentity);
    b.transform(glm::translate(glm::mat4(1.0f), (from + to) * 0.5f) * glm::mat4_cast(turn));
    // The height runs end to end, so one radius more at each end puts the cap centres on `from`
    // and `to`, and limbs sharing a joint overlap there.
    b.capsule(radius, length + 2.0f * radius, segments, 3);
    b.transform(glm::mat4(1.0f));
}

} // namespace models

} // namespace wf
