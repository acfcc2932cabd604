// How the three shipped jet skis ride, measured on the real gameplay scene: acceleration from
// rest, the full-lock turning circle at top speed, a drop onto the water and a ramp jump, and
// the wake each leaves at its top speed. The figures are printed with each case; the ranges
// are the feel the game is tuned for.

#include "game/jetski/JetSkiController.h"
#include "game/jetski/RideRig.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/WakeTrail.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace wf::test {
namespace {

/// Far from every level's course, so nothing but water is in the way.
constexpr Vec3 kOpenWater{-400.0f, 0.2f, 0.0f};

struct Acceleration {
    float topSpeed = 0.0f;
    float secondsTo90 = -1.0f;
};

/// Full throttle from rest for 20 s.
Acceleration accelerate(RideRig& r)
{
    r.place(kOpenWater);
    r.hold(0.0f, 0.0f);
    r.runFor(1.0f);
    r.place({kOpenWater.x, r.position().y, kOpenWater.z});
    r.hold(1.0f, 0.0f);
    std::vector<float> speeds;
    for (int i = 0; i < 20 * 60; ++i) {
        r.frame();
        speeds.push_back(r.speed());
    }
    Acceleration a;
    a.topSpeed = speeds.back();
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        if (speeds[i] >= 0.9f * a.topSpeed) {
            a.secondsTo90 = static_cast<float>(i + 1) * RideRig::kFrame;
            break;
        }
    }
    return a;
}

/// From top speed, full lock right with full throttle: the widest span of the path once the
/// turn has settled.
float turningCircle(RideRig& r)
{
    r.hold(1.0f, 1.0f);
    r.runFor(4.0f);
    std::vector<Vec3> path;
    for (int i = 0; i < 6 * 60; ++i) {
        r.frame();
        path.push_back(r.position());
    }
    float widest = 0.0f;
    for (const Vec3& a : path) {
        for (const Vec3& b : path) widest = std::max(widest, std::hypot(a.x - b.x, a.z - b.z));
    }
    return widest;
}

struct Drop {
    float settleSeconds = -1.0f;
    float highestAfterLanding = -1.0f; ///< the bounce back up after the deepest dip
    float restHeight = 0.0f;
};

/// Released at rest with the root 3 m above the water.
Drop drop(RideRig& r)
{
    r.place({kOpenWater.x, 3.0f, kOpenWater.z});
    r.hold(0.0f, 0.0f);
    std::vector<float> heights;
    for (int i = 0; i < 8 * 60; ++i) {
        r.frame();
        heights.push_back(r.position().y);
    }
    Drop d;
    d.restHeight = heights.back();
    // The bounce: the highest point after the deepest dip of the landing.
    const auto deepest = std::min_element(heights.begin(), heights.end());
    d.highestAfterLanding = *std::max_element(deepest, heights.end());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (std::fabs(heights[i] - d.restHeight) > 0.02f) d.settleSeconds = static_cast<float>(i + 1) * RideRig::kFrame;
    }
    return d;
}

struct Jump {
    float airborneSeconds = 0.0f; ///< of game time: the ramp's action zone slows the clock
    float landedAtZ = 0.0f;
    bool flipFinishedInTheAir = false;
};

/// Level 2's ramp (z 64 to 76) taken at top speed; a front flip is started as the jet ski
/// leaves the ramp's far end.
Jump rampJump(RideRig& r)
{
    constexpr float kRampEnd = 76.0f;
    r.place({150.0f, 0.2f, -70.0f});
    r.hold(1.0f, 0.0f);
    Jump j;
    float run = 0.0f;
    bool wasHigh = false;
    bool flipping = false;
    for (int i = 0; i < 30 * 60 && j.landedAtZ == 0.0f; ++i) {
        r.frame();
        const bool high = r.position().y >= JetSkiController::kAirborneHeight;
        run = high ? run + r.engine.time().deltaTime() : 0.0f;
        j.airborneSeconds = std::max(j.airborneSeconds, run);
        if (wasHigh && !high) j.landedAtZ = r.position().z;
        wasHigh = high;
        if (!flipping && high && r.position().z > kRampEnd) {
            r.ski().XFlipStunt(1);
            flipping = true;
        } else if (flipping && !r.ski().inStunt && !j.flipFinishedInTheAir) {
            j.flipFinishedInTheAir = high;
        }
    }
    r.runFor(1.0f); // the splash-down, and in realistic mode its crash test
    return j;
}

class JetSkiFeel : public ::testing::TestWithParam<int> {};

