#pragma once

#include "platform/ads/AdMobClient.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/AppLovinClient.h"
#include "platform/ads/IronSourceClient.h"
#include "platform/ads/VelmoraClient.h"
#include "platform/engine/ScreenCovers.h"
#include "platform/scene/Component.h"

#include <deque>
#include <filesystem>

namespace wf {

class Engine;

/// The local substitutes of the ad networks, one per engine, on a node named "AdNetworks" in
/// the persistent scene (so it outlives every scene load and goes with the engine).
///
/// Time: the substitutes run on real time. Each engine frame moves their clock by the frame's
/// unscaled duration. While a shown ad covers the game the game stands still, as a phone app
/// does behind a full-screen ad: the application loop then gives the engine no frame and moves
/// only the substitutes' clock (frameWithAds does exactly that), until the ad closes after its
/// length or the player closes it (closeAd()).
///
/// Every call the substitutes receive is reported to the observers of simulation(), and the
/// latest are kept (calls()); adTraceFields() turns one into trace fields.
class AdNetworks : public Component {
public:
    /// The name of the node the substitutes live on.
    static constexpr const char* kNodeName = "AdNetworks";

    explicit AdNetworks(AdNetworkSettings settings = {});
    ~AdNetworks() override;

    /// The engine's substitutes, made with `settings` when there are none yet; otherwise the
    /// existing ones take the new settings (for loads and shows from now on).
    static AdNetworks& install(Engine& engine, AdNetworkSettings settings);
    /// install() with the settings of `<dataRoot>/settings/ads.json`. A missing or broken file
    /// is logged ("Ad network settings refused: <reason>; using the defaults") and the
    /// defaults are used.
    static AdNetworks& installFromData(Engine& engine, const std::filesystem::path& dataRoot);
    /// The engine's substitutes, or nullptr before any install.
    [[nodiscard]] static AdNetworks* find(Engine& engine);
    /// find(), installing them with default settings when there are none.
    static AdNetworks& obtain(Engine& engine);

    [[nodiscard]] AdSimulation& simulation() { return sim_; }
    [[nodiscard]] const AdNetworkSettings& settings() const { return sim_.settings(); }
    [[nodiscard]] AdMobClient& admob() { return admob_; }
    [[nodiscard]] IronSourceClient& ironSource() { return ironSource_; }
    [[nodiscard]] VelmoraClient& velmora() { return velmora_; }
    [[nodiscard]] AppLovinClient& appLovin() { return appLovin_; }

    [[nodiscard]] const std::deque<AdCall>& calls() const { return sim_.calls(); }
    [[nodiscard]] bool covering() const { return sim_.covering(); }
    /// The player closes the ad on screen; false when none covers the game.
    bool closeAd() { return sim_.closeAd(); }
    /// Moves the substitutes' clock by real seconds.
    void advance(double seconds) { sim_.advance(seconds); }

    /// Moves the clock, then tells the engine which banners are on screen (as screen covers
    /// owned by "AdNetworks"), so the interface keeps clear of them from this frame on.
    void onFrame() override;

private:
    static constexpr std::size_t kMaxBannerCovers = 4;
    void publishBannerCovers();

    AdSimulation sim_;
    AdMobClient admob_{sim_};
    IronSourceClient ironSource_{sim_};
    VelmoraClient velmora_{sim_};
    AppLovinClient appLovin_{sim_};
};

/// Where a banner view stands on the screen, as the interface's layout sees it.
[[nodiscard]] ScreenCover bannerCover(const AdMobBannerView& view);

/// One frame of the application: while an ad of `ads` covers the game only the substitutes'
/// clock moves, and the back key pressed for this frame closes the ad (as a phone's back
/// button does) without reaching the game; otherwise the engine runs its frame (which moves
/// the clock too). `ads` may be null: then it is just engine.frame(). Returns whether the
/// engine ran a frame.
bool frameWithAds(Engine& engine, AdNetworks* ads, float unscaledDt);

} // namespace wf
