/*
 * Drives the ads manager against the substitute AdMob network and checks which requests, shows and
 * log lines result. Each test sets up placements in the manager's table, makes the calls a game
 * would make, and lets simulated time pass so loads and ads can progress. The rig records the
 * network calls and the shown ads, which the tests compare by order and count. AdsManager's ad
 * handles are static, so they are read through the class rather than the instance.
 */
#include "ads/AdsTestRig.h"

namespace wf::test {
namespace {

using Extras = std::vector<std::pair<std::string, std::string>>;
constexpr AdNetworkId kAdMob = AdNetworkId::AdMob;

// Three turns on one placement: nothing loaded yet, so the fall-back shows; then the loaded ad
// shows; then that ad is spent and the cycle starts again.
TEST(AdMobAdapter, TheFirstInterstitialTurnOfARunRequestsOneAndFallsBack)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[0].interstitialAds = {INet::Admob};
    m.adPlaceholdersList[0].interstitialFailAd = INet::Velmora;
    m.InitializeVelmoraAd();
    rig.run(1.0);
    // Drops what the set-up recorded, so the counts below start with the first ShowInterstitial.
    rig.clear();
    EXPECT_FALSE(AdsManager::interstitial);

    m.ShowInterstitial(0);
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"velmora"}));
    // Asserted rather than expected, because the next line indexes the first element.
    ASSERT_EQ(rig.calls(kAdMob, "create").size(), 1u);
    EXPECT_EQ(rig.calls(kAdMob, "create")[0].identifier, "id-admob-interstitial");
    EXPECT_EQ(rig.calls(kAdMob, "load").size(), 1u);
    // Kept to observe the first ad's lifetime: the handle tests false once its object is gone,
    // even though the static one then refers to a successor.
    const Handle<AdMobInterstitial> first = AdsManager::interstitial;
    ASSERT_TRUE(first);

    rig.runUntilUncovered();
    rig.run(0.6);
    m.ShowInterstitial(0); // the loaded interstitial shows; no new request
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"velmora", "admob"}));
    EXPECT_EQ(rig.calls(kAdMob, "create").size(), 1u);
    EXPECT_FALSE(m.adfail);

    rig.runUntilUncovered();
    rig.run(0.6);
    m.ShowInterstitial(0); // used up: a new request, and the fall-back
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"velmora", "admob", "velmora"}));
    EXPECT_EQ(rig.calls(kAdMob, "create").size(), 2u);
    EXPECT_FALSE(first); // the previous interstitial is dropped
    EXPECT_TRUE(AdsManager::interstitial);
}

TEST(AdMobAdapter, AnInterstitialStillLoadingCountsAsNotReadyAndIsReplaced)
{
    AdNetworkSettings settings = adSettings();
    // Loading takes 2 seconds and the test waits 0.6 between its two calls, so the second call
    // meets a request still under way.
    settings.admob.interstitial.loadSeconds = 2.0f;
    AdsRig rig(settings);
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[0].interstitialAds = {INet::Admob};
    m.ShowInterstitial(0);
    const Handle<AdMobInterstitial> loading = AdsManager::interstitial;
    rig.run(0.6);
    m.ShowInterstitial(0);
    // The old handle is dead while the static one is live, which tells a replacement from a
    // request that was simply kept.
    EXPECT_FALSE(loading);
    ASSERT_TRUE(AdsManager::interstitial);
    EXPECT_EQ(AdsManager::interstitial->state(), AdLoadState::Loading);
    EXPECT_EQ(rig.calls(kAdMob, "create").size(), 2u);
    EXPECT_TRUE(rig.shown(AdKind::Interstitial).empty());
}

