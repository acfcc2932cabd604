// The rotation, the one fall-back and the fail latch, over tables of placements.
#include "ads/AdsTestRig.h"

namespace wf::test {
namespace {

constexpr AdNetworkId kAdMob = AdNetworkId::AdMob;
constexpr AdNetworkId kIronSource = AdNetworkId::IronSource;
constexpr AdNetworkId kVelmora = AdNetworkId::Velmora;
// Two different placements, since the latch is shared by the whole manager while each placement
// has its own rotation index. Latching at one leaves the other's index at 0.
constexpr int kPlacement = static_cast<int>(AdScene::Complete);
constexpr int kOtherPlacement = static_cast<int>(AdScene::AppExit);

/// Sets the latch the way the game does: an AppLovin turn at another placement.
void latchFromElsewhere(AdsRig& rig, AdsManager& m)
{
    // An AppLovin interstitial turn fails without asking any network, so it sets the latch and
    // leaves the ready ads untouched.
    m.adPlaceholdersList[kOtherPlacement].interstitialAds = {INet::Applovin};
    m.ShowInterstitial(kOtherPlacement);
    // A fatal assertion in a helper leaves only the helper; the calling test would go on.
    ASSERT_TRUE(m.adfail);
    // Drops the log and calls of the latching turn, so the case sees only its own requests.
    rig.clear();
}

// One row describes a placement, the networks that can fill and the state before, then what a
// series of requests must ask, show and leave behind.
struct InterstitialCase {
    const char* name;
    std::vector<INet> rotation;
    INet fail;
    std::set<AdNetworkId> ready;
    bool latchedBefore;
    // Requests are made back to back with no frame in between, so no timer runs out and no new ad
    // loads during a row.
    int requests;
    // Fall-back requests are listed too, so one request can add two names.
    Strings asked;
    Strings shown;
    // The state after the last request only; an earlier failure can be hidden by a later show,
    // which clears the latch.
    bool latchAfter;
    // The index wraps at the end of the rotation: four requests on three networks go 0, 1, 2, 0
    // and leave it at 1.
    int indexAfter;
};

// Take the row with two failures in a row: Velmora is not ready and the latch is clear, so AdMob
// is asked as well and fails. IronSource's turn then finds the latch set and ends without a
// fall-back. The asked list is velmora, admob, ironsource, and the index has gone 0, 1, 0.
TEST(Mediation, InterstitialRotations)
{
    // clang-format off
    const InterstitialCase cases[] = {
        {"a rotation of one asks its network every time", {INet::Velmora}, INet::None, {kVelmora}, false, 3,
         {"velmora", "velmora", "velmora"}, {"velmora"}, true, 0},
        {"three networks in turn, then the first again", {INet::Admob, INet::Ironsource, INet::Velmora}, INet::None,
         {kAdMob, kIronSource, kVelmora}, false, 4, {"admob", "ironsource", "velmora", "admob"},
         {"admob", "ironsource", "velmora"}, true, 1},
        {"not ready: the fail network shows and clears the latch", {INet::Velmora}, INet::Admob, {kAdMob}, false, 1,
         {"velmora", "admob"}, {"admob"}, false, 0},
        {"two in a row, the first ends latched, the second gets no fall-back",
         {INet::Velmora, INet::Ironsource}, INet::Admob, {}, false, 2, {"velmora", "admob", "ironsource"}, {}, true, 0},
        {"two in a row, the first ends latched, a ready second still shows", {INet::Velmora, INet::Ironsource},
         INet::Admob, {kIronSource}, false, 2, {"velmora", "admob", "ironsource"}, {"ironsource"}, false, 0},
        {"two in a row that both show", {INet::Admob, INet::Velmora}, INet::None, {kAdMob, kVelmora}, false, 2,
         {"admob", "velmora"}, {"admob", "velmora"}, false, 0},
        {"latched by a failure elsewhere: no fall-back", {INet::Velmora}, INet::Admob, {kAdMob}, true, 1, {"velmora"},
         {}, true, 0},
        {"latched by a failure elsewhere: a ready network shows and clears it", {INet::Velmora}, INet::Admob,
         {kVelmora}, true, 1, {"velmora"}, {"velmora"}, false, 0},
        {"a fail network equal to the failing one checks again and does nothing", {INet::Velmora}, INet::Velmora, {},
         false, 1, {"velmora", "velmora"}, {}, true, 0},
        {"an empty rotation shows nothing, even with a fail network", {}, INet::Admob, {kAdMob}, false, 2, {}, {},
         false, 0},
        {"a None entry uses its turn and leaves the latch alone", {INet::None, INet::Velmora}, INet::Admob,
         {kAdMob, kVelmora}, false, 1, {}, {}, false, 1},
    };
    // clang-format on
    for (const InterstitialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, because the latch, the indices and the loaded ads would
        // otherwise carry over.
        AdsRig rig(onlyReady(c.ready, AdKind::Interstitial));
        AdsManager& m = rig.manager();
        m.adPlaceholdersList[kPlacement].interstitialAds = c.rotation;
        m.adPlaceholdersList[kPlacement].interstitialFailAd = c.fail;
        rig.prime(m, AdKind::Interstitial);
        // Gives the primed ads time to load. The records are cleared afterwards so that these
        // preparations do not count as requests.
        rig.run(1.0);
        rig.clear();
        // Comes after the run above, because half a second of play would clear the latch again
        // before the requests.
        if (c.latchedBefore) latchFromElsewhere(rig, m);

        // A shown ad is used up. In the row with a rotation of one, Velmora shows for the first of
        // three requests and has nothing for the other two, which leaves the latch set.
        for (int i = 0; i < c.requests; ++i)
            m.ShowInterstitial(kPlacement);

        EXPECT_EQ(rig.asked(AdKind::Interstitial), c.asked);
        EXPECT_EQ(rig.shown(AdKind::Interstitial), c.shown);
        EXPECT_EQ(m.adfail, c.latchAfter);
        EXPECT_EQ(m.adPlaceholdersList[kPlacement].interstitialAdCallIndex, c.indexAfter);
        // A fall-back is recorded under the placement that asked, not under one of its own.
        for (const AdCall& call : rig.ads->calls())
            EXPECT_EQ(call.placement, kPlacement) << call.action;
    }
}

// Like the interstitial rows, but each request also returns whether a video started.
struct RewardedCase {
    const char* name;
    std::vector<RNet> rotation;
    RNet fail;
    std::set<AdNetworkId> ready;
    // Set through an interstitial turn, which works because both kinds of ad share one latch.
    bool latchedBefore;
    // One answer per request; the length of this list also decides how many requests are made.
    std::vector<bool> results;
    Strings asked;
    bool latchAfter;
    int indexAfter;
};

// In the row with nothing ready, Velmora fails and IronSource is asked as the fall-back; AdMob's
// turn is then latched and asks nobody else, so both answers are false. AppLovin differs from its
// interstitial turn: it answers false, asks no network and leaves the latch as it was.
TEST(Mediation, RewardedRotations)
{
    // clang-format off
    const RewardedCase cases[] = {
        {"a ready network starts a video", {RNet::Velmora}, RNet::None, {kVelmora}, false, {true}, {"velmora"}, false, 0},
        {"not ready: the fail network's video counts", {RNet::Admob}, RNet::Ironsource, {kIronSource}, false, {true},
         {"admob", "ironsource"}, false, 0},
        {"Velmora 2 and IronSource 3 in rewarded numbers", {RNet::Ironsource, RNet::Velmora}, RNet::None,
         {kIronSource, kVelmora}, false, {true, true}, {"ironsource", "velmora"}, false, 0},
        {"AppLovin answers false and leaves the latch clear", {RNet::Applovin}, RNet::Velmora, {kVelmora}, false,
         {false}, {}, false, 0},
        {"AppLovin answers false and leaves the latch set", {RNet::Applovin}, RNet::Velmora, {kVelmora}, true, {false},
         {}, true, 0},
        {"an empty rotation answers false, even with a fail network", {}, RNet::Velmora, {kVelmora}, false,
         {false, false}, {}, false, 0},
        {"nothing ready anywhere, twice in a row", {RNet::Velmora, RNet::Admob}, RNet::Ironsource, {}, false,
         {false, false}, {"velmora", "ironsource", "admob"}, true, 0},
        {"latched: no fall-back to a ready fail network", {RNet::Ironsource}, RNet::Velmora, {kVelmora}, true, {false},
         {"ironsource"}, true, 0},
        {"None answers false", {RNet::None}, RNet::Velmora, {kVelmora}, false, {false}, {}, false, 0},
    };
    // clang-format on
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig(onlyReady(c.ready, AdKind::Rewarded));
        AdsManager& m = rig.manager();
        m.adPlaceholdersList[kPlacement].rewardedAds = c.rotation;
        m.adPlaceholdersList[kPlacement].rewardedFailAd = c.fail;
        rig.prime(m, AdKind::Rewarded);
        rig.run(1.0);
        rig.clear();
        if (c.latchedBefore) latchFromElsewhere(rig, m);

        std::vector<bool> results;
        for (std::size_t i = 0; i < c.results.size(); ++i)
            results.push_back(m.ShowRewardedVideo(kPlacement));

        EXPECT_EQ(results, c.results);
        EXPECT_EQ(rig.asked(AdKind::Rewarded), c.asked);
        EXPECT_EQ(m.adfail, c.latchAfter);
        EXPECT_EQ(m.adPlaceholdersList[kPlacement].rewardedAdCallIndex, c.indexAfter);
    }
}

// `None` entries advance the index without calling a network, which isolates the counting. Two
// requests at placement 1 leave it at 2, one at placement 2 leaves it at 1, and placement 0 stays
// at 0.
TEST(Mediation, PlacementsRotateIndependently)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    for (int p : {1, 2})
        m.adPlaceholdersList[p].interstitialAds = {INet::None, INet::None, INet::None};
    m.ShowInterstitial(1);
    m.ShowInterstitial(1);
    m.ShowInterstitial(2);
    EXPECT_EQ(m.adPlaceholdersList[1].interstitialAdCallIndex, 2);
    EXPECT_EQ(m.adPlaceholdersList[2].interstitialAdCallIndex, 1);
    EXPECT_EQ(m.adPlaceholdersList[0].interstitialAdCallIndex, 0);
}

