/*
 * Plays AdMob interstitials, rewarded videos and banners against a simulated clock and checks both
 * what the ads report and what the simulation recorded. Each test makes an AdSimulation and puts
 * an AdMobClient on it, so the simulation is declared first and outlives the client. Loads end and
 * video events arrive inside sim.advance(), which is why states are read before and after a step
 * of time. An interstitial's isLoaded() is itself recorded, so the test's own checks show up in
 * the expected list.
 */
#include "platform/ads/AdMobClient.h"

#include "platform/ads/AdCallLog.h"
#include "platform/core/Handle.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

using Strings = std::vector<std::string>;

TEST(AdMobClient, InterstitialLoadsAfterItsLoadTimeAndIsUsedUpByAShow)
{
    AdSimulation sim(quickSettings(0.5f, 2.0f));
    AdMobClient admob(sim);
    AdMobInterstitial& ad = admob.createInterstitial("unit-1");
    EXPECT_EQ(ad.adUnit(), "unit-1");
    ad.loadAd(AdRequest{}.addExtra("npa", "1"));
    sim.advance(0.4);
    EXPECT_FALSE(ad.isLoaded());
    // 0.4 + 0.1 just reaches the load time of 0.5 s: a load that falls due at the current time has
    // ended.
    sim.advance(0.1);
    EXPECT_TRUE(ad.isLoaded());

    ad.show();
    EXPECT_TRUE(sim.covering());
    EXPECT_FALSE(ad.isLoaded());
    sim.advance(2.0);
    EXPECT_FALSE(sim.covering());
    ad.show(); // nothing loaded: nothing covers the game
    EXPECT_FALSE(sim.covering());

    // The three isLoaded entries are the checks above: one at 0.4 s, one after loading, one while
    // the ad covers the game. The last show is recorded although nothing was loaded, and no closed
    // follows it.
    EXPECT_EQ(actionsOf(sim, AdNetworkId::AdMob, AdKind::Interstitial),
              (Strings{"create", "load", "isLoaded", "loaded", "isLoaded", "show", "isLoaded", "closed", "show"}));
    const AdCall* load = lastCall(sim, AdNetworkId::AdMob, "load");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->extras, (std::vector<std::pair<std::string, std::string>>{{"npa", "1"}}));
    EXPECT_EQ(load->identifier, "unit-1");
}

TEST(AdMobClient, NoFillLeavesTheInterstitialNotLoaded)
{
    AdNetworkSettings settings = quickSettings();
    settings.admob.interstitial.fillRate = 0.0f;
    AdSimulation sim(settings);
    AdMobClient admob(sim);
    AdMobInterstitial& ad = admob.createInterstitial("unit");
    ad.loadAd({});
    sim.advance(5.0);
    // Five seconds lie well past the load time of 0.5 s, so Failed means that the load ended
    // without an ad, not that it is still running.
    EXPECT_EQ(ad.state(), AdLoadState::Failed);
    EXPECT_FALSE(ad.isLoaded());
}

TEST(AdMobClient, ADiscardedInterstitialIsGoneAndItsLoadEndsQuietly)
{
    AdSimulation sim(quickSettings());
    AdMobClient admob(sim);
    AdMobInterstitial& ad = admob.createInterstitial("unit");
    // `ad` refers to a destroyed object after discard(), so the handle, which turns false with it,
    // is asked instead.
    const Handle<AdMobInterstitial> handle(ad);
    ad.loadAd({});
    admob.discard(ad);
    EXPECT_FALSE(handle);
    EXPECT_EQ(admob.interstitialCount(), 0u);
    sim.advance(5.0);
    EXPECT_EQ(actionsOf(sim, AdNetworkId::AdMob, AdKind::Interstitial), (Strings{"create", "load"}));
}