TEST_P(JetSkiFeel, RidesLikeAJetSki)
{
    const int model = GetParam();
    RideRig open(model);
    ASSERT_TRUE(open.loaded());
    open.runFor(1.0f); // dropped in at the spawn point
    const int splashes = open.ski().waterHitSplash->burstCount();
    const Acceleration a = accelerate(open);
    const float circle = turningCircle(open);
    EXPECT_EQ(open.ski().waterHitSplash->burstCount(), splashes) << "riding flat water never splashes down";
    const Drop d = drop(open);
    EXPECT_EQ(open.ski().waterHitSplash->burstCount(), splashes + 1) << "the drop splashes down once";
    RideRig ramp(model, 2);
    ASSERT_TRUE(ramp.loaded());
    const Jump j = rampJump(ramp);

    std::printf("model %d: top %.2f m/s (topSpeed %.1f), 90%% in %.2f s, circle %.1f m, drop settles in %.2f s "
                "(bounces back to %.2f m, rests at %.3f m), ramp airtime %.2f s landing at z %.1f, a flip "
                "from the ramp's end %s in the air\n",
                model, a.topSpeed, open.ski().topSpeed, a.secondsTo90, circle, d.settleSeconds, d.highestAfterLanding,
                d.restHeight, j.airborneSeconds, j.landedAtZ, j.flipFinishedInTheAir ? "finished" : "did not finish");

    EXPECT_NEAR(a.topSpeed, open.ski().topSpeed, 0.05f * open.ski().topSpeed) << "topSpeed is the speed reached";
    EXPECT_GE(a.secondsTo90, 3.0f);
    EXPECT_LE(a.secondsTo90, 6.0f);
    EXPECT_GE(circle, 10.0f);
    EXPECT_LE(circle, 25.0f);
    EXPECT_LE(d.settleSeconds, 2.0f);
    EXPECT_LE(d.highestAfterLanding, JetSkiController::kAirborneHeight);
    EXPECT_LT(d.restHeight, JetSkiController::kAirborneHeight);
    EXPECT_GE(j.airborneSeconds, 1.5f);
    EXPECT_GT(j.landedAtZ, 80.0f) << "it flies off the ramp's far end";
    EXPECT_TRUE(j.flipFinishedInTheAir);
    for (const std::string& event : ramp.events) {
        EXPECT_EQ(event.find("Level Failed"), std::string::npos) << event << ": a straight jump lands safely";
    }
}

/// The wake the jet ski leaves after 8 s of full throttle on open water: how far apart the
/// outer edges of its two arms have grown, and its share of the wake's full size.
struct Wake {
    float speed = 0.0f;
    float width = 0.0f;
    float strength = 0.0f;
};

Wake wakeAtFullThrottle(RideRig& r)
{
    r.runFor(1.0f);
    r.place(kOpenWater);
    r.hold(1.0f, 0.0f);
    r.runFor(8.0f);
    const SceneNode* stern = r.root().findChild("Wake");
    const auto* trail = stern ? stern->getComponent<WakeTrail>() : nullptr;
    EXPECT_NE(trail, nullptr) << "the jet ski has no wake";
    Wake w{r.speed(), 0.0f, trail ? trail->strength() : 0.0f};
    if (!trail) return w;
    // Each pair of points comes as the band, then the left arm, then the right arm.
    int ribbon = 0;
    Vec3 leftEdge{0.0f};
    trail->forEachStretch([&](const WakeTrail::Section&, const WakeTrail::Section& newer) {
        if (ribbon == 1) leftEdge = newer.left;
        if (ribbon == 2) w.width = std::max(w.width, std::hypot(newer.right.x - leftEdge.x, newer.right.z - leftEdge.z));
        ribbon = (ribbon + 1) % 3;
    });
    return w;
}

TEST(JetSkiWake, EachFasterModelLeavesAWiderWakeAtItsTopSpeed)
{
    std::vector<Wake> wakes;
    for (const int model : {1, 2, 3}) {
        RideRig r(model);
        ASSERT_TRUE(r.loaded());
        wakes.push_back(wakeAtFullThrottle(r));
        const Wake& w = wakes.back();
        std::printf("model %d: %.2f m/s (topSpeed %.1f), wake %.2f m wide at %.2f of its full size\n", model, w.speed,
                    r.ski().topSpeed, w.width, w.strength);
        EXPECT_NEAR(w.speed, r.ski().topSpeed, 0.1f * r.ski().topSpeed) << "model " << model << " not at top speed";
        EXPECT_GT(w.width, 2.0f) << "model " << model << " leaves hardly any wake";
    }
    for (std::size_t i = 1; i < wakes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "model " << i + 1 << " against model " << i);
        EXPECT_GT(wakes[i].strength, wakes[i - 1].strength + 0.05f);
        EXPECT_GT(wakes[i].width, wakes[i - 1].width * 1.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, JetSkiFeel, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& model) { return "JetSki" + std::to_string(model.param); });

} // namespace
} // namespace wf::test
