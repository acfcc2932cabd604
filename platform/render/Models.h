#pragma once

#include "platform/render/MeshData.h"

#include <optional>
#include <span>
#include <string_view>

namespace wf {

class MeshBuilder;

/// The shape a MeshRenderer names that is drawn as the animated water surface rather than a
/// mesh of this library.
inline constexpr std::string_view kWaterShape = "Water";

/// The names buildModel() knows: unit primitives ("Box", "Sphere", "Cylinder", "Capsule",
/// "Wedge", "Torus", "Plane", each 1 m across, a capsule 2 m tall) and the game's models
/// ("JetSki1".."JetSki3" with their rider, "JetSkiRival" for computer riders, "Rider", "Ramp", "Barrel", "Buoy",
/// "CheckpointGate", "CheckpointMarker", "Rock", "Island") at their natural size in metres,
/// standing on their origin at the waterline unless their collider says otherwise
/// (the ramp and the barrel are centred like theirs).
[[nodiscard]] std::span<const std::string_view> modelNames();

/// The model's mesh in its own frame (x right, y up, z forward), or nothing for an unknown
/// name. Deterministic: the same name always gives the same mesh.
[[nodiscard]] std::optional<MeshData> buildModel(std::string_view name);

/// A capsule of exactly this radius and end-to-end height along y (a collider drawn as it is,
/// which scaling a unit capsule would distort).
[[nodiscard]] MeshData buildCapsule(float radius, float height);

/// The same triangles with a vertex per corner and flat normals: a faceted look for rocks.
[[nodiscard]] MeshData faceted(const MeshData& smooth);

namespace models {
// The builders behind buildModel, one file per family.
void jetSki(MeshBuilder& b, int model);
void rider(MeshBuilder& b, int model);
void ramp(MeshBuilder& b);
void barrel(MeshBuilder& b);
void buoy(MeshBuilder& b);
void checkpointGate(MeshBuilder& b);
void checkpointMarker(MeshBuilder& b);
void rock(MeshBuilder& b, unsigned seed);
void island(MeshBuilder& b);
/// A capsule of `radius` from `from` to `to` (limbs, tree trunks); leaves the builder's
/// transform at identity.
void limb(MeshBuilder& b, Vec3 from, Vec3 to, float radius, int segments = 10);
} // namespace models

} // namespace wf
