// Rocks and small islands round the courses: scenery only, nothing collides with them.
#include "platform/math/Math.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Models.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace wf::models {

namespace {

/// A smooth, repeatable bumpiness over directions: a few tilted waves with phases from the seed.
float lumps(Vec3 dir, unsigned seed)
{
    float sum = 0.0f;
    unsigned state = seed * 2654435761u + 1u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 5; ++i) {
        const Vec3 axis = glm::normalize(Vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f) + Vec3(1e-3f));
        const float frequency = 1.5f + 2.5f * static_cast<float>(i);
        sum += std::sin(glm::dot(dir, axis) * frequency + next() * 6.28f) / (1.0f + static_cast<float>(i));
    }
    return sum;
}

/// A lumpy blob of `radius`, flattened by `squash`, appended faceted.
void boulder(MeshBuilder& b, Vec3 at, float radius, float squash, unsigned seed, glm::vec4 paint)
{
    MeshBuilder blob;
    blob.color(paint).surface(14, 9, [&](float u, float v, Vec3& p, Vec3& n) {
        const float theta = v * kPi;
        const float phi = u * 2.0f * kPi;
        const Vec3 dir{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
        // The seam (u = 0 and u = 1) must meet, so the bumps depend on the direction only.
        const float r = radius * (1.0f + 0.22f * lumps(dir, seed));
        p = Vec3(dir.x * r, dir.y * r * squash, dir.z * r);
        n = dir;
    });
    b.color(glm::vec4(1.0f)).at(at).append(faceted(blob.take()));
}

void palm(MeshBuilder& b, Vec3 base, float height, float lean, unsigned seed)
{
    const glm::vec4 bark{0.45f, 0.32f, 0.2f, 1.0f};
    const glm::vec4 leaf{0.16f, 0.55f, 0.18f, 1.0f};
    const int pieces = 6;
    Vec3 previous = base;
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const Vec3 next = base + Vec3{lean * t * t, height * t, 0.3f * lean * t * t};
        b.color(i % 2 == 0 ? bark : bark * 0.85f + glm::vec4(0, 0, 0, 0.15f));
        limb(b, previous, next, 0.22f - 0.08f * t, 8);
        previous = next;
    }
    const int leaves = 7;
    for (int i = 0; i < leaves; ++i) {
        const float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(leaves) + static_cast<float>(seed % 40u);
        b.color(i % 2 == 0 ? leaf : leaf * 0.8f + glm::vec4(0, 0, 0, 0.2f))
            .at(previous, {28, yaw, 0})
            .box({0.7f, 0.06f, 3.2f}, {0, 0, 1.5f});
    }
    b.color(0.35f, 0.25f, 0.12f).at(previous + Vec3{0, -0.25f, 0}).sphere(0.3f, 6, 8);
    b.at(Vec3(0.0f));
}

} // namespace

void rock(MeshBuilder& b, unsigned seed)
{
    // About 2.6 m across, its lower third under water.
    boulder(b, {0, 0.35f, 0}, 1.3f, 0.75f, seed, {0.46f, 0.44f, 0.42f, 1.0f});
    boulder(b, {0.9f, 0.05f, 0.5f}, 0.6f, 0.8f, seed + 3u, {0.40f, 0.39f, 0.37f, 1.0f});
    b.at(Vec3(0.0f));
}

void island(MeshBuilder& b)
{
    // About 30 m across: a sand bank, a grassy mound, three palms and rocks on the shore.
    b.color(0.86f, 0.78f, 0.55f).at({0, -0.5f, 0}).frustum(15.0f, 12.5f, 1.2f, 40);
    boulder(b, {-1.0f, 0.1f, 0.5f}, 9.5f, 0.3f, 11u, {0.30f, 0.55f, 0.22f, 1.0f});
    palm(b, {-3.0f, 2.2f, 1.0f}, 7.5f, 1.6f, 1u);
    palm(b, {2.5f, 2.0f, -2.0f}, 6.5f, -1.4f, 2u);
    palm(b, {0.5f, 2.4f, 3.5f}, 8.0f, 0.8f, 3u);
    boulder(b, {11.5f, 0.0f, 5.0f}, 1.6f, 0.7f, 21u, {0.45f, 0.43f, 0.41f, 1.0f});
    boulder(b, {-10.0f, 0.0f, -7.0f}, 2.1f, 0.6f, 22u, {0.42f, 0.41f, 0.40f, 1.0f});
    b.at(Vec3(0.0f));
}

} // namespace wf::models
