/*
 * Runs an IronSourceClient on a simulated clock and checks its call record, its readiness answers
 * and the events it raises. A client must be initialised before anything loads; init() also starts
 * loading a rewarded video, while interstitials are loaded on request. Showing an ad uses it up,
 * and a rewarded video is then replaced without being asked for. In quickSettings() the first
 * number acts as the load time and the second as the length of an ad, so the steps given to
 * advance() follow from those two.
 */
#include "platform/ads/IronSourceClient.h"

#include "platform/ads/AdCallLog.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

using Strings = std::vector<std::string>;

TEST(IronSourceClient, NothingLoadsBeforeInit)
{
    AdSimulation sim(quickSettings());
    IronSourceClient ironSource(sim);
    ironSource.loadInterstitial();
    sim.advance(5.0);
    EXPECT_FALSE(ironSource.isInterstitialReady());
    EXPECT_FALSE(ironSource.isRewardedVideoAvailable());
    // The load attempt is recorded and then fails, even with five seconds to finish. The question
    // about readiness is itself recorded as a call; the rewarded one belongs to another kind and
    // is filtered out here.
    EXPECT_EQ(actionsOf(sim, AdNetworkId::IronSource, AdKind::Interstitial),
              (Strings{"load", "loadFailed", "isReady"}));
}

TEST(IronSourceClient, InitPassesConsentAndUserIdAndRepeatsHarmlessly)
{
    AdSimulation sim(quickSettings());
    IronSourceClient ironSource(sim);
    ironSource.setConsent(true);
    ironSource.setUserId("user-1");
    ironSource.init("key-1");
    // Consent may change after init(), and the next init() must carry the new value, which the
    // check on the last recorded "init" confirms. The user id set earlier stays.
    ironSource.setConsent(false);
    ironSource.init("key-1");
    EXPECT_TRUE(ironSource.initialized());
    EXPECT_EQ(ironSource.initCount(), 2);
    EXPECT_FALSE(ironSource.consent());
    EXPECT_EQ(ironSource.userId(), "user-1");
    EXPECT_EQ(actionsOf(sim, AdNetworkId::IronSource, AdKind::Service),
              (Strings{"setConsent", "setUserId", "init", "setConsent", "init"}));
    EXPECT_EQ(lastCall(sim, AdNetworkId::IronSource, "init")->consent, false);

    // One rewarded video loads, not one per init.
    int available = 0;
    // Subscribing after both init() calls is early enough, because the load ends in a later
    // advance(). If the second init() had started another load, this could count 2.
    ironSource.rewardedEvents().availabilityChanged.push_back([&](bool a) { available += a ? 1 : 0; });
    sim.advance(0.5);
    EXPECT_EQ(available, 1);
    EXPECT_TRUE(ironSource.isRewardedVideoAvailable());
}

TEST(IronSourceClient, InterstitialLoadsShowsAndIsUsedUp)
{
    AdSimulation sim(quickSettings(0.5f, 2.0f));
    IronSourceClient ironSource(sim);
    ironSource.init("key");
    ironSource.loadInterstitial();
    EXPECT_FALSE(ironSource.isInterstitialReady());
    sim.advance(0.5);
    ASSERT_TRUE(ironSource.isInterstitialReady());
    ironSource.showInterstitial();
    EXPECT_TRUE(sim.covering());
    // The ad is used up as soon as it is shown, not when it closes two seconds later.
    EXPECT_FALSE(ironSource.isInterstitialReady());
    sim.advance(2.0);
    EXPECT_FALSE(sim.covering());
}

TEST(IronSourceClient, RewardedEventsByOutcomeOncePerSubscription)
{
    struct Case {
        const char* name;
        RewardOutcome outcome;
        bool playerCloses;
        Strings events;
    };
    // The reward line appears twice because two handlers subscribe to it, and it comes before
    // "closed". Closing early loses both "ended" and the reward although the configured outcome is
    // Finished. A failed show opens nothing. Each case ends with "available" from the automatic
    // reload.
    const Case cases[] = {
        {"finished",
         RewardOutcome::Finished,
         false,
         {"available", "unavailable", "opened", "started", "ended", "rewarded Lives 3", "rewarded Lives 3", "closed",
          "available"}},
        {"skipped",
         RewardOutcome::Skipped,
         false,
         {"available", "unavailable", "opened", "started", "closed", "available"}},
        {"closed early",
         RewardOutcome::Finished,
         true,
         {"available", "unavailable", "opened", "started", "closed", "available"}},
        {"failed", RewardOutcome::Failed, false, {"available", "unavailable", "show failed", "available"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworkSettings settings = quickSettings(0.5f, 2.0f);
        settings.ironsource.rewardedOutcome = c.outcome;
        settings.ironsource.rewardName = "Lives";
        settings.ironsource.rewardAmount = 3;
        AdSimulation sim(settings);
        IronSourceClient ironSource(sim);
        Strings heard;
        auto& e = ironSource.rewardedEvents();
        e.availabilityChanged.push_back([&](bool a) { heard.push_back(a ? "available" : "unavailable"); });
        e.opened.push_back([&] { heard.push_back("opened"); });
        e.started.push_back([&] { heard.push_back("started"); });
        e.ended.push_back([&] { heard.push_back("ended"); });
        e.closed.push_back([&] { heard.push_back("closed"); });
        e.showFailed.push_back([&](const std::string&) { heard.push_back("show failed"); });
        // Two subscriptions to the reward: each hears it.
        AdShowId rewardedShow = 0;
        for (int i = 0; i < 2; ++i) {
            e.rewarded.push_back([&](const IronSourcePlacement& p) {
                EXPECT_EQ(p.name, IronSourceClient::kDefaultRewardedPlacement);
                heard.push_back("rewarded " + p.rewardName + " " + std::to_string(p.rewardAmount));
                // Zero means no reward heard yet: the first handler stores the show id and the
                // second compares its own with it, so both must be told of the same show.
                if (rewardedShow != 0) {
                    EXPECT_EQ(rewardedShow, p.showId);
                }
                rewardedShow = p.showId;
            });
        }

        ironSource.init("key");
        sim.advance(0.5);
        ASSERT_TRUE(ironSource.isRewardedVideoAvailable());
        ironSource.showRewardedVideo();
        EXPECT_FALSE(ironSource.isRewardedVideoAvailable());
        // A step of zero length runs what is due now without moving the clock. In the early-close
        // case "opened" and "started" are thus heard before closeAd() ends the video.
        sim.advance(0.0);
        if (c.playerCloses) {
            EXPECT_TRUE(sim.closeAd());
        }
        // Two seconds play the video to its end, and the reload that starts then needs the 0.5
        // below. After an early close or a failure the reload already fits into this step.
        sim.advance(2.0);
        // And a new video loads by itself.
        sim.advance(0.5);
        EXPECT_EQ(heard, c.events);
        EXPECT_TRUE(ironSource.isRewardedVideoAvailable());
    }
}

TEST(IronSourceClient, ANetworkThatNeverFillsStaysQuiet)
{
    AdNetworkSettings settings = quickSettings();
    settings.ironsource.rewarded.fillRate = 0.0f;
    AdSimulation sim(settings);
    IronSourceClient ironSource(sim);
    ironSource.init("key");
    // Drops what init() recorded, so that the empty list after a minute shows that no retry was
    // recorded. Readiness is asked last because such a question may add a call of its own.
    sim.clearCalls();
    sim.advance(60.0);
    EXPECT_TRUE(sim.calls().empty());
    EXPECT_FALSE(ironSource.isRewardedVideoAvailable());
}

} // namespace
} // namespace wf::test
