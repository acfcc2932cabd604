// The AdMob adapter of AdsManager.
#include "ads/AdsManager.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"

namespace wf {

Handle<AdMobInterstitial> AdsManager::interstitial;
Handle<AdMobBannerView> AdsManager::admobBanner;
Handle<AdMobBannerView> AdsManager::admobBigBanner;

AdRequest AdsManager::createAdRequest() const
{
    AdRequest request;
    // Exactly one extra is added: the background colour with consent, or "npa" (non-personalised
    // ads) without it. The flag is read at each call, so a changed answer takes effect with the
    // next request built here.
    if (userConsent) {
        request.addExtra("color_bg", "9B30FF");
    } else {
        request.addExtra("npa", "1");
    }
    return request;
}

void AdsManager::ShowAdmobInterstitial(int sceneIndex)
{
    // The set-up requests no interstitial, so the first turn finds none. It then requests one for
    // a later turn and passes this one to the fail network.
    AdMobInterstitial* current = interstitial.get();
    if (current && current->isLoaded()) {
        current->show();
        adfail = false;
        return;
    }
    if (adfail) return;
    // The latch must be set before the fall-back. If the placement's fail network is Admob too,
    // the call comes back here and, with nothing loaded yet, stops at the check above instead of
    // calling itself without end.
    adfail = true;
    startLatchReset();
    RequestInterstitial();
    CallInterstitialAd(sceneIndex, true);
}

void AdsManager::RequestInterstitial()
{
    AdMobClient& admob = networks().admob();
    // The previous interstitial is dropped without another word to the network.
    if (AdMobInterstitial* previous = interstitial.get()) admob.discard(*previous);
    AdMobInterstitial& made = admob.createInterstitial(AdmobInterstitialId);
    interstitial = &made;
    // The handle already points to the new interstitial when loading begins, so later turns test
    // this one and not the discarded one.
    made.loadAd(createAdRequest());
}

bool AdsManager::ShowRewardedAdmob(int sceneIndex)
{
    AdMobRewardedVideo* video = rewardBasedVideo.get();
    if (video && video->isLoaded()) {
        video->show();
        adfail = false;
        return true;
    }
    if (adfail) return false;
    adfail = true;
    startLatchReset();
    // The reload is for a later turn; this turn is left to the fail network, whose answer is
    // returned.
    RequestRewardBasedVideo();
    return CallRewardedAd(sceneIndex, true);
}

void AdsManager::RequestRewardBasedVideo()
{
    // Does nothing until SetUpAdmob() has stored the handle.
    if (AdMobRewardedVideo* video = rewardBasedVideo.get()) video->loadAd(AdRequest{}, AdmobRewardedVideoId);
}

void AdsManager::RewardedEvents()
{
    AdMobRewardedVideo* video = rewardBasedVideo.get();
    if (!video) return;
    // The handlers live in the network's event lists, so they hold a Handle instead of a bare
    // pointer and do nothing once the manager is gone.
    const Handle<AdsManager> self(this);
    auto logLine = [self](std::string line) {
        if (AdsManager* me = self.get()) me->engine().log().write(line);
    };
    AdMobRewardedVideo::Events& events = video->events();
    events.loaded.push_back([logLine] { logLine("AdMob rewarded video loaded"); });
    events.failedToLoad.push_back(
        [logLine](const std::string& message) { logLine("AdMob rewarded video failed to load: " + message); });
    events.opened.push_back([logLine] { logLine("AdMob rewarded video opened"); });
    events.started.push_back([logLine] { logLine("AdMob rewarded video started"); });
    events.closed.push_back([logLine] { logLine("AdMob rewarded video closed"); });
    events.leftApplication.push_back([logLine] { logLine("AdMob rewarded video left the application"); });
    events.rewarded.push_back([self](const AdMobReward& reward) {
        AdsManager* me = self.get();
        if (!me) return;
        // Goes through the shared reward path, where the showing's id keeps a repeated report from
        // granting twice.
        me->rewardVideo(reward.showId);
        me->engine().log().writef("AdMob rewarded video rewarded {} {}", reward.amount, reward.type);
    });
}

void AdsManager::RequestBanner()
{
    admobBanner = &networks().admob().createBanner(AdmobBannerId, kAdSizeBanner, AdPosition::Top);
}

void AdsManager::RequestBigBanner()
{
    admobBigBanner =
        &networks().admob().createBanner(AdmobBigBannerId, kAdSizeMediumRectangle, AdPosition::BottomRight);
}

void AdsManager::ShowAdmobBanner()
{
    if (AdMobBannerView* view = admobBanner.get()) {
        // Each show loads a new ad into the existing view, with the consent answer of that moment.
        view->loadAd(createAdRequest());
        view->show();
    }
}

void AdsManager::HideAdmobBanner()
{
    if (AdMobBannerView* view = admobBanner.get()) view->hide();
}

void AdsManager::ShowAdmobBigBanner()
{
    if (AdMobBannerView* view = admobBigBanner.get()) {
        view->loadAd(createAdRequest());
        view->show();
    }
}

void AdsManager::HideAdmobBigBanner()
{
    if (AdMobBannerView* view = admobBigBanner.get()) view->hide();
}

void AdsManager::SetUpAdmob()
{
    // The order matters: both calls below return early while the handle is empty, and subscribing
    // before the first load lets its result reach the log.
    if (!rewardBasedVideo) {
        rewardBasedVideo = &networks().admob().rewardedVideo();
        RewardedEvents();
        RequestRewardBasedVideo();
    }
    // Each view is tested separately, so a repeated Initialize() creates only what does not exist.
    if (!admobBanner) RequestBanner();
    if (!admobBigBanner) RequestBigBanner();
}

} // namespace wf
