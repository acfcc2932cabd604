// The wake behind a moving stern: foam and spray that grow with speed, none at rest or in the
// air, and scaling that leaves the sprays' counts (which headless runs keep) untouched.

#include "platform/effects/ParticleSpray.h"
#include "platform/effects/WakeTrail.h"
#include "platform/scene/SceneNode.h"

#include "platform/ui/UITestKit.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf::test {
namespace {

/// A stern riding straight along +z at a steady speed, its wake and its spray.
struct Stern {
    explicit Stern(bool particles = true) : engine(EngineOptions{.headless = true, .seed = 5, .particles = particles})
    {
        registerPresentationComponents(engine.registry());
        node = &engine.activeScene().createNode("Stern");
        node->setPosition({0.0f, 0.1f, 0.0f});
        spray = &node->addComponent<ParticleSpray>();
        spray->setMinEmission(100.0f);
        spray->setMaxEmission(100.0f);
        wake = &node->addComponent<WakeTrail>();
        wake->sprays = {Handle<ParticleSpray>(spray)};
    }

    void ride(float speed, float seconds, float height = 0.1f)
    {
        const auto frames = std::lround(seconds * 60.0f);
        for (long i = 0; i < frames; ++i) {
            const Vec3 at = node->position();
            node->setPosition({at.x, height, at.z + speed / 60.0f});
            engine.frame(1.0f / 60.0f);
        }
    }

    /// How far back the foam reaches, how wide it spreads, and how many stretches show.
    struct Extent {
        float length = 0.0f;
        float width = 0.0f;
        int stretches = 0;
        float longestStretch = 0.0f;
    };
    [[nodiscard]] Extent foam() const
    {
        Extent e;
        const Vec3 at = node->position();
        wake->forEachStretch([&](const WakeTrail::Section& older, const WakeTrail::Section& newer) {
            if (older.opacity <= 0.0f && newer.opacity <= 0.0f) return;
            ++e.stretches;
            e.longestStretch = std::max(e.longestStretch, glm::length(newer.left - older.left));
            for (const Vec3 edge : {older.left, older.right, newer.left, newer.right}) {
                e.length = std::max(e.length, at.z - edge.z);
                e.width = std::max(e.width, 2.0f * std::abs(edge.x));
            }
        });
        return e;
    }

    [[nodiscard]] float meanParticleSize() const
    {
        if (spray->particles().empty()) return 0.0f;
        float sum = 0.0f;
        for (const auto& p : spray->particles()) sum += p.size;
        return sum / static_cast<float>(spray->particles().size());
    }

    Engine engine;
    SceneNode* node = nullptr;
    ParticleSpray* spray = nullptr;
    WakeTrail* wake = nullptr;
};

TEST(WakeTrail, GrowsLongerWiderAndDenserWithSpeedAndIsNothingAtRest)
{
    struct Seen {
        float speed;
        Stern::Extent foam;
        std::size_t particles;
        float particleSize;
    };
    std::vector<Seen> seen;
    for (const float speed : {0.0f, 4.0f, 8.0f, 16.0f}) {
        Stern s;
        s.ride(speed, 3.0f);
        seen.push_back({speed, s.foam(), s.spray->particles().size(), s.meanParticleSize()});
        EXPECT_NEAR(s.wake->strength(), speed / s.wake->topSpeed, 0.02f) << speed << " m/s";
    }
    EXPECT_EQ(seen[0].foam.stretches, 0) << "foam at rest";
    EXPECT_EQ(seen[0].particles, 0u) << "spray at rest";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(testing::Message() << seen[i].speed << " m/s against " << seen[i - 1].speed);
        EXPECT_GT(seen[i].foam.length, seen[i - 1].foam.length * 1.5f);
        EXPECT_GT(seen[i].foam.width, seen[i - 1].foam.width * 1.3f);
        EXPECT_GT(seen[i].particles, seen[i - 1].particles);
        EXPECT_GT(seen[i].particleSize, seen[i - 1].particleSize);
    }
    // At top speed the foam lasts its whole lifetime: 16 m/s x 1.8 s behind the stern.
    const Stern::Extent full = seen.back().foam;
    EXPECT_NEAR(full.length, 16.0f * 1.8f, 3.0f);
    // The arms start at the band's edges and part at 1.5 m/s for 1.8 s; their own outer edges
    // lie a little further out.
    const float armsApart = 2.0f * (1.4f / 2 + 1.5f * 1.8f);
    EXPECT_GT(full.width, armsApart);
    EXPECT_LT(full.width, armsApart + 2.0f);
}

TEST(WakeTrail, LaysNothingInTheAirAndHoldsStillWhilePaused)
{
    Stern s;
    s.ride(16.0f, 1.0f, 2.0f);
    EXPECT_EQ(s.foam().stretches, 0) << "a hull 2 m up lays foam";
    s.spray->emit(20);
    EXPECT_TRUE(s.spray->particles().empty()) << "a hull in the air throws spray";

    // Ride, jump 16 m, ride on: two runs of foam, nothing across the jump.
    s.ride(16.0f, 0.5f);
    s.ride(16.0f, 1.0f, 2.0f);
    s.ride(16.0f, 0.5f);
    ASSERT_GT(s.foam().stretches, 0) << "no foam once back on the water";
    EXPECT_LT(s.foam().longestStretch, 2.0f) << "foam drawn across the jump";

    s.engine.time().setTimeScale(0.0f);
    const std::size_t points = s.wake->pointCount();
    const Stern::Extent paused = s.foam();
    s.ride(0.0f, 1.0f);
    EXPECT_EQ(s.wake->pointCount(), points);
    EXPECT_FLOAT_EQ(s.foam().length, paused.length);
}

TEST(WakeTrail, ScalingTheSprayLeavesItsCountsAsAnEngineWithoutParticlesHasThem)
{
    // The headless game keeps no particles and lays no foam; its counts must be the window's.
    Stern drawn(true);
    Stern counted(false);
    for (Stern* s : {&drawn, &counted}) {
        s->ride(0.0f, 1.0f);
        s->ride(6.0f, 2.0f);
        s->spray->emit(30);
    }
    EXPECT_EQ(counted.spray->emittedCount(), drawn.spray->emittedCount());
    EXPECT_GT(drawn.spray->emittedCount(), 200);
    EXPECT_EQ(counted.wake->pointCount(), 0u);
    EXPECT_GT(drawn.wake->pointCount(), 0u);
    EXPECT_LT(drawn.spray->particles().size(), static_cast<std::size_t>(drawn.spray->emittedCount()) / 2)
        << "at 6 of 16 m/s fewer than half of the emitted particles show";
}

} // namespace
} // namespace wf::test