// Only fail networks are set. They are reached through a failed turn, and an empty rotation has no
// turns, so there is no call, no log line and no reset.
TEST(Mediation, AnEmptyRotationIsQuiet)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[2].interstitialFailAd = INet::Velmora;
    m.adPlaceholdersList[2].rewardedFailAd = RNet::Velmora;
    rig.clear();
    m.ShowInterstitial(2);
    EXPECT_FALSE(m.ShowRewardedVideo(2));
    EXPECT_TRUE(rig.ads->calls().empty());
    EXPECT_TRUE(rig.logLines().empty());
    EXPECT_EQ(m.runningSequences("waitToCallFail"), 0);
}

// Index 7 cannot address a rotation of two, so the request starts over at 0, asks Velmora and
// leaves the index at 1. Serialized or edited tables can hold such a value.
TEST(Mediation, AnIndexOutOfItsRotationStartsOverWithALogLine)
{
    AdsRig rig(onlyReady({}, AdKind::Interstitial));
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[3].interstitialAds = {INet::Velmora, INet::Ironsource};
    m.adPlaceholdersList[3].interstitialAdCallIndex = 7;
    rig.clear();
    m.ShowInterstitial(3);
    EXPECT_EQ(rig.asked(AdKind::Interstitial), (Strings{"velmora"}));
    EXPECT_EQ(m.adPlaceholdersList[3].interstitialAdCallIndex, 1);
    EXPECT_EQ(rig.logged("Ad placement 3: interstitial index 7 is outside its rotation of 2; starting from 0"), 1);
}

