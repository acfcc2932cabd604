// The fifteen levels as the autopilot rides them (the level report's rides): each is cleared
// with its recommended jet ski, the spare time shrinks along the game, stunts, barrels and
// riders are spread over it, and every jet ski can ride every stunt course.

#include "AppTestSupport.h"

#include "app/LevelReport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace wf {
namespace {

constexpr int kLevels = 15;
constexpr int kModels = 3;

class LevelCurve : public ::testing::Test {
protected:
    RunOptions options() const
    {
        RunOptions o;
        o.headless = true;
        o.dataRoot = WF_DATA_ROOT;
        o.dataDir = dir_.path() / "user";
        return o;
    }

    /// Each level ridden with its recommended jet ski (a first ride with jet ski 1 says which).
    std::vector<LevelRide> recommendedRides() const
    {
        std::vector<LevelRide> rides;
        for (int level = 1; level <= kLevels; ++level) {
            LevelRide first = rideLevel(options(), level, 1);
            rides.push_back(first.recommended == 1 ? first : rideLevel(options(), level, first.recommended));
        }
        return rides;
    }

    test::ScratchDir dir_;
};

TEST_F(LevelCurve, EachLevelIsClearedWithItsRecommendedJetSkiWithLessTimeToSpareAsTheGameGoesOn)
{
    const std::vector<LevelRide> rides = recommendedRides();
    std::vector<double> spare;
    for (const LevelRide& r : rides) {
        SCOPED_TRACE(fmt::format("level {} with jet ski {}", r.level, r.model));
        EXPECT_TRUE(r.completed) << r.failure;
        EXPECT_EQ(r.stuntsDone, r.stunts);
        ASSERT_GT(r.countdown, 0);
        spare.push_back(r.spareSeconds() / r.countdown);
    }
    for (int i = 0; i < 3; ++i) EXPECT_GT(spare[i], 0.5) << "level " << i + 1 << " is forgiving";
    for (int i = 12; i < 15; ++i) EXPECT_LT(spare[i], 1.0 / 3.0) << "level " << i + 1 << " is tight";
    // Five levels at a time, the share of the countdown left over falls.
    const auto block = [&](int first) { return std::accumulate(spare.begin() + first, spare.begin() + first + 5, 0.0); };
    EXPECT_GT(block(0), block(5));
    EXPECT_GT(block(5), block(10));

    int withStunts = 0;
    int withBarrels = 0;
    int withRiders = 0;
    int mostRiders = 0;
    for (const LevelRide& r : rides) {
        withStunts += r.stunts > 0;
        withBarrels += r.barrels > 0;
        withRiders += r.riders > 0;
        mostRiders = std::max(mostRiders, r.riders);
    }
    EXPECT_GE(withStunts, 8);
    EXPECT_GE(withBarrels, 8);
    EXPECT_GE(withRiders, 8);
    EXPECT_EQ(mostRiders, 4);
    EXPECT_GE(rides[13].stunts, 3);
    EXPECT_GE(rides[14].stunts, 3);
    EXPECT_GT(rides[14].barrels, rides[2].barrels) << "more barrels late than early";
}

TEST_F(LevelCurve, EveryJetSkiLandsEveryStuntCourse)
{
    // The countdown is the jet ski's business (the slow ones are not recommended late in the
    // game); the course itself, its ramps, kickers and landings, must suit every model.
    constexpr int kNoHurry = 600;
    for (int level = 1; level <= kLevels; ++level) {
        const LevelRide probe = rideLevel(options(), level, 1, kNoHurry);
        if (probe.stunts == 0) continue;
        for (int model = 1; model <= kModels; ++model) {
            SCOPED_TRACE(fmt::format("level {} with jet ski {}", level, model));
            const LevelRide r = model == 1 ? probe : rideLevel(options(), level, model, kNoHurry);
            EXPECT_TRUE(r.completed) << r.failure;
            EXPECT_EQ(r.stuntsDone, r.stunts);
        }
    }
}

} // namespace
} // namespace wf
