/*
 * Checks how the manager drives Velmora: what a rewarded video reports when it ends, when the
 * reload step initialises the client, and how an interstitial is shown. Rewarded shows pass their
 * result on to the log and the reward listeners, while interstitial results are recorded by the
 * client but not acted on.
 */
#include "ads/AdsTestRig.h"

namespace wf::test {
namespace {

constexpr AdNetworkId kVelmora = AdNetworkId::Velmora;

TEST(VelmoraAdapter, RewardedVideoOutcomes)
{
    struct Case {
        const char* name;
        RewardOutcome outcome;
        bool playerCloses;
        Strings log;
        int grants;
    };
    // The third row is set to finish but is closed by the player, and the close wins: it logs a
    // skip and grants nothing.
    const Case cases[] = {
        {"finished", RewardOutcome::Finished, false, {"Reward Given", "Ad Finished. Rewarding player..."}, 1},
        {"skipped", RewardOutcome::Skipped, false, {"Ad Skipped"}, 0},
        {"closed by the player", RewardOutcome::Finished, true, {"Ad Skipped"}, 0},
        {"failed", RewardOutcome::Failed, false, {"Ad failed"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworkSettings settings = adSettings(0.5f, 3.0f);
        settings.velmora.rewardedOutcome = c.outcome;
        AdsRig rig(settings);
        AdsManager& m = rig.manager();
        m.adPlaceholdersList[6].rewardedAds = {RNet::Velmora};
        int grants = 0;
        m.addRewardListener(m, [&](AdShowId) { ++grants; });
        m.InitializeVelmoraAd();
        rig.run(0.6);
        rig.clear();

        // A video that starts counts, whatever happens to it later.
        EXPECT_TRUE(m.ShowRewardedVideo(6));
        EXPECT_EQ(rig.logLines(), (Strings{"rewardedvideo"}));
        rig.clear();
        if (c.playerCloses) {
            // One second in, the video is still on screen, so `closeAd` has something to close.
            rig.run(1.0);
            EXPECT_TRUE(rig.ads->closeAd());
        }
        rig.run(0.1);
        rig.runUntilUncovered();
        rig.run(0.1);
        EXPECT_EQ(rig.logLines(), c.log);
        EXPECT_EQ(grants, c.grants);
        EXPECT_FALSE(m.adfail);
    }
}

// A fill rate of 0 makes both turns fail and reach the reload step, which asks `isInitialized`
// first. The second turn gets yes, so there are two checks but one `initialize`.
TEST(VelmoraAdapter, TheReloadStepInitialisesOnceWithTheGameIdAndTestModeOff)
{
    AdNetworkSettings settings = adSettings();
    settings.velmora.interstitial.fillRate = 0.0f;
    AdsRig rig(settings);
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[1].interstitialAds = {INet::Velmora};
    m.ShowInterstitial(1);
    ASSERT_EQ(rig.calls(kVelmora, "initialize").size(), 1u);
    EXPECT_EQ(rig.calls(kVelmora, "initialize")[0].identifier, "id-velmora-game");
    EXPECT_EQ(rig.calls(kVelmora, "initialize")[0].detail, "test mode off");
    // Long enough for the latch to clear; a latched second turn would skip the reload step and its
    // check.
    rig.run(0.6);
    m.ShowInterstitial(1);
    EXPECT_EQ(rig.calls(kVelmora, "isInitialized").size(), 2u);
    EXPECT_EQ(rig.calls(kVelmora, "initialize").size(), 1u);
}

TEST(VelmoraAdapter, AnInterstitialShowsTheDefaultPlacementWithoutAResultHandler)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[4].interstitialAds = {INet::Velmora};
    m.InitializeVelmoraAd();
    rig.run(0.6);
    rig.clear();
    m.ShowInterstitial(4);
    const auto shows = rig.calls(kVelmora, "show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].placementId, VelmoraClient::kDefaultPlacement);
    rig.runUntilUncovered();
    // The client records the result "finished", but no handler turns it into a log line, unlike a
    // rewarded video.
    EXPECT_TRUE(rig.logLines().empty());
    EXPECT_EQ(rig.calls(kVelmora, "result").at(0).detail, "finished");
}

} // namespace
} // namespace wf::test