// The failure at 0 s latches the manager until 0.5 s. At 0.3 s IronSource's turn cannot fall back
// to AdMob although AdMob is ready; at 0.6 s the same request can.
TEST(Mediation, ARequestWithinHalfASecondOfAFailureGetsNoFallBack)
{
    AdsRig rig(onlyReady({kAdMob}, AdKind::Interstitial));
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[0].interstitialAds = {INet::Velmora};
    m.adPlaceholdersList[1].interstitialAds = {INet::Ironsource};
    m.adPlaceholdersList[1].interstitialFailAd = INet::Admob;
    rig.prime(m, AdKind::Interstitial);
    rig.run(1.0);
    rig.clear();

    m.ShowInterstitial(0); // fails and latches
    ASSERT_TRUE(m.adfail);
    rig.run(0.3);
    m.ShowInterstitial(1); // another placement, 0.3 s later: its network is not ready, no fall-back
    EXPECT_EQ(rig.shown(AdKind::Interstitial), Strings{});
    // The latch also suppresses the reload step, which would have initialised IronSource.
    EXPECT_TRUE(rig.calls(kIronSource, "init").empty());
    rig.run(0.3);
    EXPECT_FALSE(m.adfail);
    m.ShowInterstitial(1); // 0.6 s after the failure: the fall-back shows
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"admob"}));
}

