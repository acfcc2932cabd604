/*
 * Plays the IronSource side of the game's ads with one interstitial slot and one rewarded slot,
 * each going from Empty to Loading to Ready and back to Empty when shown. The game loads
 * interstitials itself, while the rewarded slot refills on its own after init(), after a close and
 * after a failed show. Outcomes are scheduled as timers or close handlers on the shared
 * AdSimulation, which records them. Rewarded events are recorded first and then delivered to the
 * subscribed handlers.
 */
#include "platform/ads/IronSourceClient.h"

#include "platform/ads/AdSimulation.h"

#include <algorithm>

namespace wf {
namespace {

constexpr AdNetworkId kIronSource = AdNetworkId::IronSource;
// An empty fill is retried no faster than this, so a network set never to fill stays quiet.
constexpr double kMinRetrySeconds = 1.0;

AdCall call(AdKind kind, std::string action)
{
    AdCall c;
    c.network = kIronSource;
    c.kind = kind;
    c.action = std::move(action);
    return c;
}

} // namespace

// type_identity_t leaves A to be deduced from the handlers alone. For showFailed they give const
// std::string& while the argument would give std::string, and the two would conflict.
template <class... A>
void IronSourceClient::deliver(const std::vector<std::function<void(A...)>>& handlers,
                               const std::type_identity_t<A>&... args)
{
    // A handler may subscribe more; those hear the next event, not this one.
    const auto copy = handlers;
    for (const auto& h : copy) {
        if (h) h(args...);
    }
}

void IronSourceClient::setConsent(bool consent)
{
    consent_ = consent;
    AdCall c = call(AdKind::Service, "setConsent");
    c.consent = consent;
    sim_.record(std::move(c));
}

void IronSourceClient::setUserId(std::string userId)
{
    AdCall c = call(AdKind::Service, "setUserId");
    c.identifier = userId;
    sim_.record(std::move(c));
    userId_ = std::move(userId);
}

void IronSourceClient::init(std::string appKey)
{
    AdCall c = call(AdKind::Service, "init");
    c.identifier = appKey;
    c.consent = consent_;
    sim_.record(std::move(c));
    ++initCount_;
    appKey_ = std::move(appKey);
    // A repeated init is still recorded and counted and replaces the app key, but starts no second
    // load.
    if (initialized_) return;
    initialized_ = true;
    loadRewarded();
}

void IronSourceClient::loadInterstitial()
{
    sim_.record(call(AdKind::Interstitial, "load"));
    if (!initialized_) {
        // The failure goes through a zero timer so that it arrives from advance(). The slot stays
        // Empty, so a load after init() can still succeed.
        sim_.after(0.0, [this] {
            AdCall c = call(AdKind::Interstitial, "loadFailed");
            c.detail = "not initialised";
            sim_.record(std::move(c));
        });
        return;
    }
    // A load while one is running or ready is recorded and has no further effect.
    if (interstitial_ != Slot::Empty) return;
    interstitial_ = Slot::Loading;
    sim_.after(sim_.behaviour(kIronSource, AdKind::Interstitial).loadSeconds, [this] {
        if (interstitial_ != Slot::Loading) return;
        // After a failed fill the slot waits for the game to call loadInterstitial() again; there
        // is no retry as for rewarded videos.
        interstitial_ = sim_.finishLoad(kIronSource, AdKind::Interstitial) ? Slot::Ready : Slot::Empty;
    });
}

bool IronSourceClient::isInterstitialReady()
{
    AdCall c = call(AdKind::Interstitial, "isReady");
    c.ready = interstitial_ == Slot::Ready;
    sim_.record(std::move(c));
    return interstitial_ == Slot::Ready;
}

void IronSourceClient::showInterstitial()
{
    if (!sim_.recordShow(call(AdKind::Interstitial, "show"), interstitial_ == Slot::Ready)) return;
    // Emptied before the ad goes up, so the next interstitial can load while this one is on
    // screen.
    interstitial_ = Slot::Empty;
    sim_.coverInterstitial(kIronSource);
}

bool IronSourceClient::isRewardedVideoAvailable()
{
    AdCall c = call(AdKind::Rewarded, "isAvailable");
    c.ready = rewarded_ == Slot::Ready;
    sim_.record(std::move(c));
    return rewarded_ == Slot::Ready;
}

void IronSourceClient::loadRewarded()
{
    // init(), the retry timer and the end of a show all lead here; this check keeps them from
    // starting overlapping loads.
    if (rewarded_ != Slot::Empty) return;
    rewarded_ = Slot::Loading;
    const double seconds = sim_.behaviour(kIronSource, AdKind::Rewarded).loadSeconds;
    sim_.after(seconds, [this, seconds] {
        if (rewarded_ != Slot::Loading) return;
        if (sim_.drawFill(kIronSource, AdKind::Rewarded)) {
            setAvailable(true);
            return;
        }
        // Nothing to report: the network simply tries again.
        rewarded_ = Slot::Empty;
        // The retry starts a whole new load, so its load time comes on top: with 0.2 s the wait is
        // 1 s and the next draw comes 1.2 s after this one.
        sim_.after(std::max(seconds, kMinRetrySeconds), [this] { loadRewarded(); });
    });
}

void IronSourceClient::setAvailable(bool available)
{
    // Set before handlers run, so one that calls isRewardedVideoAvailable() gets the new state.
    rewarded_ = available ? Slot::Ready : Slot::Empty;
    AdCall c = call(AdKind::Rewarded, "availabilityChanged");
    c.ready = available;
    sim_.record(std::move(c));
    deliver(events_.availabilityChanged, available);
}

void IronSourceClient::showRewardedVideo(std::string placementName)
{
    if (placementName.empty()) placementName = kDefaultRewardedPlacement;
    AdCall c = call(AdKind::Rewarded, "show");
    c.placementId = placementName;
    if (!sim_.recordShow(std::move(c), rewarded_ == Slot::Ready)) return;

    const AdNetworkBehaviour& behaviour = sim_.network(kIronSource);
    const AdSimulation::CoveringAd ad = sim_.newCover(kIronSource, AdKind::Rewarded);
    // Outcome and reward are read at show time; settings changed while the ad runs do not alter
    // them.
    const RewardOutcome outcome = behaviour.rewardedOutcome;
    const IronSourcePlacement placement{placementName, behaviour.rewardName, behaviour.rewardAmount, ad.id};

    // Carries the placement number and name along, since these events are recorded from later
    // callbacks.
    auto event = [this, at = ad.placement, name = placementName](std::string action, std::string detail = {}) {
        AdCall e = call(AdKind::Rewarded, std::move(action));
        e.placement = at;
        e.placementId = name;
        e.detail = std::move(detail);
        sim_.record(std::move(e));
    };
    rewarded_ = Slot::Empty;
    // Scheduled ahead of the other events of this show, and equal due times run in id order, so
    // handlers hear availability false before opened or showFailed. In the failure case it also
    // empties the slot before loadRewarded() marks it Loading.
    sim_.after(0.0, [this] { setAvailable(false); });

    if (outcome == RewardOutcome::Failed) {
        sim_.after(0.0, [this, event] {
            const std::string error = "the video could not be played";
            event("showFailed", error);
            deliver(events_.showFailed, error);
            loadRewarded();
        });
        return;
    }
    sim_.after(0.0, [this, event] {
        event("opened");
        deliver(events_.opened);
        event("started");
        deliver(events_.started);
    });
    sim_.cover(ad, [this, event, outcome, placement](bool byPlayer) {
        // A video closed early, or set to be skipped, reports closed without ended or rewarded.
        // One that runs its length with outcome Finished reports ended, rewarded and closed, in
        // that order.
        if (!byPlayer && outcome == RewardOutcome::Finished) {
            event("ended");
            deliver(events_.ended);
            event("rewarded");
            deliver(events_.rewarded, placement);
        }
        event("closed", byPlayer ? "closed by the player" : "");
        deliver(events_.closed);
        loadRewarded();
    });
}

} // namespace wf
