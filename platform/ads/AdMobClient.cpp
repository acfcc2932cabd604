/*
 * Plays the AdMob side of the game's ads on the simulation's clock. Calls are recorded with
 * AdSimulation, and a load or a rewarded show schedules its outcome there instead of finishing
 * inside the call. A load moves an ad from Loading to Loaded or Failed, and a full-screen ad must
 * be Loaded before show() can move it to Shown. The client owns the ads, while delayed callbacks
 * hold a Handle and give up when it no longer resolves.
 */
#include "platform/ads/AdMobClient.h"

#include "platform/ads/AdSimulation.h"
#include "platform/core/Handle.h"

#include <fmt/format.h>

#include <algorithm>

namespace wf {
namespace {

constexpr AdNetworkId kAdMob = AdNetworkId::AdMob;
constexpr const char* kNoFill = "No fill";

AdCall call(AdKind kind, std::string action)
{
    AdCall c;
    c.network = kAdMob;
    c.kind = kind;
    c.action = std::move(action);
    return c;
}

// The ad unit goes into identifier, the member that adTraceFields leaves out, so it stays out of
// the trace.
AdCall requestCall(AdKind kind, const AdRequest& request, const std::string& adUnit)
{
    AdCall c = call(kind, "load");
    c.extras = request.extras;
    c.identifier = adUnit;
    return c;
}

AdCall readyCall(AdKind kind, bool ready)
{
    AdCall c = call(kind, "isLoaded");
    c.ready = ready;
    return c;
}

} // namespace

// The first match wins when a key was added twice, whereas adTraceFields keeps the last. The
// returned view points into this request, so it must not outlive the request or a change to its
// extras. A key with an empty value still counts as found.
std::optional<std::string_view> AdRequest::extra(std::string_view key) const
{
    for (const auto& [k, v] : extras) {
        if (k == key) return std::string_view(v);
    }
    return std::nullopt;
}

std::string_view adPositionName(AdPosition position)
{
    switch (position) {
    case AdPosition::Top:
        return "top";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::TopLeft:
        return "top-left";
    case AdPosition::TopRight:
        return "top-right";
    case AdPosition::BottomLeft:
        return "bottom-left";
    case AdPosition::BottomRight:
        return "bottom-right";
    case AdPosition::Center:
        return "center";
    }
    return "unknown";
}

// ---------------------------------------------------------------- interstitial

void AdMobInterstitial::loadAd(const AdRequest& request)
{
    sim_.record(requestCall(AdKind::Interstitial, request, adUnit_));
    state_ = AdLoadState::Loading;
    // Numbers the load so that a newer one replaces it. After two quick calls the first callback
    // holds 1 while loadToken_ is 2, so it returns and just the second settles the state.
    const std::uint64_t token = ++loadToken_;
    const double seconds = sim_.behaviour(kAdMob, AdKind::Interstitial).loadSeconds;
    sim_.after(seconds, [self = Handle<AdMobInterstitial>(this), token] {
        AdMobInterstitial* me = self.get();
        // The null test must come first, as the other two read through the pointer. A superseded
        // load stops here and never asks finishLoad for a result.
        if (!me || me->loadToken_ != token || me->state_ != AdLoadState::Loading) return;
        me->state_ = me->sim_.finishLoad(kAdMob, AdKind::Interstitial) ? AdLoadState::Loaded : AdLoadState::Failed;
    });
}

bool AdMobInterstitial::isLoaded()
{
    const bool loaded = state_ == AdLoadState::Loaded;
    sim_.record(readyCall(AdKind::Interstitial, loaded));
    return loaded;
}

void AdMobInterstitial::show()
{
    // The attempt is handed over even when nothing is loaded; a refusal leaves the state as it
    // was. Shown is set before the cover starts, so a repeated show() reports the ad as not
    // loaded.
    if (!sim_.recordShow(call(AdKind::Interstitial, "show"), state_ == AdLoadState::Loaded)) return;
    state_ = AdLoadState::Shown;
    sim_.coverInterstitial(kAdMob);
}

// ---------------------------------------------------------------- rewarded video

void AdMobRewardedVideo::deliver(const std::vector<std::function<void()>>& handlers)
{
    // A handler may subscribe more; those hear the next event, not this one.
    const auto copy = handlers;
    for (const auto& h : copy) {
        // Calling an empty std::function would throw std::bad_function_call.
        if (h) h();
    }
}

// The ad unit comes with each load, since one object serves all rewarded videos.
void AdMobRewardedVideo::loadAd(const AdRequest& request, std::string adUnit)
{
    sim_.record(requestCall(AdKind::Rewarded, request, adUnit));
    state_ = AdLoadState::Loading;
    const std::uint64_t token = ++loadToken_;
    const double seconds = sim_.behaviour(kAdMob, AdKind::Rewarded).loadSeconds;
    sim_.after(seconds, [self = Handle<AdMobRewardedVideo>(this), token] {
        AdMobRewardedVideo* me = self.get();
        if (!me || me->loadToken_ != token || me->state_ != AdLoadState::Loading) return;
        const bool filled = me->sim_.finishLoad(kAdMob, AdKind::Rewarded);
        // Must be set before the handlers run: a loaded handler may call show() at once, and a
        // failure handler may call loadAd() again, which puts the state back to Loading under a
        // new token.
        me->state_ = filled ? AdLoadState::Loaded : AdLoadState::Failed;
        if (filled) {
            me->deliver(me->events_.loaded);
        } else {
            // Copied for the same reason as in deliver(), which cannot be used because these
            // handlers take a message.
            const auto handlers = me->events_.failedToLoad;
            for (const auto& h : handlers) {
                if (h) h(kNoFill);
            }
        }
    });
}

bool AdMobRewardedVideo::isLoaded()
{
    const bool loaded = state_ == AdLoadState::Loaded;
    sim_.record(readyCall(AdKind::Rewarded, loaded));
    return loaded;
}

void AdMobRewardedVideo::show()
{
    if (!sim_.recordShow(call(AdKind::Rewarded, "show"), state_ == AdLoadState::Loaded)) return;
    state_ = AdLoadState::Shown;

    const AdNetworkBehaviour& behaviour = sim_.network(kAdMob);
    const AdSimulation::CoveringAd ad = sim_.newCover(kAdMob, AdKind::Rewarded);
    // Outcome and reward are copied now, so the callbacks below do not depend on the behaviour
    // reference when the video ends.
    const RewardOutcome outcome = behaviour.rewardedOutcome;
    AdMobReward reward{behaviour.rewardName, static_cast<double>(behaviour.rewardAmount), ad.id};

    const Handle<AdMobRewardedVideo> self(this);
    // Records one event and returns the ad, or null when it is gone, so each "if" below both logs
    // the event and guards the delivery. The placement is captured at show time because the events
    // come later. The cast gives both returns the same type.
    auto event = [self, placement = ad.placement](std::string action, std::string detail = {}) {
        AdMobRewardedVideo* me = self.get();
        if (!me) return static_cast<AdMobRewardedVideo*>(nullptr);
        AdCall e = call(AdKind::Rewarded, std::move(action));
        e.placement = placement;
        e.detail = std::move(detail);
        me->sim_.record(std::move(e));
        return me;
    };
    sim_.after(0.0, [self, event] {
        // The handle is resolved again for each event, as a handler of the first may have led to
        // the ad's destruction.
        if (AdMobRewardedVideo* me = event("opened")) me->deliver(me->events_.opened);
        if (AdMobRewardedVideo* me = event("started")) me->deliver(me->events_.started);
    });
    // Runs at the end of the video. With outcome Finished and byPlayer false it sends rewarded,
    // then closed; with byPlayer true, or outcome Skipped, it sends closed alone.
    auto finish = [self, event, outcome, reward](bool byPlayer) {
        const bool finished = !byPlayer && outcome == RewardOutcome::Finished;
        if (finished) {
            if (AdMobRewardedVideo* me = event("rewarded", fmt::format("{} {}", reward.amount, reward.type))) {
                const auto handlers = me->events_.rewarded;
                for (const auto& h : handlers) {
                    if (h) h(reward);
                }
            }
        }
        if (AdMobRewardedVideo* me = event("closed", byPlayer ? "closed by the player" : "")) {
            me->deliver(me->events_.closed);
        }
    };
    if (outcome == RewardOutcome::Failed) {
        // The video breaks off at once: nothing covers the game.
        sim_.after(0.0, [finish] { finish(false); });
        return;
    }
    sim_.cover(ad, finish);
}

// ---------------------------------------------------------------- banner view

AdKind AdMobBannerView::kind() const
{
    // Both dimensions must match: 300x250 is a big banner, while 320x50 or 300x100 is a plain one.
    return size_.width == kAdSizeMediumRectangle.width && size_.height == kAdSizeMediumRectangle.height
               ? AdKind::BigBanner
               : AdKind::Banner;
}

void AdMobBannerView::loadAd(const AdRequest& request)
{
    sim_.record(requestCall(kind(), request, adUnit_));
    // Reloading a shown banner makes visible() false until the new load fills, since shown_ stays
    // set while the state leaves Loaded.
    state_ = AdLoadState::Loading;
    const std::uint64_t token = ++loadToken_;
    sim_.after(sim_.behaviour(kAdMob, kind()).loadSeconds, [self = Handle<AdMobBannerView>(this), token] {
        AdMobBannerView* me = self.get();
        if (!me || me->loadToken_ != token || me->state_ != AdLoadState::Loading) return;
        me->state_ = me->sim_.finishLoad(kAdMob, me->kind()) ? AdLoadState::Loaded : AdLoadState::Failed;
    });
}

void AdMobBannerView::show()
{
    // Needs no finished load: the flag waits, and the banner becomes visible once a load fills.
    shown_ = true;
    shownFor_ = sim_.placement();
    sim_.record(call(kind(), "show"));
}

void AdMobBannerView::hide()
{
    shown_ = false;
    sim_.record(call(kind(), "hide"));
}

// ---------------------------------------------------------------- client

AdMobClient::~AdMobClient() = default;

AdMobInterstitial& AdMobClient::createInterstitial(std::string adUnit)
{
    AdCall c = call(AdKind::Interstitial, "create");
    c.identifier = adUnit;
    sim_.record(std::move(c));
    // The constructor is private and open to this friend class, which std::make_unique is not. The
    // vector holds pointers, so references handed out earlier stay valid as it grows.
    interstitials_.push_back(std::unique_ptr<AdMobInterstitial>(new AdMobInterstitial(sim_, std::move(adUnit))));
    return *interstitials_.back();
}

void AdMobClient::discard(AdMobInterstitial& interstitial)
{
    // Matches by address and destroys the ad, so the caller's reference is dead afterwards. An
    // interstitial not in the list changes nothing.
    std::erase_if(interstitials_, [&](const auto& p) { return p.get() == &interstitial; });
}

AdMobRewardedVideo& AdMobClient::rewardedVideo()
{
    if (!rewarded_) rewarded_.reset(new AdMobRewardedVideo(sim_));
    return *rewarded_;
}

AdMobBannerView& AdMobClient::createBanner(std::string adUnit, AdSize size, AdPosition position)
{
    banners_.push_back(std::unique_ptr<AdMobBannerView>(new AdMobBannerView(sim_, std::move(adUnit), size, position)));
    AdMobBannerView& view = *banners_.back();
    // The view is built before the call is recorded because its size decides the kind. A standard
    // banner at the bottom gives the detail "320x50 bottom".
    AdCall c = call(view.kind(), "create");
    c.detail = fmt::format("{}x{} {}", size.width, size.height, adPositionName(position));
    c.identifier = view.adUnit();
    sim_.record(std::move(c));
    return view;
}

} // namespace wf
