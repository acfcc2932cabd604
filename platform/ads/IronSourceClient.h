#pragma once

#include "platform/ads/AdCall.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wf {

class AdSimulation;

/// The placement a rewarded IronSource video was shown at, as its rewarded event reports it.
struct IronSourcePlacement {
    std::string name;
    std::string rewardName;
    std::int32_t rewardAmount = 0;
    /// The shown video that earned it.
    AdShowId showId = 0;
};

/// The IronSource substitute: consent, user identifier, initialisation, interstitials (load,
/// ready, show) and rewarded videos, which it keeps loaded by itself once initialised.
///
/// Before init() nothing loads: an interstitial load fails at once and no rewarded video
/// becomes available. Initialising again is harmless; the consent passed last is the one in
/// force. Events reach every subscribed handler, once per subscription, always from
/// AdSimulation::advance().
class IronSourceClient {
public:
    /// The placement name a rewarded show without one reports.
    static constexpr std::string_view kDefaultRewardedPlacement = "DefaultRewardedVideo";

    struct RewardedEvents {
        std::vector<std::function<void()>> opened;
        std::vector<std::function<void()>> closed;
        std::vector<std::function<void(bool available)>> availabilityChanged;
        std::vector<std::function<void()>> started;
        std::vector<std::function<void()>> ended;
        std::vector<std::function<void(const IronSourcePlacement&)>> rewarded;
        std::vector<std::function<void(const std::string& error)>> showFailed;
    };

    explicit IronSourceClient(AdSimulation& sim) : sim_(sim) {}
    IronSourceClient(const IronSourceClient&) = delete;
    IronSourceClient& operator=(const IronSourceClient&) = delete;

    void setConsent(bool consent);
    void setUserId(std::string userId);
    void init(std::string appKey);

    void loadInterstitial();
    [[nodiscard]] bool isInterstitialReady();
    /// Covers the game with a ready interstitial; used up by the show. Nothing when not ready.
    void showInterstitial();

    [[nodiscard]] bool isRewardedVideoAvailable();
    /// Shows an available video: availability false, opened and started; at its end ended,
    /// rewarded (when it finished) and closed; a video that fails reports show failed instead.
    /// A new video loads by itself afterwards.
    void showRewardedVideo(std::string placementName = {});

    [[nodiscard]] RewardedEvents& rewardedEvents() { return events_; }

    // What the network was told, for tests and the trace.
    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] int initCount() const { return initCount_; }
    [[nodiscard]] bool consent() const { return consent_; }
    [[nodiscard]] const std::string& userId() const { return userId_; }
    [[nodiscard]] const std::string& appKey() const { return appKey_; }

private:
    enum class Slot { Empty, Loading, Ready };

    void loadRewarded();
    void setAvailable(bool available);
    template <class... A>
    static void deliver(const std::vector<std::function<void(A...)>>& handlers, const std::type_identity_t<A>&... args);

    AdSimulation& sim_;
    RewardedEvents events_;
    bool initialized_ = false;
    int initCount_ = 0;
    bool consent_ = false;
    std::string userId_;
    std::string appKey_;
    Slot interstitial_ = Slot::Empty;
    Slot rewarded_ = Slot::Empty;
};

} // namespace wf
