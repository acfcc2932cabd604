#pragma once

#include "platform/ads/AdCall.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/core/Random.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace wf {

/// The world the substitute networks share: their own real-time clock with timers, the draws
/// that decide whether a load fills, the screen a shown ad covers, and the record of every
/// call they receive.
///
/// Nothing here happens on its own: advance() moves the clock and runs what fell due, in the
/// order it fell due (ties in the order it was scheduled). Events a network sends back to the
/// game are always delivered from advance(), never from inside the call that caused them, as
/// a real client library calls back later. Main thread only.
class AdSimulation {
public:
    using TimerId = std::uint64_t;
    using CallObserver = std::function<void(const AdCall&)>;
    using ObserverId = std::uint32_t;
    /// Told whether the player closed the ad (true) or it ran its length (false).
    using CloseHandler = std::function<void(bool closedByPlayer)>;

    explicit AdSimulation(AdNetworkSettings settings = {});
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

    [[nodiscard]] const AdNetworkSettings& settings() const { return settings_; }
    /// Takes effect for loads and shows that start from now on; reseeds the fill draws.
    void setSettings(AdNetworkSettings settings);
    [[nodiscard]] const AdNetworkBehaviour& network(AdNetworkId network) const;
    [[nodiscard]] const AdBehaviour& behaviour(AdNetworkId network, AdKind kind) const;

    // Clock.
    /// Real seconds since the substitutes started.
    [[nodiscard]] double now() const { return now_; }
    /// Moves the clock by `seconds` (negative or non-finite is taken as 0), running every timer
    /// that falls due, also those scheduled while advancing.
    void advance(double seconds);
    /// Runs `fn` once `seconds` have passed (0: at the next advance).
    TimerId after(double seconds, std::function<void()> fn);
    void cancel(TimerId id);

    /// Whether a load of this network and kind fills, drawn with its fill rate.
    [[nodiscard]] bool drawFill(AdNetworkId network, AdKind kind);

    // The screen.
    /// What covers the game while it shows.
    struct CoveringAd {
        AdShowId id = 0;
        AdNetworkId network = AdNetworkId::AdMob;
        AdKind kind = AdKind::Interstitial;
        std::optional<int> placement;
        double seconds = 0.0;
    };
    /// A new identity for an ad about to be shown.
    [[nodiscard]] AdShowId nextShowId() { return ++lastShowId_; }
    /// Puts the ad on screen for `seconds`; an ad shown while another covers the game waits
    /// until the earlier one has closed. `onClose` runs when it closes.
    void cover(const CoveringAd& ad, CloseHandler onClose);
    [[nodiscard]] bool covering() const { return !screen_.empty(); }
    /// The ad on screen, or nullptr.
    [[nodiscard]] const CoveringAd* coveringAd() const;
    /// Real seconds until the ad on screen closes by itself (0 when none).
    [[nodiscard]] double coverRemaining() const;
    /// Ads shown but still waiting behind the one on screen.
    [[nodiscard]] std::size_t waitingAds() const { return screen_.empty() ? 0 : screen_.size() - 1; }
    /// The player closes the ad on screen; false when nothing covers the game.
    bool closeAd();

    // Steps every substitute network takes the same way.
    /// Draws whether a load of this network and kind fills and records "loaded", or
    /// "loadFailed" with "No fill"; returns whether it filled.
    bool finishLoad(AdNetworkId network, AdKind kind);
    /// Records the "show" call; one that finds nothing loaded is recorded with the detail
    /// "nothing loaded" and returns false.
    bool recordShow(AdCall show, bool loaded);
    /// A new ad of this network and kind for the placement being served, as long as the
    /// settings say.
    [[nodiscard]] CoveringAd newCover(AdNetworkId network, AdKind kind);
    /// Puts an interstitial of the network on screen; records its "closed" call when it closes
    /// (with "closed by the player" when the player closed it).
    void coverInterstitial(AdNetworkId network);

    // The record.
    /// Stamps the call with the clock and, unless it names one, the placement being served,
    /// keeps it and tells every observer.
    void record(AdCall call);
    /// The latest calls, oldest first: at most kKeptCalls, so a long session stays flat;
    /// observers hear every call.
    [[nodiscard]] const std::deque<AdCall>& calls() const { return calls_; }
    static constexpr std::size_t kKeptCalls = 1024;
    void clearCalls() { calls_.clear(); }
    /// Observers hear each call as it is recorded, in the order they were added.
    ObserverId addObserver(CallObserver observer);
    void removeObserver(ObserverId id);

    /// The game's placement number being served while a request runs; calls recorded meanwhile
    /// carry it.
    [[nodiscard]] std::optional<int> placement() const { return placement_; }
    class PlacementScope {
    public:
        PlacementScope(AdSimulation& sim, int placement) : sim_(sim), previous_(sim.placement_)
        {
            sim_.placement_ = placement;
        }
        ~PlacementScope() { sim_.placement_ = previous_; }
        PlacementScope(const PlacementScope&) = delete;
        PlacementScope& operator=(const PlacementScope&) = delete;

    private:
        AdSimulation& sim_;
        std::optional<int> previous_;
    };

private:
    struct Timer {
        double due = 0.0;
        std::function<void()> fn;
    };
    struct OnScreen {
        CoveringAd ad;
        CloseHandler onClose;
        TimerId closeTimer = 0;
        double endsAt = 0.0;
    };

    void startFront();
    void finishFront(bool closedByPlayer);

    AdNetworkSettings settings_;
    Random random_;
    double now_ = 0.0;
    TimerId lastTimer_ = 0;
    std::map<TimerId, Timer> timers_;
    std::deque<OnScreen> screen_;
    AdShowId lastShowId_ = 0;
    std::deque<AdCall> calls_;
    std::vector<std::pair<ObserverId, CallObserver>> observers_;
    ObserverId lastObserver_ = 0;
    std::optional<int> placement_;
};

} // namespace wf
