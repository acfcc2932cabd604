// Interstitials kept apart: within `minInterstitialSeconds` of play after one was shown, a
// request goes through its rotation as ever but a ready ad is not shown; rewarded videos are
// never held back.
#include "ads/AdsTestRig.h"

namespace wf::test {
namespace {

constexpr int kSelection = static_cast<int>(AdScene::SelectionScene);
constexpr int kPick = static_cast<int>(AdScene::Loading2);
constexpr int kRewarded = static_cast<int>(AdScene::Rewarded);

// Velmora shows at the first placement and starts the clock; the second placement then asks
// IronSource after `seconds` of play. With 3 s or 29.8 s the ready ad is held back, with 30.2 s it
// covers the game.
TEST(InterstitialSpacing, AReadyAdTooSoonAfterTheLastIsHeldBackWhileItsRotationMovesOn)
{
    struct Case {
        const char* name;
        float seconds; ///< of play between the first ad closing and the second request
        bool shows;
    };
    // 29.8 and 30.2 lie 0.2 s either side of the 30 s limit, several frames away, so frame
    // rounding cannot flip a row.
    const Case cases[] = {{"seconds apart", 3.0f, false}, {"just inside", 29.8f, false}, {"just past", 30.2f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig;
        AdsManager& m = rig.manager();
        m.minInterstitialSeconds = 30.0f;
        m.adPlaceholdersList[kSelection].interstitialAds = {INet::Velmora};
        m.adPlaceholdersList[kPick].interstitialAds = {INet::Ironsource, INet::Admob};
        // A fail network is set so that a held-back ad wrongly treated as a failure would show up
        // as a second name in the asked list.
        m.adPlaceholdersList[kPick].interstitialFailAd = INet::Velmora;
        rig.prime(m, AdKind::Interstitial);
        rig.run(1.0);
        rig.clear();

        m.ShowInterstitial(kSelection);
        ASSERT_EQ(rig.shown(AdKind::Interstitial), Strings{"velmora"});
        // The ad has to close first, so that `seconds` measures play and not the time the ad was
        // on screen.
        rig.runUntilUncovered();
        rig.run(c.seconds);
        rig.clear();

        m.ShowInterstitial(kPick);
        EXPECT_EQ(rig.asked(AdKind::Interstitial), Strings{"ironsource"}) << "the request is made as ever";
        // The index moves from 0 to 1 in the rotation of two although two of the three rows show
        // nothing.
        EXPECT_EQ(m.adPlaceholdersList[kPick].interstitialAdCallIndex, 1) << "and uses up its turn";
        EXPECT_FALSE(m.adfail) << "a ready network is no failure";
        EXPECT_EQ(rig.shown(AdKind::Interstitial), c.shows ? Strings{"ironsource"} : Strings{});
        EXPECT_EQ(rig.ads->covering(), c.shows);
        const Strings log = rig.logLines();
        const auto skipped = std::count_if(log.begin(), log.end(), [](const std::string& l) {
            // The text spells out the index behind `kPick`, so renumbering `AdScene::Loading2`
            // breaks this match.
            return l.starts_with("Interstitial skipped at placement 2: ");
        });
        EXPECT_EQ(skipped, c.shows ? 0 : 1);
        if (!c.shows) {
            EXPECT_TRUE(rig.ads->ironSource().isInterstitialReady()) << "the held-back ad stays for the next turn";
        }
    }
}

// The interval also guards the fall-back path: IronSource fails, AdMob is asked and ready, yet
// nothing covers the game 2 s after the first ad.
TEST(InterstitialSpacing, TheFailNetworkIsHeldBackTooAndRewardedVideosNever)
{
    AdsRig rig(onlyReady({AdNetworkId::Velmora, AdNetworkId::AdMob}, AdKind::Interstitial));
    AdsManager& m = rig.manager();
    m.minInterstitialSeconds = 30.0f;
    m.adPlaceholdersList[kSelection].interstitialAds = {INet::Velmora};
    m.adPlaceholdersList[kPick].interstitialAds = {INet::Ironsource};
    m.adPlaceholdersList[kPick].interstitialFailAd = INet::Admob;
    m.adPlaceholdersList[kRewarded].rewardedAds = {RNet::Admob};
    rig.prime(m, AdKind::Interstitial);
    rig.prime(m, AdKind::Rewarded);
    rig.run(1.0);

    m.ShowInterstitial(kSelection);
    rig.runUntilUncovered();
    rig.run(2.0);
    rig.clear();
    m.ShowInterstitial(kPick); // IronSource has nothing; AdMob, its fail network, has one but it is too soon
    EXPECT_EQ(rig.asked(AdKind::Interstitial), (Strings{"ironsource", "admob"}));
    EXPECT_EQ(rig.shown(AdKind::Interstitial), Strings{});
    EXPECT_FALSE(rig.ads->covering());

    // Still within the same 30 s, so a true result here shows that the rewarded path does not
    // consult the interval.
    EXPECT_TRUE(m.ShowRewardedVideo(kRewarded)) << "the player asked for this one";
    EXPECT_TRUE(rig.ads->covering());
}

// The interval keeps its default here, and the second request comes as soon as the first ad
// closes.
TEST(InterstitialSpacing, NoIntervalShowsEveryReadyAd)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[kPick].interstitialAds = {INet::Admob, INet::Velmora};
    rig.prime(m, AdKind::Interstitial);
    rig.run(1.0);
    rig.clear();
    m.ShowInterstitial(kPick);
    rig.runUntilUncovered();
    m.ShowInterstitial(kPick);
    // Nothing is cleared between the two requests, so the list holds both shows in order.
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"admob", "velmora"}));
}

} // namespace
} // namespace wf::test
