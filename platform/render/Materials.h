#pragma once

#include "platform/math/Types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string_view>

namespace wf {

/// How a named material (MaterialRef::material) finishes a surface.
struct SurfaceMaterial {
    /// Tint of shapes that carry no paint of their own (primitives, colliders drawn as they are);
    /// the game's models keep their own colours.
    glm::vec4 baseColor{0.62f, 0.63f, 0.66f, 1.0f};
    float specular = 0.15f;   ///< strength of the sun's highlight, 0..1
    float shininess = 16.0f;  ///< highlight tightness (Blinn-Phong exponent)
};

/// The finishes the game's scene data names ("JetSkiHull", "JetSkiHullRival", "JetSki1Paint"..
/// "JetSki3Paint", "ShowroomStand", "BarrelRed", "RampWood", "CheckpointArch", "Ocean", and
/// "Rock", "Sand", "Metal", "Plastic"); nullptr for a name the renderer does not know.
[[nodiscard]] const SurfaceMaterial* findSurfaceMaterial(std::string_view name);
/// The finish of shapes without a material: the neutral grey colliders are drawn in.
[[nodiscard]] const SurfaceMaterial& neutralMaterial();

/// Everything a sky material sets: the gradient behind the scene, the sun that lights it, the
/// fog that fades the world into the horizon and the water's colours under that light.
struct SkyLook {
    glm::vec3 zenith{0.22f, 0.45f, 0.80f};
    glm::vec3 horizon{0.70f, 0.82f, 0.92f};
    /// Unit vector toward the sun, world frame.
    Vec3 sunDirection{0.35f, 0.62f, 0.70f};
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    glm::vec3 ambientSky{0.45f, 0.52f, 0.62f};
    glm::vec3 ambientGround{0.18f, 0.22f, 0.26f};
    /// Fog density per metre (exponential squared); the fog takes the horizon colour.
    float fogDensity = 0.0032f;
    glm::vec3 waterDeep{0.02f, 0.16f, 0.28f};
    glm::vec3 waterShallow{0.05f, 0.42f, 0.52f};
    float cloudCover = 0.35f; ///< 0..1
};

/// The look of a sky material ("SkyMorning", "SkyNoon", "SkySunset"); the default day sky for
/// an empty or unknown name. `known` (when given) tells which it was.
[[nodiscard]] SkyLook skyLookFor(std::string_view material, bool* known = nullptr);

} // namespace wf
