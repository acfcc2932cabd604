// What a course is made of: the ramp, explosive barrels, buoys and the checkpoint gates.
#include "platform/math/Math.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Models.h"

#include <cmath>

namespace wf::models {

namespace {

const glm::vec4 kHazardYellow{0.98f, 0.80f, 0.08f, 1.0f};
const glm::vec4 kHazardBlack{0.07f, 0.07f, 0.07f, 1.0f};
const glm::vec4 kWhite{0.95f, 0.95f, 0.95f, 1.0f};
const glm::vec4 kSignalOrange{1.0f, 0.42f, 0.05f, 1.0f};

/// A band round the y axis between two heights, in slanted yellow and black panels.
void hazardBand(MeshBuilder& b, float radius, float y0, float y1, int panels)
{
    const float step = 2.0f * kPi / static_cast<float>(panels);
    const float slant = step * 0.6f;
    for (int i = 0; i < panels; ++i) {
        const float a0 = static_cast<float>(i) * step;
        const float a1 = a0 + step;
        auto at = [&](float angle, float y) { return Vec3{radius * std::cos(angle), y, radius * std::sin(angle)}; };
        const float mid = 0.5f * (a0 + a1) + 0.5f * slant;
        b.color(i % 2 == 0 ? kHazardYellow : kHazardBlack)
            .polygon({at(a0, y0), at(a1, y0), at(a1 + slant, y1), at(a0 + slant, y1)},
                     {std::cos(mid), 0.0f, std::sin(mid)});
    }
}

/// A horizontal ring (a torus turned to lie round the y axis).
void hoop(MeshBuilder& b, float y, float radius, float thickness, glm::vec4 paint)
{
    b.color(paint).at({0, y, 0}, {90, 0, 0}).torus(radius, thickness, 28, 6);
}

/// A striped pole of `height` from y = 0 with a float at its foot.
void gatePost(MeshBuilder& b, float x, float height, glm::vec4 band)
{
    const int bands = 12;
    const float step = height / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
        b.color(i % 2 == 0 ? band : kWhite)
            .at({x, (static_cast<float>(i) + 0.5f) * step, 0})
            .cylinder(0.2f, step, 14, i == 0 || i == bands - 1);
    }
    b.color(band).at({x, 0.05f, 0}).frustum(0.55f, 0.7f, 0.5f, 20);
    b.color(kWhite).at({x, -0.2f, 0}).frustum(0.45f, 0.55f, 0.3f, 20);
    b.color(kHazardYellow).at({x, height + 0.12f, 0}).sphere(0.26f, 8, 12);
}

} // namespace

void ramp(MeshBuilder& b)
{
    // The collider's box: 6 x 0.5 x 12, centred. Planks across, rails along, floats beneath.
    const int planks = 12;
    const float plank = 12.0f / static_cast<float>(planks);
    b.color(0.30f, 0.20f, 0.12f).at(Vec3(0.0f)).box({5.9f, 0.42f, 11.9f}, {0, -0.03f, 0});
    for (int i = 0; i < planks; ++i) {
        const float z = -6.0f + (static_cast<float>(i) + 0.5f) * plank;
        const float tone = i % 2 == 0 ? 1.0f : 0.86f;
        b.color(0.72f * tone, 0.52f * tone, 0.32f * tone).box({6.0f, 0.08f, plank - 0.06f}, {0, 0.21f, z});
    }
    for (const float side : {1.0f, -1.0f}) {
        b.at(Vec3(0.0f));
        for (int i = 0; i < planks; ++i) {
            const float z = -6.0f + (static_cast<float>(i) + 0.5f) * plank;
            b.color(i % 2 == 0 ? kSignalOrange : kWhite).box({0.22f, 0.22f, plank}, {side * 2.95f, 0.36f, z});
        }
        b.color(0.15f, 0.22f, 0.45f).at({side * 2.0f, -0.55f, 0}, {90, 0, 0}).capsule(0.45f, 11.5f, 16, 3);
    }
    b.color(kHazardYellow).at(Vec3(0.0f)).box({6.0f, 0.12f, 0.35f}, {0, 0.3f, 5.85f});
    b.at(Vec3(0.0f));
}

