#pragma once

#include "ads/AdTypes.h"
#include "platform/ads/AdCall.h"
#include "platform/ads/AdMobClient.h"
#include "platform/ads/VelmoraClient.h"
#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wf {

class AdNetworks;

/// The one place the game shows advertising through. Callers reach it only through
/// `AdsManager::Instance` and ask for an ad at a placement (an AdScene number); the manager
/// picks the network whose turn it is in the placement's rotation, falls back once to the
/// placement's fail network when that one has nothing ready, and moves the rotation on after
/// every request. Requests are fire-and-forget; only a rewarded request answers whether a
/// video started.
///
/// Fail latch (`adfail`): a failed attempt sets it and starts `waitToCallFail`, which clears it
/// 0.5 s of scaled time later; while it is set, a network with nothing ready gets no fall-back.
/// A successful show clears it at once.
///
/// Lifetime: the first manager created becomes `Instance` and is kept across scene loads; a
/// manager created while a live one exists destroys its own node and does nothing else. The
/// rotation positions, the latch and the network handles live as long as the first manager.
///
/// The networks are the engine's AdNetworks (installed with default settings if the
/// application installed none). Identifier fields left empty in scene data take their values
/// from the ad settings. The adapters are operations of this class, one source file per
/// network (AdsManagerAdMob.cpp, AdsManagerIronSource.cpp, AdsManagerVelmora.cpp,
/// AdsManagerAppLovin.cpp).
///
/// AdMob set-up: Initialize() also sets AdMob up, the first time only: it obtains the
/// rewarded-video handle, subscribes its handlers, loads a first rewarded video and creates the
/// banner and big-banner views. Once only, because the views are never destroyed and a second
/// subscription would deliver every AdMob reward twice.
class AdsManager : public ScriptComponent {
public:
    static void describe(TypeBuilder<AdsManager>& t);

    // Class-level state.
    /// The live manager, or none.
    static Handle<AdsManager> Instance;
    /// The consent answer given to the most recent Initialize().
    static bool userConsent;
    /// AdMob's interstitial, replaced by every RequestInterstitial().
    static Handle<AdMobInterstitial> interstitial;
    static Handle<AdMobBannerView> admobBanner;
    static Handle<AdMobBannerView> admobBigBanner;

    // Configured in scene data.
    bool adfail = false;
    std::vector<AdPlaceholder> adPlaceholdersList;
    std::string AdmobAppId;
    std::string AdmobInterstitialId;
    std::string AdmobBannerId;
    std::string AdmobBigBannerId;
    std::string AdmobRewardedVideoId;
    std::string VelmoraAdsId;
    std::string IronSourceappKey;
    std::string AppLovin_SDK_KEY;

    /// AdMob's rewarded-video handle; set by the AdMob set-up in Initialize().
    Handle<AdMobRewardedVideo> rewardBasedVideo;
    /// Set in a scene the game can start in without the front end: when this manager is the
    /// one that survives, its first frame initialises the networks with the stored consent
    /// answer, as the front end's consent step would.
    bool initializeWithStoredConsent = false;

    void onCreate() override;
    void onStart() override;

    // Requests.
    void ShowInterstitial(int sceneIndex);
    /// True when a network started showing a video; the reward comes later.
    bool ShowRewardedVideo(int sceneIndex);
    void ShowBanner(int sceneIndex);
    void HideBanner();
    void ShowBigBanner(int sceneIndex);
    void HideBigBanner();
    /// Initialises the networks with the consent answer; every call repeats every step.
    void Initialize(bool usercon);
    /// Where every network's reward arrives: logs "Reward Given" and shows it on an active
    /// "DebugText" label. Grants nothing itself; see addRewardListener().
    void RewardedAdCompletedCallback();

    /// Hears each watched video once: a network may report one video's reward several times
    /// (once per subscription), the listener still hears it once. The listener is dropped
    /// when `owner` is destroyed, so it may capture the owner.
    void addRewardListener(Component& owner, std::function<void(AdShowId)> listener);
    /// The reward path of the adapters: the callback, then the listeners if this video has not
    /// granted yet.
    void rewardVideo(AdShowId video);

    // Mediation steps.
    void CallInterstitialAd(int sceneIndex, bool isFailCall);
    void InterstitialCallByEnumIndex(InterstitialAdNetwork adIndex, int sceneIndex);
    bool CallRewardedAd(int sceneIndex, bool isFailCall);
    bool RewardedCallByEnumIndex(RewardedAdNetwork adIndex, int sceneIndex);
    /// Clears the latch after 0.5 s of scaled time.
    TimedSequence waitToCallFail();

    // AdMob adapter.
    void ShowAdmobInterstitial(int sceneIndex);
    void RequestInterstitial();
    [[nodiscard]] AdRequest createAdRequest() const;
    bool ShowRewardedAdmob(int sceneIndex);
    void RequestRewardBasedVideo();
    void RewardedEvents();
    void RequestBanner();
    void RequestBigBanner();
    void ShowAdmobBanner();
    void HideAdmobBanner();
    void ShowAdmobBigBanner();
    void HideAdmobBigBanner();
    /// The set-up of the class comment; does nothing for parts already set up.
    void SetUpAdmob();

    // IronSource adapter.
    void IronSourceInit();
    void ShowIronsourceInterstitial(int sceneIndex);
    /// Waits `tme` real seconds, then loads an interstitial.
    TimedSequence LoadIronSouce(int tme);
    void LoadIronsourceInterstitial();
    bool ShowRewardedAdIronsource(int sceneIndex);
    void IronsourceRewardedEventsRegister();
    void LoadInterstitialButtonClicked();
    void ShowInterstitialButtonClicked();

    // Velmora adapter.
    void InitializeVelmoraAd();
    void ShowVelmoraAd(int sceneIndex);
    bool ShowAdRewardedVelmora(int sceneIndex);
    void AdCallbackhanler(VelmoraShowResult result, AdShowId video);

    // AppLovin adapter.
    void ApplovinInit();
    void ShowApplovinAd(int sceneIndex);
    void onAppLovinEventReceived(std::string ev);

    /// The networks this manager talks to.
    [[nodiscard]] AdNetworks& networks();

private:
    /// The placement's record, or nullptr when the table has none for it.
    [[nodiscard]] AdPlaceholder* placement(int sceneIndex);
    /// Starts a latch reset.
    void startLatchReset();
    void takeIdentifierDefaults();

    struct RewardListener {
        Handle<Component> owner;
        std::function<void(AdShowId)> fn;
    };
    std::vector<RewardListener> rewardListeners_;
    std::set<AdShowId> rewardedVideos_;
    Handle<AdNetworks> networks_;
};

} // namespace wf