// The reset counts scaled time. Five seconds at scale 0 add nothing, then 0.45 s of play is still
// short of the half second and 0.55 s is past it.
TEST(Mediation, TheLatchHoldsThroughAPauseAndClearsHalfASecondIntoPlay)
{
    AdsRig rig(onlyReady({}, AdKind::Interstitial));
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[3].interstitialAds = {INet::Velmora};
    rig.run(0.1);
    rig.engine.time().setTimeScale(0.0f); // the pause...
    m.ShowInterstitial(3);                // ...then its interstitial, which fails
    ASSERT_TRUE(m.adfail);
    rig.run(5.0);
    EXPECT_TRUE(m.adfail);
    rig.engine.time().setTimeScale(1.0f);
    rig.run(0.45);
    EXPECT_TRUE(m.adfail);
    rig.run(0.1);
    EXPECT_FALSE(m.adfail);
}

TEST(Mediation, ASuccessfulShowDoesNotStopAPendingReset)
{
    // The reset started by the first failure still clears the latch set by a later one.
    AdsRig rig(onlyReady({}, AdKind::Interstitial));
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[0].interstitialAds = {INet::Velmora};
    m.adPlaceholdersList[1].interstitialAds = {INet::Applovin};
    m.ShowInterstitial(0);
    rig.run(0.2);
    m.adfail = false;      // as a show would
    m.ShowInterstitial(1); // sets it again, with a reset of its own
    // Each failure starts its own reset and none is cancelled, so two overlap here.
    EXPECT_EQ(m.runningSequences("waitToCallFail"), 2);
    // This is 0.55 s after the first failure. The second reset, started at 0.2 s, would not end
    // before 0.7 s, so only the first can have cleared the latch.
    rig.run(0.35);
    EXPECT_FALSE(m.adfail); // the first reset ended 0.5 s after the first failure
}

// AppLovin's turn logs, latches and starts a reset, but asks no network, not even the ready fail
// network. The index still moves from 0 to 1, so the next request reaches Velmora.
TEST(Mediation, AppLovinUsesUpItsInterstitialTurnWithoutAFallBack)
{
    AdsRig rig(onlyReady({kVelmora}, AdKind::Interstitial));
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[5].interstitialAds = {INet::Applovin, INet::Velmora};
    m.adPlaceholdersList[5].interstitialFailAd = INet::Velmora;
    rig.prime(m, AdKind::Interstitial);
    rig.run(1.0);
    rig.clear();

    m.ShowInterstitial(5);
    EXPECT_EQ(rig.logLines(), (Strings{"Fail_Applovin"}));
    EXPECT_TRUE(m.adfail);
    EXPECT_EQ(rig.asked(AdKind::Interstitial), Strings{});
    EXPECT_EQ(m.adPlaceholdersList[5].interstitialAdCallIndex, 1);
    EXPECT_EQ(m.runningSequences("waitToCallFail"), 1);

    m.ShowInterstitial(5); // Velmora's turn: ready, shows although latched
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"velmora"}));
    EXPECT_FALSE(m.adfail);

    m.adfail = true;
    rig.clear();
    m.ShowInterstitial(5); // AppLovin again, latched: nothing at all
    EXPECT_TRUE(rig.logLines().empty());
    // Still the reset from the first AppLovin turn, as no time has passed since; the latched turn
    // added none.
    EXPECT_EQ(m.runningSequences("waitToCallFail"), 1);
}

TEST(Mediation, PlacementsWithoutARecordDoNothing)
{
    AdsRig rig;
    // Three records cover placements 0 to 2 only. The shortage is logged once when the manager is
    // set up, not at each request.
    std::vector<AdPlaceholder> short_table(3);
    short_table[0].interstitialAds = {INet::Velmora};
    AdsManager& m = rig.manager(short_table);
    EXPECT_EQ(rig.logged("The ad placement table has 3 records instead of 9: placements without one show nothing"), 1);
    rig.clear();
    // 3 and 8 are placements that lack a record here, 9 is just past the full table of nine, and
    // -1 and 1000 are far outside. Each must return before it indexes the table.
    for (int p : {3, 8, 9, -1, 1000}) {
        SCOPED_TRACE(p);
        m.ShowInterstitial(p);
        EXPECT_FALSE(m.ShowRewardedVideo(p));
        m.ShowBanner(p);
        m.ShowBigBanner(p);
    }
    EXPECT_TRUE(rig.ads->calls().empty());
    EXPECT_TRUE(rig.logLines().empty());
    // A missing record is not a failed turn, so fall-backs at other placements stay available.
    EXPECT_FALSE(m.adfail);
}

} // namespace
} // namespace wf::test
