/*
 * Drives the manager's IronSource path against a simulated client and checks the recorded calls,
 * the log lines and the running sequences. An interstitial turn checks readiness and, unless it is
 * latched by an earlier failure, initialises the network again and starts a delayed load.
 * `Initialize` does the same with a longer delay, after Velmora has been set up. Repeated
 * initialisation is therefore normal, and the reward tests check that it does not multiply what
 * listeners receive.
 */
#include "ads/AdsCall.h"
#include "ads/AdsTestRig.h"

namespace wf::test {
namespace {

constexpr AdNetworkId kIronSource = AdNetworkId::IronSource;

/// The actions IronSource received, in order.
Strings ironSourceActions(const AdsRig& rig)
{
    // Keeps the order of the calls and drops those of other networks, so a test can compare a
    // whole exchange as one list.
    Strings out;
    for (const AdCall& c : rig.ads->calls()) {
        if (c.network == kIronSource) out.push_back(c.action);
    }
    return out;
}

TEST(IronSourceAdapter, InitPassesConsentThenTheUserIdThenTheAppKey)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    // Consent is a static of the manager, so it has to be set before `IronSourceInit` passes it
    // on, and it is shared by all managers in the process.
    AdsManager::userConsent = true;
    m.IronSourceInit();
    EXPECT_EQ(ironSourceActions(rig), (Strings{"setConsent", "setUserId", "init"}));
    EXPECT_EQ(rig.calls(kIronSource, "setConsent")[0].consent, true);
    EXPECT_EQ(rig.calls(kIronSource, "setUserId")[0].identifier, "hitdFhbePqxznev");
    EXPECT_EQ(rig.calls(kIronSource, "init")[0].identifier, "id-ironsource-key");
    EXPECT_EQ(rig.logLines(), (Strings{"Ironsource initialize"}));
}

TEST(IronSourceAdapter, TheUserIdIsASetting)
{
    // The rig receives the settings when it is built, so the change has to come before that.
    AdNetworkSettings settings = adSettings();
    settings.identifiers.IronSourceUserId = "someone-else";
    AdsRig rig(settings);
    rig.manager().IronSourceInit();
    EXPECT_EQ(rig.ads->ironSource().userId(), "someone-else");
}

// Counted from the start, the turns fall at 0.5 s and 1.5 s and their loads at 3.5 s and 4.5 s.
// The second turn neither restarts nor replaces the first one's wait, hence two sequences at once.
TEST(IronSourceAdapter, TwoTurnsOneSecondApartEachLoadThreeSecondsLater)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[3].interstitialAds = {INet::Ironsource};
    rig.run(0.5);
    const double first = rig.engine.time().unscaledTime();
    m.ShowInterstitial(3);
    // Nothing has been initialised yet, so the turn finds no ad and latches.
    EXPECT_TRUE(m.adfail);
    rig.run(1.0);
    const double second = rig.engine.time().unscaledTime();
    m.ShowInterstitial(3);
    EXPECT_EQ(m.runningSequences("LoadIronSouce"), 2);
    // Ends 4 s after the second turn and 5 s after the first, past both 3 s waits.
    rig.run(4.0);

    EXPECT_EQ(rig.loggedAt("showironsource interstitial ").size(), 2u);
    EXPECT_EQ(rig.calls(kIronSource, "init").size(), 2u);
    const auto loads = rig.loggedAt("Ironsource load hogya h  ");
    ASSERT_EQ(loads.size(), 2u);
    // The tolerance is one and a half frames at 60 per second, 0.025 s, because a wait can only
    // end on a frame.
    EXPECT_NEAR(loads[0] - first, 3.0, 1.5 / 60);
    EXPECT_NEAR(loads[1] - second, 3.0, 1.5 / 60);
    EXPECT_EQ(rig.calls(kIronSource, "load").size(), 2u);
    // The first load found the network initialised, so the next turn shows.
    rig.run(1.0);
    rig.clear();
    m.ShowInterstitial(3);
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"ironsource"}));
    EXPECT_EQ(rig.logLines(),
              (Strings{"showironsource interstitial ", "Ironsource ka ads aagya h ", "Ironsource initialize"}));
    EXPECT_FALSE(m.adfail);
    // A turn that shows also queues the next load, so one sequence is running again.
    EXPECT_EQ(m.runningSequences("LoadIronSouce"), 1);
}

// With the latch already set, the turn stops after the readiness check: no consent, user id or
// init call follows, and no load is queued.
TEST(IronSourceAdapter, ALatchedTurnOnlyLogsAndChecks)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[3].interstitialAds = {INet::Ironsource};
    m.adPlaceholdersList[3].interstitialFailAd = INet::Velmora;
    m.adfail = true;
    m.ShowInterstitial(3);
    EXPECT_EQ(ironSourceActions(rig), (Strings{"isReady"}));
    EXPECT_EQ(rig.logLines(), (Strings{"showironsource interstitial "}));
    EXPECT_EQ(m.runningSequences("LoadIronSouce"), 0);
}