void barrel(MeshBuilder& b)
{
    // Radius 0.5, 1.2 tall, centred like its capsule collider.
    const glm::vec4 red{0.78f, 0.08f, 0.06f, 1.0f};
    const glm::vec4 rim{0.25f, 0.05f, 0.04f, 1.0f};
    b.color(red).at(Vec3(0.0f)).cylinder(0.5f, 1.2f, 28, false);
    hazardBand(b, 0.506f, -0.38f, -0.18f, 20);
    hazardBand(b, 0.506f, 0.18f, 0.38f, 20);
    for (const float y : {-0.6f, -0.04f, 0.6f}) hoop(b, y, 0.5f, 0.028f, rim);
    b.color(rim).at({0, 0.6f, 0}).cylinder(0.48f, 0.02f, 28);
    b.color(rim).at({0, -0.6f, 0}).cylinder(0.48f, 0.02f, 28);
    b.color(kHazardBlack).at({0.24f, 0.63f, 0.08f}).cylinder(0.06f, 0.05f, 10);
    b.at(Vec3(0.0f));
}

void buoy(MeshBuilder& b)
{
    // A channel buoy: a banded float on the water and a cone with a lamp on top, 2.3 m tall.
    const glm::vec4 red{0.85f, 0.1f, 0.08f, 1.0f};
    b.color(red).at({0, -0.15f, 0}).frustum(0.35f, 0.55f, 0.5f, 24);
    b.color(kWhite).at({0, 0.2f, 0}).frustum(0.55f, 0.5f, 0.2f, 24);
    hoop(b, 0.1f, 0.56f, 0.05f, kHazardBlack);
    const int bands = 4;
    for (int i = 0; i < bands; ++i) {
        const float r0 = 0.45f - 0.09f * static_cast<float>(i);
        const float h = 0.3f;
        b.color(i % 2 == 0 ? red : kWhite).at({0, 0.45f + h * static_cast<float>(i), 0}).frustum(r0, r0 - 0.09f, h, 20);
    }
    b.color(0.2f, 0.2f, 0.2f).at({0, 1.75f, 0}).cylinder(0.04f, 0.4f, 8);
    b.color(1.0f, 0.85f, 0.3f).at({0, 2.05f, 0}).sphere(0.12f, 8, 12);
    b.at(Vec3(0.0f));
}

void checkpointGate(MeshBuilder& b)
{
    // The two posts 16 m apart, where the gate's trigger box ends.
    gatePost(b, -8.0f, 6.5f, kSignalOrange);
    gatePost(b, 8.0f, 6.5f, kSignalOrange);
    b.at(Vec3(0.0f));
}

void checkpointMarker(MeshBuilder& b)
{
    // An arch over the gate and arrows pointing down into it, hidden once the gate is taken.
    const int pieces = 16;
    for (int i = 0; i < pieces; ++i) {
        const float a0 = 180.0f * static_cast<float>(i) / static_cast<float>(pieces);
        b.color(i % 2 == 0 ? kHazardYellow : kSignalOrange)
            .at(Vec3(0.0f), {0, 0, a0})
            .torus(8.0f, 0.32f, 4, 10, 180.0f / static_cast<float>(pieces));
    }
    const glm::vec4 arrow{0.2f, 0.95f, 0.35f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        const float y = 5.6f + 0.75f * static_cast<float>(i);
        b.color(arrow).at({-0.42f, y, 0}, {0, 0, 45}).box({0.22f, 1.2f, 0.22f});
        b.color(arrow).at({0.42f, y, 0}, {0, 0, -45}).box({0.22f, 1.2f, 0.22f});
    }
    b.at(Vec3(0.0f));
}

} // namespace wf::models
