/*
 * Keeps the shared clock, timers, ad queue and call record that the network clients work through.
 * Time moves in advance(), which runs due callbacks one at a time, and those callbacks may
 * schedule timers, queue ads or record calls. The front of screen_ is the ad on show and owns a
 * close timer; finishFront() ends it, whether that timer or closeAd() got there first, and starts
 * the next. record() stamps a call with now_ and the placement being served before observers hear
 * it.
 */
#include "platform/ads/AdSimulation.h"

#include <algorithm>
#include <cmath>

namespace wf {
namespace {

// Frames add up 1/60 s in floats; a timer due "now" must not slip to the next frame.
constexpr double kDueSlack = 1e-6;

} // namespace

// The argument has been moved from by the time random_ is built, so the seed comes from settings_,
// which must stay declared before random_.
AdSimulation::AdSimulation(AdNetworkSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {}

void AdSimulation::setSettings(AdNetworkSettings settings)
{
    settings_ = std::move(settings);
    random_.seed(settings_.seed);
}

const AdNetworkBehaviour& AdSimulation::network(AdNetworkId network) const
{
    switch (network) {
    case AdNetworkId::IronSource:
        return settings_.ironsource;
    case AdNetworkId::Velmora:
        return settings_.velmora;
    // AppLovin has no settings block of its own here and shares AdMob's.
    case AdNetworkId::AdMob:
    case AdNetworkId::AppLovin:
        break;
    }
    return settings_.admob;
}

const AdBehaviour& AdSimulation::behaviour(AdNetworkId id, AdKind kind) const
{
    const AdNetworkBehaviour& n = network(id);
    switch (kind) {
    case AdKind::Rewarded:
        return n.rewarded;
    case AdKind::Banner:
        return n.banner;
    case AdKind::BigBanner:
        return n.bigBanner;
    case AdKind::Interstitial:
    case AdKind::Service:
        break;
    }
    return n.interstitial;
}

void AdSimulation::advance(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    const double target = now_ + seconds;
    for (;;) {
        // The scan starts over after each callback, because a callback may add or cancel timers.
        // The map is ordered by id and the comparison is strict, so of two timers due at 2.0 the
        // one with the lower id runs first.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= target + kDueSlack && (next == timers_.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == timers_.end()) break;
        // The clock stands at the due time while the callback runs, so new delays count from
        // there: in advance(5) from 0, a timer due at 2 that calls after(1) gets one due at 3,
        // which still runs in this advance.
        now_ = std::max(now_, next->second.due);
        // Taken out and erased before the call, so the callback can schedule or cancel freely,
        // even its own id.
        auto fn = std::move(next->second.fn);
        timers_.erase(next);
        if (fn) fn();
    }
    // The slack may have carried now_ slightly past target; the clock must not step back.
    now_ = std::max(now_, target);
}

AdSimulation::TimerId AdSimulation::after(double seconds, std::function<void()> fn)
{
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    const TimerId id = ++lastTimer_;
    timers_.emplace(id, Timer{now_ + seconds, std::move(fn)});
    return id;
}

void AdSimulation::cancel(TimerId id)
{
    timers_.erase(id);
}

bool AdSimulation::drawFill(AdNetworkId network, AdKind kind)
{
    const float rate = behaviour(network, kind).fillRate;
    // Rates of 1 or more and of 0 or less use up no random number. The negated test below also
    // turns NaN into no fill.
    if (rate >= 1.0f) return true;
    if (!(rate > 0.0f)) return false;
    return random_.value() < rate;
}

void AdSimulation::cover(const CoveringAd& ad, CloseHandler onClose)
{
    screen_.push_back(OnScreen{ad, std::move(onClose), 0, 0.0});
    if (screen_.size() == 1) startFront();
}

const AdSimulation::CoveringAd* AdSimulation::coveringAd() const
{
    return screen_.empty() ? nullptr : &screen_.front().ad;
}

double AdSimulation::coverRemaining() const
{
    return screen_.empty() ? 0.0 : std::max(0.0, screen_.front().endsAt - now_);
}

bool AdSimulation::closeAd()
{
    if (screen_.empty()) return false;
    // Left in place, this timer would fire later and close whichever ad had moved to the front by
    // then.
    cancel(screen_.front().closeTimer);
    finishFront(true);
    return true;
}

bool AdSimulation::finishLoad(AdNetworkId network, AdKind kind)
{
    const bool filled = drawFill(network, kind);
    AdCall c;
    c.network = network;
    c.kind = kind;
    c.action = filled ? "loaded" : "loadFailed";
    if (!filled) c.detail = "No fill";
    record(std::move(c));
    return filled;
}

bool AdSimulation::recordShow(AdCall show, bool loaded)
{
    if (!loaded) show.detail = "nothing loaded";
    record(std::move(show));
    return loaded;
}

AdSimulation::CoveringAd AdSimulation::newCover(AdNetworkId network, AdKind kind)
{
    CoveringAd ad;
    ad.id = nextShowId();
    ad.network = network;
    ad.kind = kind;
    ad.placement = placement();
    ad.seconds = behaviour(network, kind).adSeconds;
    return ad;
}

void AdSimulation::coverInterstitial(AdNetworkId network)
{
    const CoveringAd ad = newCover(network, AdKind::Interstitial);
    // The placement is captured because the ad closes later, when a different one or none may be
    // served.
    cover(ad, [this, network, placement = ad.placement](bool byPlayer) {
        AdCall closed;
        closed.network = network;
        closed.kind = AdKind::Interstitial;
        closed.action = "closed";
        closed.placement = placement;
        if (byPlayer) closed.detail = "closed by the player";
        record(std::move(closed));
    });
}

void AdSimulation::startFront()
{
    OnScreen& front = screen_.front();
    const double seconds = std::isfinite(front.ad.seconds) ? std::max(0.0, front.ad.seconds) : 0.0;
    // The length counts from reaching the front, not from cover(): two 5 s ads shown at 0 end at 5
    // and 10.
    front.endsAt = now_ + seconds;
    front.closeTimer = after(seconds, [this] { finishFront(false); });
}

void AdSimulation::finishFront(bool closedByPlayer)
{
    // Moved out first, since onClose may show another ad and so change screen_.
    OnScreen done = std::move(screen_.front());
    screen_.pop_front();
    // The next ad goes up before the closed one reports, so a handler sees the screen as it is.
    if (!screen_.empty()) startFront();
    if (done.onClose) done.onClose(closedByPlayer);
}

void AdSimulation::record(AdCall call)
{
    call.time = now_;
    if (!call.placement) call.placement = placement_;
    if (calls_.size() == kKeptCalls) calls_.pop_front();
    // The record keeps a copy and observers get the local call, so one that clears the record does
    // not pull the call from under the others.
    calls_.push_back(call);
    // Observers may add or remove observers; walk a copy.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) {
        if (observer) observer(call);
    }
}

AdSimulation::ObserverId AdSimulation::addObserver(CallObserver observer)
{
    const ObserverId id = ++lastObserver_;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void AdSimulation::removeObserver(ObserverId id)
{
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

} // namespace wf
