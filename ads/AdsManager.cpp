/*
 * Turns a placement number into a network call: a full-screen request finds the placement's
 * record, brings its rotation position into range and hands the entry to an adapter method, which
 * may call back once for the fail network. The rotation then moves on whatever the outcome.
 * Rewards travel the other way, from an adapter's handler into rewardVideo() and on to the
 * listeners. The table, the latch and the consent flag are shared with the adapters, so
 * Initialize() has to run before AdMob's banners and rewarded videos can show.
 */
#include "ads/AdsManager.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "save/ProgressKeys.h"

#include <algorithm>

namespace wf {

Handle<AdsManager> AdsManager::Instance;
bool AdsManager::userConsent = false;

namespace {

constexpr float kLatchResetSeconds = 0.5f;
constexpr const char* kRewardGiven = "Reward Given";

/// Keeps a rotation position inside its list; a hand-edited index out of range starts over.
void normaliseIndex(std::int32_t& index, std::size_t size, std::string_view kind, int sceneIndex, Log& log)
{
    // With a rotation of 3, index 2 is kept, while 3 or -1 is logged and becomes 0. Callers turn
    // an empty list away first, so 0 is a valid position afterwards.
    if (index >= 0 && static_cast<std::size_t>(index) < size) return;
    log.writef("Ad placement {}: {} index {} is outside its rotation of {}; starting from 0", sceneIndex, kind, index,
               size);
    index = 0;
}

} // namespace

void AdsManager::describe(TypeBuilder<AdsManager>& t)
{
    t.field("adfail", &AdsManager::adfail)
        .field("adPlaceholdersList", &AdsManager::adPlaceholdersList)
        .field("AdmobAppId", &AdsManager::AdmobAppId)
        .field("AdmobInterstitialId", &AdsManager::AdmobInterstitialId)
        .field("AdmobBannerId", &AdsManager::AdmobBannerId)
        .field("AdmobBigBannerId", &AdsManager::AdmobBigBannerId)
        .field("AdmobRewardedVideoId", &AdsManager::AdmobRewardedVideoId)
        .field("VelmoraAdsId", &AdsManager::VelmoraAdsId)
        .field("IronSourceappKey", &AdsManager::IronSourceappKey)
        .field("AppLovin_SDK_KEY", &AdsManager::AppLovin_SDK_KEY)
        .field("initializeWithStoredConsent", &AdsManager::initializeWithStoredConsent)
        .operation("ShowInterstitial", &AdsManager::ShowInterstitial)
        .operation("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
        .operation("ShowBanner", &AdsManager::ShowBanner)
        .operation("HideBanner", &AdsManager::HideBanner)
        .operation("ShowBigBanner", &AdsManager::ShowBigBanner)
        .operation("HideBigBanner", &AdsManager::HideBigBanner)
        .operation("Initialize", &AdsManager::Initialize)
        .operation("RewardedAdCompletedCallback", &AdsManager::RewardedAdCompletedCallback)
        .operation("waitToCallFail", &AdsManager::waitToCallFail)
        .operation("LoadIronSouce", &AdsManager::LoadIronSouce)
        .operation("LoadInterstitialButtonClicked", &AdsManager::LoadInterstitialButtonClicked)
        .operation("ShowInterstitialButtonClicked", &AdsManager::ShowInterstitialButtonClicked)
        .operation("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived);
}

// ---------------------------------------------------------------- lifecycle

void AdsManager::onCreate()
{
    // This test comes before any shared state is touched, so a duplicate neither replaces Instance
    // nor takes over the AppLovin event target.
    if (AdsManager* live = Instance.get(); live && live != this) {
        engine().destroy(node());
        return;
    }
    Instance = this;
    engine().keepAcrossLoads(node());
    // Must run before Initialize(), which hands these identifiers to the networks.
    takeIdentifierDefaults();
    // The name is looked up as text, so it has to match the operation registered in describe().
    networks().appLovin().setEventTarget(node(), "onAppLovinEventReceived");
    // A table of the wrong size is only reported. placement() checks the real size on each
    // request, so a short table cannot be read past its end.
    if (adPlaceholdersList.size() != static_cast<std::size_t>(kAdSceneCount)) {
        engine().log().writef(
            "The ad placement table has {} records instead of {}: placements without one show nothing",
            adPlaceholdersList.size(), kAdSceneCount);
    }
}

void AdsManager::onStart()
{
    // Only the surviving manager: a copy made by a later load is on its way out.
    if (!initializeWithStoredConsent || Instance.get() != this) return;
    // Only a stored value of exactly 1 counts as consent; any other value initialises the networks
    // without it.
    Initialize(save::read(engine().store(), save::kSetConsent) == 1);
}

AdNetworks& AdsManager::networks()
{
    // The handle serves as a cache: while the networks live they are returned directly, and once
    // it is empty they are obtained again.
    if (AdNetworks* ads = networks_.get()) return *ads;
    AdNetworks& ads = AdNetworks::obtain(engine());
    networks_ = &ads;
    return ads;
}

void AdsManager::takeIdentifierDefaults()
{
    // Scene data wins field by field: a filled field stays as it is, and only an empty one takes
    // the value from the settings.
    const AdIdentifiers& ids = networks().settings().identifiers;
    auto fill = [](std::string& field, const std::string& fallback) {
        if (field.empty()) field = fallback;
    };
    fill(AdmobAppId, ids.AdmobAppId);
    fill(AdmobInterstitialId, ids.AdmobInterstitialId);
    fill(AdmobBannerId, ids.AdmobBannerId);
    fill(AdmobBigBannerId, ids.AdmobBigBannerId);
    fill(AdmobRewardedVideoId, ids.AdmobRewardedVideoId);
    fill(VelmoraAdsId, ids.VelmoraAdsId);
    fill(IronSourceappKey, ids.IronSourceappKey);
    fill(AppLovin_SDK_KEY, ids.AppLovin_SDK_KEY);
}

AdPlaceholder* AdsManager::placement(int sceneIndex)
{
    // The negative test comes first because the cast would turn -1 into a huge number. With 9
    // records, 0 to 8 are accepted and 9 gives nullptr. The returned pointer leads into the
    // vector, so it must not be kept across a change to the table.
    if (sceneIndex < 0 || static_cast<std::size_t>(sceneIndex) >= adPlaceholdersList.size()) return nullptr;
    return &adPlaceholdersList[static_cast<std::size_t>(sceneIndex)];
}

// ---------------------------------------------------------------- requests

void AdsManager::ShowInterstitial(int sceneIndex)
{
    AdPlaceholder* record = placement(sceneIndex);
    // An empty rotation has no valid position, so it is turned away before the index is repaired
    // or a network is asked.
    if (!record || record->interstitialAds.empty()) return;
    normaliseIndex(record->interstitialAdCallIndex, record->interstitialAds.size(), "interstitial", sceneIndex,
                   engine().log());
    {
        // The braces limit the scope to this attempt, including a fail network reached from inside
        // it, and end it before the rotation moves.
        AdSimulation::PlacementScope scope(networks().simulation(), sceneIndex);
        CallInterstitialAd(sceneIndex, false);
    }
    // The attempt may not touch the table, but look the record up again rather than trust it.
    if (AdPlaceholder* after = placement(sceneIndex); after && !after->interstitialAds.empty()) {
        // One request moves the rotation one step, even if nothing was shown or two networks were
        // tried. With three entries the position runs 0, 1, 2 and then wraps to 0, so the stored
        // value stays in range.
        after->interstitialAdCallIndex += 1;
        if (after->interstitialAdCallIndex >= static_cast<std::int32_t>(after->interstitialAds.size()))
            after->interstitialAdCallIndex = 0;
    }
}

bool AdsManager::ShowRewardedVideo(int sceneIndex)
{
    AdPlaceholder* record = placement(sceneIndex);
    if (!record || record->rewardedAds.empty()) return false;
    // Rewarded videos have their own position, so interstitial requests at the same placement do
    // not disturb their order.
    normaliseIndex(record->rewardedAdCallIndex, record->rewardedAds.size(), "rewarded", sceneIndex, engine().log());
    bool started = false;
    {
        AdSimulation::PlacementScope scope(networks().simulation(), sceneIndex);
        // True may also come from the fail network, since the adapters pass its answer back up.
        started = CallRewardedAd(sceneIndex, false);
    }
    if (AdPlaceholder* after = placement(sceneIndex); after && !after->rewardedAds.empty()) {
        after->rewardedAdCallIndex += 1;
        if (after->rewardedAdCallIndex >= static_cast<std::int32_t>(after->rewardedAds.size()))
            after->rewardedAdCallIndex = 0;
    }
    return started;
}

void AdsManager::ShowBanner(int sceneIndex)
{
    const AdPlaceholder* record = placement(sceneIndex);
    // A placement without a banner leaves the current one as it is; it does not hide it.
    if (!record || record->bannerAd != BannerAdNetwork::Admob) return;
    AdSimulation::PlacementScope scope(networks().simulation(), sceneIndex);
    ShowAdmobBanner();
}

void AdsManager::HideBanner()
{
    HideAdmobBanner();
}

void AdsManager::ShowBigBanner(int sceneIndex)
{
    const AdPlaceholder* record = placement(sceneIndex);
    if (!record || record->bigBannerAd != BigBannerAdNetwork::Admob) return;
    AdSimulation::PlacementScope scope(networks().simulation(), sceneIndex);
    ShowAdmobBigBanner();
}

void AdsManager::HideBigBanner()
{
    HideAdmobBigBanner();
}

// ---------------------------------------------------------------- mediation

void AdsManager::CallInterstitialAd(int sceneIndex, bool isFailCall)
{
    const AdPlaceholder* record = placement(sceneIndex);
    if (!record) return;
    // A fail call ignores the rotation. Adapters make it with the latch already set, so if the
    // fail network has nothing ready either, it returns at its own latch check. For Admob with
    // fail network Ironsource, the request ends after those two.
    if (isFailCall) {
        InterstitialCallByEnumIndex(record->interstitialFailAd, sceneIndex);
        return;
    }
    const auto index = record->interstitialAdCallIndex;
    // Checked again because this method is public and can be reached without the repair done in
    // ShowInterstitial().
    if (index < 0 || static_cast<std::size_t>(index) >= record->interstitialAds.size()) return;
    InterstitialCallByEnumIndex(record->interstitialAds[static_cast<std::size_t>(index)], sceneIndex);
}

void AdsManager::InterstitialCallByEnumIndex(InterstitialAdNetwork adIndex, int sceneIndex)
{
    switch (adIndex) {
    case InterstitialAdNetwork::Admob:
        ShowAdmobInterstitial(sceneIndex);
        break;
    case InterstitialAdNetwork::Ironsource:
        ShowIronsourceInterstitial(sceneIndex);
        break;
    case InterstitialAdNetwork::Velmora:
        ShowVelmoraAd(sceneIndex);
        break;
    case InterstitialAdNetwork::Applovin:
        ShowApplovinAd(sceneIndex);
        break;
    // As a rotation entry, None uses up a turn without an ad; as the fail network it means there
    // is no fall-back.
    case InterstitialAdNetwork::None:
        break;
    }
}

bool AdsManager::CallRewardedAd(int sceneIndex, bool isFailCall)
{
    const AdPlaceholder* record = placement(sceneIndex);
    if (!record) return false;
    // The fail network's answer becomes the answer of the whole request.
    if (isFailCall) return RewardedCallByEnumIndex(record->rewardedFailAd, sceneIndex);
    const auto index = record->rewardedAdCallIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= record->rewardedAds.size()) return false;
    return RewardedCallByEnumIndex(record->rewardedAds[static_cast<std::size_t>(index)], sceneIndex);
}

bool AdsManager::RewardedCallByEnumIndex(RewardedAdNetwork adIndex, int sceneIndex)
{
    // Number 2 means Velmora here but Ironsource in the interstitial switch, so a value must not
    // be cast from one enumeration to the other.
    switch (adIndex) {
    case RewardedAdNetwork::Admob:
        return ShowRewardedAdmob(sceneIndex);
    case RewardedAdNetwork::Velmora:
        return ShowAdRewardedVelmora(sceneIndex);
    case RewardedAdNetwork::Ironsource:
        return ShowRewardedAdIronsource(sceneIndex);
    // These entries start nothing, leave the latch alone and ask no fail network; the turn simply
    // ends with false.
    case RewardedAdNetwork::Applovin:
    case RewardedAdNetwork::None:
        break;
    }
    return false;
}

TimedSequence AdsManager::waitToCallFail()
{
    co_await wait::seconds(kLatchResetSeconds);
    adfail = false;
}

void AdsManager::startLatchReset()
{
    // Started by name, so the text has to match the operation registered in describe().
    startSequence("waitToCallFail");
}

// ---------------------------------------------------------------- initialisation

void AdsManager::Initialize(bool usercon)
{
    // Stored first, because IronSourceInit() below and later AdMob requests read the consent from
    // this flag.
    userConsent = usercon;
    engine().log().write(usercon ? "FromAdsTrue" : "FromAdsFalse");
    InitializeVelmoraAd();
    ApplovinInit();
    IronSourceInit();
    // Each call adds another set of handlers, so after a second Initialize() one video can be
    // reported twice; rewardVideo() still grants it once.
    IronsourceRewardedEventsRegister();
    // The first interstitial load follows 5 real seconds after the network was initialised.
    startSequence("LoadIronSouce", Value(std::int32_t{5}));
    SetUpAdmob();
}

// ---------------------------------------------------------------- rewards

void AdsManager::RewardedAdCompletedCallback()
{
    engine().log().write(kRewardGiven);
    if (SceneNode* debugText = engine().find("DebugText")) {
        // The label is optional: without the node or its TextLabel, the log line is the only sign
        // of the reward.
        if (auto* label = debugText->getComponent<TextLabel>()) label->setText(kRewardGiven);
    }
}

void AdsManager::addRewardListener(Component& owner, std::function<void(AdShowId)> listener)
{
    rewardListeners_.push_back(RewardListener{Handle<Component>(owner), std::move(listener)});
}

void AdsManager::rewardVideo(AdShowId video)
{
    // Runs for every report, so a video reported twice logs twice, although its listeners run
    // once.
    RewardedAdCompletedCallback();
    // The video is marked before any listener runs, so a repeated report arriving from inside a
    // listener is also ignored. Ids stay in the set for the manager's lifetime, so each showing
    // needs an id of its own.
    if (!rewardedVideos_.insert(video).second) return;
    std::erase_if(rewardListeners_, [](const RewardListener& l) { return !l.owner; });
    // A listener may add listeners or load a scene; walk a copy.
    const auto listeners = rewardListeners_;
    for (const auto& l : listeners) {
        // The owner is tested again here because an earlier listener in this loop may have
        // destroyed it.
        if (l.owner && l.fn) l.fn(video);
    }
}

} // namespace wf
