// The jet skis and their rider. Three models that read apart at a glance: a red and white
// all-rounder, a long blue and yellow cruiser with a twin seat, and a low black and lime racer
// with a tail fin; and the computer riders' purple one. All fit the 1.2 x 0.8 x 3 m hull
// collider of the jet-ski prefab.
#include "platform/math/Math.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Models.h"

#include <array>
#include <vector>

namespace wf::models {

namespace {

struct JetSkiStyle {
    float length;
    float width;
    float deck;  ///< deck height above the waterline at mid-ship
    glm::vec4 bottom, side, deckColor, seat, accent, vest, helmet;
    bool twinSeat;
    bool tailFin;
};

JetSkiStyle styleOf(int model)
{
    switch (model) {
    case 2:
        return {3.1f, 1.18f, 0.44f, {0.93f, 0.93f, 0.90f, 1}, {0.10f, 0.32f, 0.78f, 1}, {0.95f, 0.80f, 0.12f, 1},
                {0.12f, 0.14f, 0.20f, 1}, {0.95f, 0.80f, 0.12f, 1}, {0.98f, 0.55f, 0.10f, 1}, {0.95f, 0.95f, 0.95f, 1},
                true, false};
    case 3:
        return {2.95f, 1.02f, 0.38f, {0.08f, 0.08f, 0.09f, 1}, {0.12f, 0.12f, 0.13f, 1}, {0.45f, 0.90f, 0.12f, 1},
                {0.20f, 0.20f, 0.22f, 1}, {0.45f, 0.90f, 0.12f, 1}, {0.20f, 0.65f, 0.95f, 1}, {0.45f, 0.90f, 0.12f, 1},
                false, true};
    case 4:
        // The computer riders' ski: purple and white, a grey-clad rider.
        return {2.9f, 1.1f, 0.42f, {0.92f, 0.92f, 0.95f, 1}, {0.45f, 0.18f, 0.7f, 1}, {0.92f, 0.92f, 0.95f, 1},
                {0.15f, 0.12f, 0.2f, 1}, {0.98f, 0.45f, 0.75f, 1}, {0.55f, 0.56f, 0.6f, 1}, {0.12f, 0.12f, 0.14f, 1},
                false, false};
    default:
        return {2.9f, 1.1f, 0.42f, {0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.10f, 0.10f, 1}, {0.96f, 0.96f, 0.96f, 1},
                {0.10f, 0.10f, 0.11f, 1}, {0.85f, 0.10f, 0.10f, 1}, {0.98f, 0.78f, 0.10f, 1}, {0.85f, 0.10f, 0.10f, 1},
                false, false};
    }
}

struct HullSection {
    float t;         ///< 0 stern .. 1 nose
    float halfWidth; ///< share of the half width
    float bottom;    ///< metres
    float top;       ///< share of the deck height
};

/// The hull as flat panels between cross-sections: a V bottom, flared sides and a crowned deck.
void hull(MeshBuilder& b, const JetSkiStyle& s)
{
    const std::array<HullSection, 7> sections{{
        {0.00f, 0.86f, -0.12f, 0.85f},
        {0.12f, 1.00f, -0.20f, 0.95f},
        {0.50f, 1.00f, -0.22f, 1.00f},
        {0.74f, 0.86f, -0.17f, 1.06f},
        {0.88f, 0.58f, -0.07f, 1.02f},
        {0.96f, 0.28f, 0.06f, 0.90f},
        {1.00f, 0.06f, 0.16f, 0.74f},
    }};
    // Loop round a section, seen from the nose: keel, chines, sides, gunwales, deck crown.
    auto ring = [&](const HullSection& h) {
        const float w = h.halfWidth * s.width * 0.5f;
        const float top = h.top * s.deck;
        const float z = (h.t - 0.5f) * s.length;
        const float sideY = h.bottom + 0.55f * (top - h.bottom);
        return std::array<Vec3, 8>{Vec3{0, h.bottom, z},        Vec3{0.72f * w, h.bottom + 0.08f, z},
                                   Vec3{w, sideY, z},            Vec3{0.9f * w, top, z},
                                   Vec3{0, top + 0.04f, z},      Vec3{-0.9f * w, top, z},
                                   Vec3{-w, sideY, z},           Vec3{-0.72f * w, h.bottom + 0.08f, z}};
    };
    const std::array<glm::vec4, 8> paint{s.bottom, s.bottom, s.side, s.deckColor, s.deckColor, s.side, s.bottom, s.bottom};
    for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
        const auto a = ring(sections[k]);
        const auto c = ring(sections[k + 1]);
        const Vec3 axis{0.0f, 0.5f * (sections[k].bottom + s.deck * sections[k].top), 0.5f * (a[0].z + c[0].z)};
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t j = (i + 1) % 8;
            const Vec3 mid = 0.25f * (a[i] + a[j] + c[i] + c[j]);
            b.color(paint[i]).polygon({a[i], a[j], c[j], c[i]}, mid - axis);
        }
    }
    const auto stern = ring(sections.front());
    b.color(s.bottom).polygon(std::span<const Vec3>(stern), {0, 0, -1});
    const auto nose = ring(sections.back());
    b.color(s.side).polygon(std::span<const Vec3>(nose), {0, 0, 1});
    // A stripe along each flank.
    for (const float side : {1.0f, -1.0f}) {
        const float x = side * (s.width * 0.5f + 0.004f);
        const float y = 0.5f * (-0.21f + s.deck) - 0.02f;
        b.color(s.accent).polygon({Vec3{x, y, -0.42f * s.length}, Vec3{x, y, 0.18f * s.length},
                                   Vec3{x, y + 0.07f, 0.22f * s.length}, Vec3{x, y + 0.07f, -0.42f * s.length}},
                                  {side, 0, 0});
    }
}

} // namespace