// Runs the same placement with consent given and refused, using a new rig for each so no requests
// carry over. The answer must appear in the extras of every load but the rewarded video's, which
// has none.
TEST(AdMobAdapter, RequestsCarryTheConsentExtraExceptTheRewardedVideo)
{
    struct Case {
        bool consent;
        Extras extras;
    };
    const Case cases[] = {{true, {{"color_bg", "9B30FF"}}}, {false, {{"npa", "1"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consent);
        AdsRig rig;
        AdsManager& m = rig.manager();
        m.adPlaceholdersList[2].interstitialAds = {INet::Admob};
        m.adPlaceholdersList[2].bannerAd = BannerAdNetwork::Admob;
        m.adPlaceholdersList[2].bigBannerAd = BigBannerAdNetwork::Admob;
        m.Initialize(c.consent);
        m.ShowInterstitial(2);
        m.ShowBanner(2);
        m.ShowBigBanner(2);

        const auto loads = rig.calls(kAdMob, "load");
        // Collects the kinds met in the loop. Without the comparison at the end, a kind that was
        // never requested would go unnoticed, since its checks would just not run.
        std::set<AdKind> kinds;
        for (const AdCall& load : loads) {
            SCOPED_TRACE(adKindName(load.kind));
            kinds.insert(load.kind);
            if (load.kind == AdKind::Rewarded) {
                EXPECT_TRUE(load.extras.empty());
                EXPECT_EQ(load.identifier, "id-admob-rewarded");
            } else {
                EXPECT_EQ(load.extras, c.extras);
                EXPECT_EQ(load.placement, 2);
            }
        }
        EXPECT_EQ(kinds, (std::set<AdKind>{AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::BigBanner}));
    }
}

// The same banner is shown before and after the answer changes. One "color_bg" followed by one
// "npa" proves that extras are built per request and not kept from the first initialisation.
TEST(AdMobAdapter, ARequestBuiltAfterAConsentChangeCarriesTheNewAnswer)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[1].bannerAd = BannerAdNetwork::Admob;
    m.Initialize(true);
    m.ShowBanner(1);
    m.Initialize(false);
    m.ShowBanner(1);
    const auto loads = rig.calls(kAdMob, "load");
    Strings bannerExtras;
    for (const AdCall& load : loads) {
        // at(0) throws on a banner load without extras, so a missing answer fails the test instead
        // of being skipped.
        if (load.kind == AdKind::Banner) bannerExtras.push_back(load.extras.at(0).first);
    }
    EXPECT_EQ(bannerExtras, (Strings{"color_bg", "npa"}));
}

TEST(AdMobAdapter, BannersAreMadeOnceAtInitialisationAndShownOnlyForAdMobPlacements)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[1].bannerAd = BannerAdNetwork::Admob;
    m.adPlaceholdersList[1].bigBannerAd = BigBannerAdNetwork::Admob;
    m.ShowBanner(1); // before initialisation there are no views
    m.ShowBigBanner(1);
    EXPECT_TRUE(rig.ads->calls().empty());

    m.Initialize(false);
    // The repeated call must add no views: two banners and two create calls are expected in total,
    // not four.
    m.Initialize(false);
    EXPECT_EQ(rig.ads->admob().banners().size(), 2u);
    const auto created = rig.calls(kAdMob, "create");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].detail, "320x50 top");
    EXPECT_EQ(created[0].identifier, "id-admob-banner");
    EXPECT_EQ(created[1].detail, "300x250 bottom-right");
    EXPECT_EQ(created[1].identifier, "id-admob-big-banner");

    // Placement 0 names no banner network, so the views that now exist must stay hidden.
    m.ShowBanner(0); // bannerAd None
    m.ShowBigBanner(0);
    EXPECT_FALSE(AdsManager::admobBanner->visible());
    m.ShowBanner(1);
    m.ShowBigBanner(1);
    rig.run(0.6);
    EXPECT_TRUE(AdsManager::admobBanner->visible());
    EXPECT_TRUE(AdsManager::admobBigBanner->visible());
    // Visible banners do not count as covering the game, unlike the full-screen ads that other
    // tests wait out with runUntilUncovered.
    EXPECT_FALSE(rig.ads->covering());
    // Each hide call affects its own view; the big banner must still be visible after the small
    // one is hidden.
    m.HideBanner();
    EXPECT_FALSE(AdsManager::admobBanner->visible());
    EXPECT_TRUE(AdsManager::admobBigBanner->visible());
    m.HideBigBanner();
    EXPECT_FALSE(AdsManager::admobBigBanner->visible());
}

// Initialising twice could attach the reward handling twice. The whole log is compared, so a
// second "Reward Given" or a changed order of opening, reward and closing fails the test.
TEST(AdMobAdapter, ARewardedVideoIsWatchedAndRewardedOnceAfterTwoInitialisations)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[6].rewardedAds = {RNet::Admob};
    EXPECT_FALSE(m.ShowRewardedVideo(6)); // no handle before initialisation
    rig.run(0.6);
    m.Initialize(true);
    m.Initialize(true);
    rig.run(0.6);
    // Clears the lines from initialisation and loading, leaving the log to the watched video
    // alone.
    rig.clear();

    EXPECT_TRUE(m.ShowRewardedVideo(6));
    rig.runUntilUncovered();
    EXPECT_EQ(rig.logLines(), (Strings{"AdMob rewarded video opened", "AdMob rewarded video started", "Reward Given",
                                       "AdMob rewarded video rewarded 1 coins", "AdMob rewarded video closed"}));
}

TEST(AdMobAdapter, ALoadThatDoesNotFillIsLoggedWithTheNetworksMessage)
{
    AdNetworkSettings settings = adSettings();
    // A fill rate of 0 makes the load fail on every run, so the outcome does not depend on chance.
    settings.admob.rewarded.fillRate = 0.0f;
    AdsRig rig(settings);
    AdsManager& m = rig.manager();
    m.Initialize(false);
    rig.run(0.6);
    EXPECT_EQ(rig.logged("AdMob rewarded video failed to load: No fill"), 1);
}

} // namespace
} // namespace wf::test
