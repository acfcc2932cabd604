/*
 * Runs a VelmoraClient on a simulated clock and checks which placements are ready and what a show
 * reports back. After initialize() the client loads its placements by itself, show() uses one up,
 * and the reload starts when the ad has closed. The result of a show arrives through the callback
 * in a later advance(), together with the id of that show.
 */
#include "platform/ads/VelmoraClient.h"

#include "platform/ads/AdCallLog.h"

#include <gtest/gtest.h>

#include <optional>

namespace wf::test {
namespace {

TEST(VelmoraClient, InitialisesOnceAndThenKeepsItsPlacementsLoaded)
{
    AdSimulation sim(quickSettings(0.5f, 1.0f));
    VelmoraClient velmora(sim);
    EXPECT_FALSE(velmora.isInitialized());
    EXPECT_FALSE(velmora.isReady());
    velmora.initialize("game-1", false);
    // The second call is counted but changes neither the game id nor the test mode.
    velmora.initialize("game-2", true);
    EXPECT_EQ(velmora.gameId(), "game-1");
    EXPECT_FALSE(velmora.testMode());
    EXPECT_EQ(velmora.initializeCount(), 2);
    sim.advance(0.5);
    EXPECT_TRUE(velmora.isReady());
    EXPECT_TRUE(velmora.isReady(VelmoraClient::kRewardedPlacement));
    EXPECT_FALSE(velmora.isReady("someOtherPlacement"));

    velmora.show();
    EXPECT_FALSE(velmora.isReady());
    sim.advance(1.0); // the ad closes, then the placement reloads
    EXPECT_FALSE(velmora.isReady());
    // The ad loaded at 0.5 and closed at 1.5, so its replacement is ready at 2.0.
    sim.advance(0.5);
    EXPECT_TRUE(velmora.isReady());
}

TEST(VelmoraClient, ShowResultsByOutcome)
{
    struct Case {
        const char* name;
        std::string_view placement;
        RewardOutcome outcome;
        bool playerCloses;
        VelmoraShowResult result;
        bool covers;
    };
    // An early close turns a configured Finished into Skipped. A failed show puts nothing on the
    // screen, hence covers is false, but it still owes a result. The empty name selects the
    // default placement.
    const Case cases[] = {
        {"rewarded finished", VelmoraClient::kRewardedPlacement, RewardOutcome::Finished, false,
         VelmoraShowResult::Finished, true},
        {"rewarded skipped", VelmoraClient::kRewardedPlacement, RewardOutcome::Skipped, false,
         VelmoraShowResult::Skipped, true},
        {"rewarded closed early", VelmoraClient::kRewardedPlacement, RewardOutcome::Finished, true,
         VelmoraShowResult::Skipped, true},
        {"rewarded failed", VelmoraClient::kRewardedPlacement, RewardOutcome::Failed, false, VelmoraShowResult::Failed,
         false},
        // The rewarded outcome is for rewarded videos only.
        {"default placement", "", RewardOutcome::Skipped, false, VelmoraShowResult::Finished, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworkSettings settings = quickSettings(0.5f, 2.0f);
        settings.velmora.rewardedOutcome = c.outcome;
        AdSimulation sim(settings);
        VelmoraClient velmora(sim);
        velmora.initialize("game", false);
        sim.advance(0.5);
        ASSERT_TRUE(velmora.isReady(c.placement));

        std::optional<VelmoraShowResult> result;
        AdShowId resultShow = 0;
        VelmoraShowOptions options;
        options.resultCallback = [&](VelmoraShowResult r, AdShowId id) {
            result = r;
            resultShow = id;
        };
        velmora.show(c.placement, options);
        EXPECT_EQ(sim.covering(), c.covers);
        // Taken now because the ad has left the screen by the time the result can be compared. It
        // is 0 when nothing covers.
        const AdShowId shown = sim.coveringAd() ? sim.coveringAd()->id : 0;
        // Even a failure is not reported from inside show(), so a caller can finish its own work
        // first.
        EXPECT_FALSE(result.has_value());
        if (c.playerCloses) {
            sim.advance(0.5);
            EXPECT_TRUE(sim.closeAd());
        }
        sim.advance(2.0);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.result);
        // A failed show gets an id as well, although no ad with that id was on the screen.
        EXPECT_NE(resultShow, 0u);
        if (c.covers) {
            EXPECT_EQ(resultShow, shown);
        }
        EXPECT_EQ(lastCall(sim, AdNetworkId::Velmora, "result")->detail, velmoraShowResultName(c.result));
    }
}

} // namespace
} // namespace wf::test
