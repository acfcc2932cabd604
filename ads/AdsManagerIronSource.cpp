// The IronSource adapter of AdsManager.
#include "ads/AdsManager.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"

namespace wf {
namespace {

// Seconds of real time between an IronSource turn and the next interstitial load.
constexpr std::int32_t kReloadDelaySeconds = 3;

} // namespace

void AdsManager::IronSourceInit()
{
    IronSourceClient& ironSource = networks().ironSource();
    // Consent and user id are set before init so that the network starts with them. The consent
    // comes from the class-level flag, which Initialize() sets before calling this.
    ironSource.setConsent(userConsent);
    ironSource.setUserId(networks().settings().identifiers.IronSourceUserId);
    ironSource.init(IronSourceappKey);
    engine().log().write("Ironsource initialize");
}

void AdsManager::ShowIronsourceInterstitial(int sceneIndex)
{
    engine().log().write("showironsource interstitial ");
    IronSourceClient& ironSource = networks().ironSource();
    if (ironSource.isInterstitialReady()) {
        ironSource.showInterstitial();
        engine().log().write("Ironsource ka ads aagya h ");
        adfail = false;
        // A shown interstitial is used up, so the network is initialised again and the next load
        // is started after 3 real seconds.
        IronSourceInit();
        startSequence("LoadIronSouce", Value(kReloadDelaySeconds));
        return;
    }
    // A set latch means that this is already the fall-back call or that another attempt failed
    // moments ago; either way the request ends here.
    if (adfail) return;
    // Set before the fall-back below, so that a fail network which is also Ironsource stops at the
    // check above.
    adfail = true;
    startLatchReset();
    IronSourceInit();
    startSequence("LoadIronSouce", Value(kReloadDelaySeconds));
    CallInterstitialAd(sceneIndex, true);
}

TimedSequence AdsManager::LoadIronSouce(int tme)
{
    // Real time keeps running when game time is slowed or stopped, so a pause does not hold up the
    // load, unlike the latch reset, which uses scaled time.
    co_await wait::realSeconds(static_cast<float>(tme));
    LoadIronsourceInterstitial();
}

void AdsManager::LoadIronsourceInterstitial()
{
    engine().log().write("Ironsource load hogya h  ");
    networks().ironSource().loadInterstitial();
}

bool AdsManager::ShowRewardedAdIronsource(int sceneIndex)
{
    IronSourceClient& ironSource = networks().ironSource();
    // No interstitial load is started on this path; rewarded availability is separate from it.
    if (ironSource.isRewardedVideoAvailable()) {
        ironSource.showRewardedVideo();
        adfail = false;
        return true;
    }
    if (adfail) return false;
    adfail = true;
    startLatchReset();
    // No reload step: the network keeps its rewarded videos loaded by itself.
    return CallRewardedAd(sceneIndex, true);
}

void AdsManager::IronsourceRewardedEventsRegister()
{
    // Only the rewarded handler does any work; the others are empty. All are appended to the
    // network's lists, so handlers added earlier remain.
    IronSourceClient::RewardedEvents& events = networks().ironSource().rewardedEvents();
    events.opened.push_back([] {});
    events.closed.push_back([] {});
    events.availabilityChanged.push_back([](bool) {});
    events.started.push_back([] {});
    events.ended.push_back([] {});
    // Holds a Handle because the network keeps the handler; a reward that arrives after the
    // manager is destroyed is dropped.
    events.rewarded.push_back([self = Handle<AdsManager>(this)](const IronSourcePlacement& placement) {
        if (AdsManager* me = self.get()) me->rewardVideo(placement.showId);
    });
    events.showFailed.push_back([](const std::string&) {});
}

void AdsManager::LoadInterstitialButtonClicked()
{
    engine().log().write("velmora-script: LoadInterstitialButtonClicked");
    // Loads at once, without the delay that LoadIronSouce() applies.
    networks().ironSource().loadInterstitial();
}

void AdsManager::ShowInterstitialButtonClicked()
{
    engine().log().write("velmora-script: ShowInterstitialButtonClicked");
    IronSourceClient& ironSource = networks().ironSource();
    // Asks IronSource directly: the rotation, the latch and the fail network play no part, and no
    // new load is started after the show.
    if (ironSource.isInterstitialReady()) {
        ironSource.showInterstitial();
    } else {
        engine().log().write("velmora-script: IronSource reports no interstitial ready");
    }
}

} // namespace wf
