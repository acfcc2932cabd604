// The Velmora adapter of AdsManager.
#include "ads/AdsManager.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"

namespace wf {

// Does nothing once the client reports itself initialised, so the show methods can call it after
// each miss.
void AdsManager::InitializeVelmoraAd()
{
    VelmoraClient& velmora = networks().velmora();
    if (!velmora.isInitialized()) velmora.initialize(VelmoraAdsId, /*testMode=*/false);
}

void AdsManager::ShowVelmoraAd(int sceneIndex)
{
    VelmoraClient& velmora = networks().velmora();
    if (velmora.isReady()) {
        velmora.show();
        adfail = false;
        return;
    }
    // adfail is shared by both show methods here. Once a miss has set it, a further miss gives up
    // at this point, and a ready ad clears it again.
    if (adfail) return;
    // Set before the fallback call, so that if the fallback leads back into this method with no ad
    // ready, it stops at the check above instead of recursing.
    adfail = true;
    startLatchReset();
    InitializeVelmoraAd();
    CallInterstitialAd(sceneIndex, true);
}

bool AdsManager::ShowAdRewardedVelmora(int sceneIndex)
{
    engine().log().write("rewardedvideo");
    VelmoraShowOptions options;
    // The callback captures a Handle, not the raw pointer: if the manager is gone when the result
    // arrives, get() gives null and the result is dropped.
    options.resultCallback = [self = Handle<AdsManager>(this)](VelmoraShowResult result, AdShowId video) {
        if (AdsManager* me = self.get()) me->AdCallbackhanler(result, video);
    };
    VelmoraClient& velmora = networks().velmora();
    if (velmora.isReady(VelmoraClient::kRewardedPlacement)) {
        velmora.show(VelmoraClient::kRewardedPlacement, std::move(options));
        adfail = false;
        // True means that a video was started, not that a reward is due; AdCallbackhanler decides
        // that from the result.
        return true;
    }
    if (adfail) return false;
    adfail = true;
    startLatchReset();
    InitializeVelmoraAd();
    return CallRewardedAd(sceneIndex, true);
}

void AdsManager::AdCallbackhanler(VelmoraShowResult result, AdShowId video)
{
    switch (result) {
    case VelmoraShowResult::Failed:
        engine().log().write("Ad failed");
        break;
    case VelmoraShowResult::Skipped:
        engine().log().write("Ad Skipped");
        break;
    case VelmoraShowResult::Finished:
        rewardVideo(video);
        engine().log().write("Ad Finished. Rewarding player...");
        break;
    }
}

} // namespace wf
