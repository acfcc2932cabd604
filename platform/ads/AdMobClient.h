#pragma once

#include "platform/ads/AdCall.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf {

class AdSimulation;

/// An AdMob ad request: the key-value extras it carries.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;

    AdRequest& addExtra(std::string key, std::string value)
    {
        extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    [[nodiscard]] std::optional<std::string_view> extra(std::string_view key) const;
};

/// Banner dimensions in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
};
inline constexpr AdSize kAdSizeBanner{320, 50};
/// What the game calls a big banner.
inline constexpr AdSize kAdSizeMediumRectangle{300, 250};

enum class AdPosition : int { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
[[nodiscard]] std::string_view adPositionName(AdPosition position);

/// Where an AdMob ad stands.
enum class AdLoadState : int { Empty, Loading, Loaded, Failed, Shown };

/// An interstitial for one ad unit. Loads once; a shown interstitial is used up.
class AdMobInterstitial : public Object {
public:
    [[nodiscard]] const std::string& adUnit() const { return adUnit_; }
    /// Starts loading; the outcome comes after the configured load time. Nothing reports it:
    /// ask isLoaded().
    void loadAd(const AdRequest& request);
    [[nodiscard]] bool isLoaded();
    /// Covers the game with the ad when it is loaded; otherwise does nothing.
    void show();
    [[nodiscard]] AdLoadState state() const { return state_; }

private:
    friend class AdMobClient;
    AdMobInterstitial(AdSimulation& sim, std::string adUnit) : sim_(sim), adUnit_(std::move(adUnit)) {}

    AdSimulation& sim_;
    std::string adUnit_;
    AdLoadState state_ = AdLoadState::Empty;
    std::uint64_t loadToken_ = 0;
};

/// A reward as AdMob reports it.
struct AdMobReward {
    std::string type;
    double amount = 0.0;
    /// The shown video that earned it.
    AdShowId showId = 0;
};

/// The one rewarded-video object of the AdMob client. Its events reach every handler
/// subscribed to them, once per subscription, always from AdSimulation::advance().
class AdMobRewardedVideo : public Object {
public:
    struct Events {
        std::vector<std::function<void()>> loaded;
        std::vector<std::function<void(const std::string& message)>> failedToLoad;
        std::vector<std::function<void()>> opened;
        std::vector<std::function<void()>> started;
        std::vector<std::function<void()>> closed;
        std::vector<std::function<void()>> leftApplication;
        std::vector<std::function<void(const AdMobReward&)>> rewarded;
    };

    [[nodiscard]] Events& events() { return events_; }
    void loadAd(const AdRequest& request, std::string adUnit);
    [[nodiscard]] bool isLoaded();
    /// Shows a loaded video: opened and started, then at its end (after the configured length,
    /// or when the player closes it) rewarded when it finished, then closed. Used up by a show.
    void show();
    [[nodiscard]] AdLoadState state() const { return state_; }

private:
    friend class AdMobClient;
    explicit AdMobRewardedVideo(AdSimulation& sim) : sim_(sim) {}
    void deliver(const std::vector<std::function<void()>>& handlers);

    AdSimulation& sim_;
    Events events_;
    AdLoadState state_ = AdLoadState::Empty;
    std::uint64_t loadToken_ = 0;
};

/// A banner view: created once, loaded with a request, shown and hidden. It overlays the game
/// without stopping it. A medium-rectangle view counts as the big-banner kind.
class AdMobBannerView : public Object {
public:
    [[nodiscard]] const std::string& adUnit() const { return adUnit_; }
    [[nodiscard]] AdSize size() const { return size_; }
    [[nodiscard]] AdPosition position() const { return position_; }
    [[nodiscard]] AdKind kind() const;
    void loadAd(const AdRequest& request);
    void show();
    void hide();
    [[nodiscard]] AdLoadState state() const { return state_; }
    /// Shown and loaded: what the player sees.
    [[nodiscard]] bool visible() const { return shown_ && state_ == AdLoadState::Loaded; }
    /// The game's placement of the request that last showed it, if one was being served.
    [[nodiscard]] std::optional<int> shownFor() const { return shownFor_; }

private:
    friend class AdMobClient;
    AdMobBannerView(AdSimulation& sim, std::string adUnit, AdSize size, AdPosition position)
        : sim_(sim), adUnit_(std::move(adUnit)), size_(size), position_(position)
    {
    }

    AdSimulation& sim_;
    std::string adUnit_;
    AdSize size_;
    AdPosition position_;
    AdLoadState state_ = AdLoadState::Empty;
    bool shown_ = false;
    std::optional<int> shownFor_;
    std::uint64_t loadToken_ = 0;
};

/// The AdMob substitute. It owns every object it hands out; hold them through Handle<T>, which
/// stops resolving when the client goes (with its AdNetworks) or the object is discarded.
class AdMobClient {
public:
    explicit AdMobClient(AdSimulation& sim) : sim_(sim) {}
    AdMobClient(const AdMobClient&) = delete;
    AdMobClient& operator=(const AdMobClient&) = delete;
    ~AdMobClient();

    AdMobInterstitial& createInterstitial(std::string adUnit);
    /// Drops an interstitial the game no longer holds; the network hears nothing of it.
    void discard(AdMobInterstitial& interstitial);
    /// The rewarded-video object, made on first use.
    AdMobRewardedVideo& rewardedVideo();
    AdMobBannerView& createBanner(std::string adUnit, AdSize size, AdPosition position);

    [[nodiscard]] std::size_t interstitialCount() const { return interstitials_.size(); }
    [[nodiscard]] const std::vector<std::unique_ptr<AdMobBannerView>>& banners() const { return banners_; }

private:
    AdSimulation& sim_;
    std::vector<std::unique_ptr<AdMobInterstitial>> interstitials_;
    std::unique_ptr<AdMobRewardedVideo> rewarded_;
    std::vector<std::unique_ptr<AdMobBannerView>> banners_;
};

} // namespace wf