TEST(IronSourceAdapter, InitializeRunsItsStepsInOrderEveryTime)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    // Both passes use one manager, so the second proves that the steps run again and that the new
    // consent replaces the old.
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        rig.clear();
        m.Initialize(consent);
        EXPECT_EQ(AdsManager::userConsent, consent);
        EXPECT_EQ(rig.logLines(),
                  (Strings{consent ? "FromAdsTrue" : "FromAdsFalse", "ApplovinInit", "Ironsource initialize"}));
        // Velmora first, then IronSource with the new consent.
        Strings networks;
        // Runs of calls to one network collapse into a single name, so the comparison covers the
        // order of the networks and not how many calls each makes. AdMob appears only in the pass
        // with consent.
        for (const AdCall& c : rig.ads->calls()) {
            if (networks.empty() || networks.back() != adNetworkName(c.network))
                networks.emplace_back(adNetworkName(c.network));
        }
        const Strings expected = consent ? Strings{"velmora", "ironsource", "admob"} : Strings{"velmora", "ironsource"};
        EXPECT_EQ(networks, expected);
        EXPECT_EQ(rig.calls(kIronSource, "setConsent").at(0).consent, consent);
        EXPECT_EQ(rig.ads->ironSource().consent(), consent);
        // 4.9 s and then 5.1 s bracket the 5 s wait, which differs from the 3 s wait after a turn.
        rig.run(4.9);
        EXPECT_EQ(rig.logged("Ironsource load hogya h  "), 0);
        rig.run(0.2); // each initialisation loads an interstitial 5 s later
        EXPECT_EQ(rig.logged("Ironsource load hogya h  "), 1);
    }
    EXPECT_EQ(rig.ads->ironSource().initCount(), 2);
    // Two passes initialise IronSource twice but Velmora once, as Velmora's step is skipped when
    // it is already set up.
    EXPECT_EQ(rig.ads->velmora().initializeCount(), 1);
}

TEST(IronSourceAdapter, TwoInitialisationsDeliverOneRewardTwiceToTheCallbackButOnceToListeners)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[6].rewardedAds = {RNet::Ironsource};
    std::vector<AdShowId> granted;
    SceneNode& listenerNode = rig.engine.activeScene().createNode("Listener");
    auto& owner = listenerNode.addComponent<AdsCall>();
    m.addRewardListener(owner, [&](AdShowId video) { granted.push_back(video); });

    // Two initialisations make the reward callback run twice for one video. Listeners get an
    // `AdShowId`, and the repeat with the same id does not reach them.
    m.Initialize(false);
    m.Initialize(false);
    rig.run(0.6);
    rig.clear();
    ASSERT_TRUE(m.ShowRewardedVideo(6));
    rig.runUntilUncovered();
    rig.run(0.1);
    EXPECT_EQ(rig.logged("Reward Given"), 2);
    ASSERT_EQ(granted.size(), 1u);
    // A real show must have a nonzero id.
    EXPECT_NE(granted[0], 0u);

    // The next video is a new one and grants again.
    rig.run(0.6);
    ASSERT_TRUE(m.ShowRewardedVideo(6));
    rig.runUntilUncovered();
    // The log was not cleared after the first video, so 2 lines from each add up to 4.
    EXPECT_EQ(rig.logged("Reward Given"), 4);
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_NE(granted[0], granted[1]);
}

// A failed interstitial turn initialises the network again; a failed rewarded one only asks for
// availability and latches. A fill rate of 0 forces that failure.
TEST(IronSourceAdapter, TheRewardedAttemptHasNoReloadStep)
{
    AdNetworkSettings settings = adSettings();
    settings.ironsource.rewarded.fillRate = 0.0f;
    AdsRig rig(settings);
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[6].rewardedAds = {RNet::Ironsource};
    EXPECT_FALSE(m.ShowRewardedVideo(6));
    EXPECT_EQ(ironSourceActions(rig), (Strings{"isAvailable"}));
    EXPECT_TRUE(m.adfail);
}

TEST(IronSourceAdapter, TheTestOperationsLogAndNeverFallBack)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    // Called before any initialisation, so no interstitial can be ready and the second log line is
    // expected.
    m.ShowInterstitialButtonClicked();
    EXPECT_EQ(rig.logLines(), (Strings{"velmora-script: ShowInterstitialButtonClicked",
                                       "velmora-script: IronSource reports no interstitial ready"}));
    m.IronSourceInit();
    m.LoadInterstitialButtonClicked();
    rig.run(0.6);
    rig.clear();
    m.ShowInterstitialButtonClicked();
    EXPECT_EQ(rig.logLines(), (Strings{"velmora-script: ShowInterstitialButtonClicked"}));
    EXPECT_EQ(rig.shown(AdKind::Interstitial), (Strings{"ironsource"}));
    EXPECT_FALSE(m.adfail);
    // Neither the early failure nor the later show touches the latch or starts its reset.
    EXPECT_EQ(m.runningSequences("waitToCallFail"), 0);
}

} // namespace
} // namespace wf::test