TEST(AdMobClient, RewardedVideoEventsByOutcome)
{
    struct Case {
        const char* name;
        RewardOutcome outcome;
        bool playerCloses;
        Strings events;
        bool covers;
    };
    // In the failed case the ad loads but its show does not cover the game, yet opened, started
    // and closed still come; just the reward is missing. Closing early costs the reward too, even
    // where the outcome is Finished.
    const Case cases[] = {
        {"finished",
         RewardOutcome::Finished,
         false,
         {"loaded", "opened", "started", "rewarded 2 gems", "closed"},
         true},
        {"skipped", RewardOutcome::Skipped, false, {"loaded", "opened", "started", "closed"}, true},
        {"closed early", RewardOutcome::Finished, true, {"loaded", "opened", "started", "closed"}, true},
        {"failed", RewardOutcome::Failed, false, {"loaded", "opened", "started", "closed"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworkSettings settings = quickSettings(0.5f, 3.0f);
        settings.admob.rewardedOutcome = c.outcome;
        settings.admob.rewardName = "gems";
        settings.admob.rewardAmount = 2;
        AdSimulation sim(settings);
        AdMobClient admob(sim);
        AdMobRewardedVideo& video = admob.rewardedVideo();
        EXPECT_EQ(&video, &admob.rewardedVideo());
        Strings heard;
        AdShowId rewardedShow = 0;
        auto& e = video.events();
        e.loaded.push_back([&] { heard.push_back("loaded"); });
        e.opened.push_back([&] { heard.push_back("opened"); });
        e.started.push_back([&] { heard.push_back("started"); });
        e.closed.push_back([&] { heard.push_back("closed"); });
        e.rewarded.push_back([&](const AdMobReward& r) {
            heard.push_back("rewarded " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
            rewardedShow = r.showId;
        });

        video.loadAd(AdRequest{}, "rewarded-unit");
        sim.advance(0.5);
        ASSERT_TRUE(video.isLoaded());
        video.show();
        // Events come later, as from a real client library, never inside show().
        EXPECT_EQ(heard, (Strings{"loaded"}));
        // A step of zero seconds delivers what is already due without using up any of the ad's 3
        // seconds.
        sim.advance(0.0);
        EXPECT_EQ(sim.covering(), c.covers);
        // No ad covers the game in the failed case, so the pointer is null there and has to be
        // tested before its id is read.
        const AdShowId shown = sim.coveringAd() ? sim.coveringAd()->id : 0;
        if (c.playerCloses) {
            sim.advance(1.0);
            EXPECT_TRUE(sim.closeAd());
        }
        sim.advance(3.0);
        EXPECT_FALSE(sim.covering());
        EXPECT_EQ(heard, c.events);
        if (c.outcome == RewardOutcome::Finished && !c.playerCloses) {
            EXPECT_EQ(rewardedShow, shown);
        }
        EXPECT_FALSE(video.isLoaded());
    }
}

TEST(AdMobClient, BannerViewsLoadShowAndHide)
{
    AdNetworkSettings settings = quickSettings(0.5f);
    settings.admob.bigBanner.fillRate = 0.0f;
    AdSimulation sim(settings);
    AdMobClient admob(sim);
    AdMobBannerView& banner = admob.createBanner("banner-unit", kAdSizeBanner, AdPosition::Top);
    AdMobBannerView& big = admob.createBanner("big-unit", kAdSizeMediumRectangle, AdPosition::BottomRight);
    EXPECT_EQ(banner.kind(), AdKind::Banner);
    EXPECT_EQ(big.kind(), AdKind::BigBanner);
    EXPECT_EQ(lastCall(sim, AdNetworkId::AdMob, "create")->detail, "300x250 bottom-right");

    banner.loadAd(AdRequest{}.addExtra("color_bg", "9B30FF"));
    // show() during a load is remembered: the banner appears by itself once the load ends, which
    // is why show stands before loaded in the record below.
    banner.show();
    EXPECT_FALSE(banner.visible()); // still loading
    big.loadAd({});
    big.show();
    sim.advance(0.5);
    EXPECT_TRUE(banner.visible());
    EXPECT_FALSE(big.visible());  // no fill
    EXPECT_FALSE(sim.covering()); // banners overlay the game without stopping it
    banner.hide();
    EXPECT_FALSE(banner.visible());
    EXPECT_EQ(actionsOf(sim, AdNetworkId::AdMob, AdKind::Banner),
              (Strings{"create", "load", "show", "loaded", "hide"}));
    EXPECT_EQ(actionsOf(sim, AdNetworkId::AdMob, AdKind::BigBanner), (Strings{"create", "load", "show", "loadFailed"}));
}

} // namespace
} // namespace wf::test