void jetSki(MeshBuilder& b, int model)
{
    const JetSkiStyle s = styleOf(model);
    hull(b, s);
    const float deck = s.deck;

    // Seat on its base, along the deck.
    const float seatLength = s.twinSeat ? 1.25f : 0.95f;
    const float seatZ = s.twinSeat ? -0.42f : -0.3f;
    b.color(s.deckColor).at({0, deck + 0.06f, seatZ}).box({s.width * 0.42f, 0.14f, seatLength});
    b.color(s.seat).at({0, deck + 0.16f, seatZ}, {90, 0, 0}).capsule(0.17f, seatLength, 16, 3);

    // Cowl in front of the rider, sloping down to the nose.
    b.color(s.side).at({0, deck + 0.12f, 0.52f}, {0, 180, 0}).wedge({s.width * 0.66f, 0.26f, 0.62f});
    b.color(glm::vec4(0.15f, 0.2f, 0.25f, 1.0f)).at({0, deck + 0.24f, 0.32f}, {-35, 0, 0}).box({0.46f, 0.16f, 0.03f});

    // Steering column, handlebar and grips.
    b.color(glm::vec4(0.25f, 0.25f, 0.27f, 1.0f)).at({0, deck + 0.33f, 0.22f}, {-25, 0, 0}).cylinder(0.045f, 0.34f, 10);
    b.color(glm::vec4(0.70f, 0.70f, 0.72f, 1.0f)).at({0, deck + 0.5f, 0.16f}, {0, 0, 90}).cylinder(0.024f, 0.72f, 10);
    for (const float side : {1.0f, -1.0f}) {
        b.color(glm::vec4(0.06f, 0.06f, 0.06f, 1.0f)).at({side * 0.32f, deck + 0.5f, 0.16f}, {0, 0, 90}).cylinder(0.036f, 0.14f, 10);
    }

    // Jet nozzle and tow hook at the stern.
    b.color(glm::vec4(0.2f, 0.2f, 0.22f, 1.0f)).at({0, -0.02f, -0.5f * s.length - 0.06f}, {90, 0, 0}).cylinder(0.1f, 0.2f, 14);
    if (s.twinSeat) {
        b.color(glm::vec4(0.75f, 0.75f, 0.78f, 1.0f)).at({0, deck + 0.14f, -0.5f * s.length + 0.12f}).box({s.width * 0.7f, 0.05f, 0.18f});
    }
    if (s.tailFin) {
        b.color(s.accent).at({0, deck + 0.02f, -0.5f * s.length + 0.28f}).wedge({0.05f, 0.32f, 0.42f});
    }

    // The rider sits on the seat, hands on the grips.
    MeshBuilder person;
    rider(person, model);
    b.color(glm::vec4(1.0f)).at({0, deck + 0.3f, -0.28f}).append(person.take());
    b.at(Vec3(0.0f));
}

void rider(MeshBuilder& b, int model)
{
    // Origin at the hips; the grips of the handlebar sit at (+-0.32, 0.2, 0.44) from there.
    const JetSkiStyle s = styleOf(model);
    const glm::vec4 skin{0.87f, 0.68f, 0.52f, 1.0f};
    const glm::vec4 wetsuit{0.10f, 0.11f, 0.14f, 1.0f};

    b.color(wetsuit).at({0, 0.02f, 0.0f}).box({0.34f, 0.18f, 0.26f});
    for (const float side : {1.0f, -1.0f}) {
        const Vec3 hip{side * 0.11f, 0.0f, 0.02f};
        const Vec3 knee{side * 0.17f, 0.04f, 0.42f};
        const Vec3 ankle{side * 0.2f, -0.4f, 0.4f};
        b.color(wetsuit);
        limb(b, hip, knee, 0.085f);
        limb(b, knee, ankle, 0.07f);
        b.color(glm::vec4(0.9f, 0.9f, 0.9f, 1.0f)).at(ankle + Vec3{0, -0.04f, 0.06f}).box({0.1f, 0.08f, 0.22f});

        const Vec3 shoulder{side * 0.19f, 0.5f, 0.14f};
        const Vec3 elbow{side * 0.3f, 0.34f, 0.3f};
        const Vec3 grip{side * 0.32f, 0.2f, 0.44f};
        b.color(s.vest);
        limb(b, shoulder, elbow, 0.06f);
        b.color(skin);
        limb(b, elbow, grip, 0.05f);
        b.color(wetsuit).at(grip).sphere(0.05f, 6, 8);
    }
    // Torso in a life vest, leaning over the bars.
    b.color(s.vest).at({0, 0.3f, 0.06f}, {18, 0, 0}).capsule(0.16f, 0.62f, 14, 3);
    b.color(wetsuit).at({0, 0.3f, 0.06f}, {18, 0, 0}).cylinder(0.165f, 0.05f, 14);
    // Head in a helmet with a dark visor.
    b.color(skin).at({0, 0.66f, 0.16f}).cylinder(0.05f, 0.1f, 8);
    b.color(s.helmet).at({0, 0.8f, 0.18f}).sphere(0.14f, 10, 14);
    b.color(glm::vec4(0.05f, 0.07f, 0.1f, 1.0f)).at({0, 0.79f, 0.31f}, {-8, 0, 0}).box({0.2f, 0.07f, 0.07f});
    b.at(Vec3(0.0f));
}

} // namespace wf::models
