#include "game/level/GhostTrack.h"

#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wf {
namespace {

// Two minutes of a lively ride: weaving, bobbing, turning and one full flip.
GhostTrack lively(std::size_t samples)
{
    GhostTrack track;
    track.jetSki = 3;
    for (std::size_t i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) * GhostTrack::kInterval;
        const Vec3 at{30.0f * std::sin(t * 0.2f), 0.2f + 0.3f * std::sin(t * 2.5f), 15.0f * t};
        const float flip = (t > 40.0f && t < 41.0f) ? (t - 40.0f) * 360.0f : 0.0f;
        track.add({at, eulerToQuat({flip, 40.0f * std::sin(t * 0.3f), 5.0f * std::sin(t)})});
    }
    return track;
}

TEST(GhostTrackTest, ATwoMinuteRideRoundTripsCloselyInAFewKilobytes)
{
    const GhostTrack ride = lively(2400);
    const std::vector<std::uint8_t> bytes = ride.encode();
    // Every channel moves all the time here; a real ride on level 1 codes in about 3 bytes a sample.
    EXPECT_LT(bytes.size(), 12U * 1024U);

    std::string error;
    const auto back = GhostTrack::decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->jetSki, 3);
    ASSERT_EQ(back->sampleCount(), ride.sampleCount());
    for (double t : {0.0, 0.025, 12.34, 40.5, 119.95}) {
        SCOPED_TRACE(t);
        EXPECT_LT(glm::distance(back->at(t).position, ride.at(t).position), 0.01f);
        EXPECT_LT(angleBetween(back->at(t).rotation, ride.at(t).rotation), 0.1f);
    }
}

TEST(GhostTrackTest, PlaybackInterpolatesBetweenSamplesAndHoldsAtTheEnds)
{
    GhostTrack track;
    track.add({{0, 0, 0}, eulerToQuat({0, 0, 0})});
    track.add({{1, 2, 4}, eulerToQuat({0, 90, 0})});
    EXPECT_DOUBLE_EQ(track.duration(), GhostTrack::kInterval);
    const GhostPose mid = track.at(GhostTrack::kInterval / 2);
    EXPECT_NEAR(mid.position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.position.z, 2.0f, 1e-5f);
    EXPECT_NEAR(angleBetween(mid.rotation, eulerToQuat({0, 45, 0})), 0.0f, 0.05f);
    EXPECT_EQ(track.at(-1.0).position, Vec3(0, 0, 0));
    EXPECT_EQ(track.at(99.0).position, Vec3(1, 2, 4));
    EXPECT_EQ(GhostTrack{}.at(1.0).position, Vec3(0, 0, 0));
}

TEST(GhostTrackTest, BrokenBytesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> good = lively(100).encode();
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<std::uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    std::vector<std::uint8_t> tooMany = {'W', 'F', 'G', 2, 1, 0xff, 0xff, 0xff, 0x7f};
    // One sample whose first channel jumps far past any place on the water (the rotation
    // channel beside it is a unit quaternion).
    std::vector<std::uint8_t> farAway = {'W', 'F', 'G', 2, 1, 1, 0x09, 0xfe, 0xff, 0xff, 0x0f, 0x80, 0x80, 0x02};
    // A sample that says it carries an eighth channel.
    std::vector<std::uint8_t> badMask = {'W', 'F', 'G', 2, 1, 1, 0x80};
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},           {"truncated", truncated},  {"trailing byte", trailing}, {"wrong magic", wrongMagic},
        {"huge count", tooMany}, {"out of range", farAway}, {"unending varint", {'W', 'F', 'G', 2, 0xff, 0xff}},
        {"eighth channel", badMask},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(GhostTrack::decode(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace wf
