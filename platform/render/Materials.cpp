/*
 * Turns the names in scene data into render settings, with one lookup for surface finishes and one
 * for skies. Both scan small constant tables for an exact, case-sensitive match. A surface miss
 * gives nullptr, leaving the caller to choose a fallback such as the neutral finish, while a sky
 * miss still yields a usable look and reports the miss through the flag.
 */
#include "platform/render/Materials.h"

#include <glm/geometric.hpp>

#include <array>
#include <utility>

namespace wf {

namespace {

// The name views a string literal, so it stays valid for the whole run.
struct NamedMaterial {
    std::string_view name;
    SurfaceMaterial material;
};

// Jet-ski paints are white tints: the models carry their own colours.
const std::array<NamedMaterial, 14> kSurfaces{{
    {"JetSkiHull", {{1.0f, 1.0f, 1.0f, 1.0f}, 0.8f, 64.0f}},
    {"JetSkiHullRival", {{1.0f, 1.0f, 1.0f, 1.0f}, 0.8f, 64.0f}},
    {"JetSki1Paint", {{1.0f, 1.0f, 1.0f, 1.0f}, 0.9f, 80.0f}},
    {"JetSki2Paint", {{1.0f, 1.0f, 1.0f, 1.0f}, 0.9f, 80.0f}},
    {"JetSki3Paint", {{1.0f, 1.0f, 1.0f, 1.0f}, 0.9f, 80.0f}},
    {"ShowroomStand", {{0.78f, 0.82f, 0.88f, 1.0f}, 0.6f, 48.0f}},
    {"BarrelRed", {{0.78f, 0.1f, 0.08f, 1.0f}, 0.45f, 32.0f}},
    {"RampWood", {{0.66f, 0.48f, 0.3f, 1.0f}, 0.08f, 8.0f}},
    {"CheckpointArch", {{1.0f, 0.55f, 0.1f, 1.0f}, 0.4f, 24.0f}},
    {"Ocean", {{0.1f, 0.35f, 0.5f, 1.0f}, 1.0f, 180.0f}},
    {"Rock", {{0.45f, 0.44f, 0.42f, 1.0f}, 0.05f, 6.0f}},
    {"Sand", {{0.86f, 0.78f, 0.55f, 1.0f}, 0.04f, 4.0f}},
    {"Metal", {{0.7f, 0.72f, 0.75f, 1.0f}, 0.9f, 96.0f}},
    {"Plastic", {{0.9f, 0.9f, 0.9f, 1.0f}, 0.5f, 40.0f}},
}};

SkyLook noon()
{
    // The member defaults of SkyLook are this sky, so editing them also changes the fallback for
    // unknown names.
    return SkyLook{};
}

SkyLook morning()
{
    SkyLook s;
    s.zenith = {0.30f, 0.50f, 0.78f};
    s.horizon = {0.93f, 0.80f, 0.66f};
    // Normalised because sunDirection must be a unit vector; the raw components have length of
    // about 0.995.
    s.sunDirection = glm::normalize(Vec3(-0.7f, 0.28f, 0.65f));
    s.sunColor = {1.0f, 0.86f, 0.66f};
    s.ambientSky = {0.46f, 0.48f, 0.55f};
    s.ambientGround = {0.22f, 0.2f, 0.2f};
    s.fogDensity = 0.0042f;
    s.waterDeep = {0.03f, 0.14f, 0.24f};
    s.waterShallow = {0.12f, 0.38f, 0.46f};
    s.cloudCover = 0.25f;
    return s;
}

SkyLook sunset()
{
    SkyLook s;
    s.zenith = {0.16f, 0.20f, 0.42f};
    s.horizon = {0.98f, 0.56f, 0.30f};
    s.sunDirection = glm::normalize(Vec3(0.15f, 0.12f, 1.0f));
    s.sunColor = {1.0f, 0.62f, 0.34f};
    s.ambientSky = {0.42f, 0.34f, 0.42f};
    s.ambientGround = {0.2f, 0.14f, 0.14f};
    s.fogDensity = 0.0045f;
    s.waterDeep = {0.05f, 0.08f, 0.16f};
    s.waterShallow = {0.22f, 0.24f, 0.32f};
    s.cloudCover = 0.45f;
    return s;
}

} // namespace

const SurfaceMaterial* findSurfaceMaterial(std::string_view name)
{
    for (const NamedMaterial& m : kSurfaces) {
        // Points into the constant table, so callers may keep the pointer and must not free it.
        if (m.name == name) return &m.material;
    }
    return nullptr;
}

const SurfaceMaterial& neutralMaterial()
{
    static const SurfaceMaterial neutral{};
    return neutral;
}

SkyLook skyLookFor(std::string_view material, bool* known)
{
    // Holds functions rather than finished looks, so just the matching sky is built.
    const std::array<std::pair<std::string_view, SkyLook (*)()>, 3> skies{{
        {"SkyMorning", morning}, {"SkyNoon", noon}, {"SkySunset", sunset}}};
    for (const auto& [name, make] : skies) {
        if (name == material) {
            if (known) *known = true;
            return make();
        }
    }
    if (known) *known = false;
    return noon();
}

} // namespace wf
