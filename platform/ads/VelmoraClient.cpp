/*
 * Plays the Velmora side with a map of placement ids to slots, where an empty id stands for the
 * default placement. The first initialize() loads the default and rewarded placements, and load()
 * keeps retrying until a fill makes the slot Ready. show() empties the slot, covers the game
 * through AdSimulation and hands one result to the caller's callback, then loads the placement
 * again. Results come from timers or the close handler, not from inside show().
 */
#include "platform/ads/VelmoraClient.h"

#include "platform/ads/AdSimulation.h"

#include <algorithm>

namespace wf {
namespace {

constexpr AdNetworkId kVelmora = AdNetworkId::Velmora;
// An empty fill is retried no faster than this, so a network set never to fill stays quiet.
constexpr double kMinRetrySeconds = 1.0;

AdCall call(AdKind kind, std::string action, std::string_view placementId = {})
{
    AdCall c;
    c.network = kVelmora;
    c.kind = kind;
    c.action = std::move(action);
    c.placementId = std::string(placementId);
    return c;
}

} // namespace

std::string_view velmoraShowResultName(VelmoraShowResult result)
{
    switch (result) {
    case VelmoraShowResult::Finished:
        return "finished";
    case VelmoraShowResult::Skipped:
        return "skipped";
    case VelmoraShowResult::Failed:
        return "failed";
    }
    return "unknown";
}

AdKind VelmoraClient::kindOf(std::string_view placementId)
{
    // Any id other than the rewarded placement counts as an interstitial, which decides the
    // settings used for its load time, fill rate and length.
    return resolve(placementId) == kRewardedPlacement ? AdKind::Rewarded : AdKind::Interstitial;
}

std::string_view VelmoraClient::resolve(std::string_view placementId)
{
    // The result may view the caller's text, so show() copies it into a string before its
    // callbacks capture it.
    return placementId.empty() ? kDefaultPlacement : placementId;
}

bool VelmoraClient::isInitialized()
{
    AdCall c = call(AdKind::Service, "isInitialized");
    c.ready = initialized_;
    sim_.record(std::move(c));
    return initialized_;
}

void VelmoraClient::initialize(std::string gameId, bool testMode)
{
    AdCall c = call(AdKind::Service, "initialize");
    c.identifier = gameId;
    c.detail = testMode ? "test mode on" : "test mode off";
    sim_.record(std::move(c));
    ++initializeCount_;
    // Later calls are recorded and counted but keep the first game id and test mode.
    if (initialized_) return;
    initialized_ = true;
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    load(std::string(kDefaultPlacement));
    load(std::string(kRewardedPlacement));
}

void VelmoraClient::load(std::string placementId)
{
    // Creates an Empty slot for an id not seen before, so any placement can be loaded.
    Slot& slot = placements_[placementId];
    if (slot != Slot::Empty) return;
    slot = Slot::Loading;
    const AdKind kind = kindOf(placementId);
    const double seconds = sim_.behaviour(kVelmora, kind).loadSeconds;
    sim_.after(seconds, [this, placementId, kind, seconds] {
        auto it = placements_.find(placementId);
        if (it == placements_.end() || it->second != Slot::Loading) return;
        if (sim_.drawFill(kVelmora, kind)) {
            it->second = Slot::Ready;
            sim_.record(call(kind, "loaded", placementId));
            return;
        }
        // Nothing to report: the network simply tries again.
        it->second = Slot::Empty;
        // The retry runs a full load again: with a load time of 2 s it waits 2 s, loads for 2 s
        // and so draws 4 s after this miss.
        sim_.after(std::max(seconds, kMinRetrySeconds), [this, placementId] { load(placementId); });
    });
}

bool VelmoraClient::isReady(std::string_view placementId)
{
    const std::string_view id = resolve(placementId);
    // A plain lookup, so asking about an unknown id reports not ready and adds no slot.
    const auto it = placements_.find(id);
    const bool ready = it != placements_.end() && it->second == Slot::Ready;
    AdCall c = call(kindOf(id), "isReady", id);
    c.ready = ready;
    sim_.record(std::move(c));
    return ready;
}

void VelmoraClient::show(std::string_view placementId, VelmoraShowOptions options)
{
    const std::string id(resolve(placementId));
    const AdKind kind = kindOf(id);
    AdCall c = call(kind, "show", id);
    // Taken before readiness is known, so the callback gets a show id even when nothing was
    // loaded.
    const AdShowId showId = sim_.nextShowId();
    // Holds the placement being served now, because the result is recorded later.
    auto report = [this, id, kind, showId, placement = sim_.placement(),
                   handler = std::move(options.resultCallback)](VelmoraShowResult result) {
        AdCall r = call(kind, "result", id);
        r.placement = placement;
        r.detail = std::string(velmoraShowResultName(result));
        sim_.record(std::move(r));
        if (handler) handler(result, showId);
    };

    auto it = placements_.find(id);
    // With nothing loaded the caller still gets Failed, at the next advance, and no load is
    // started from here.
    if (!sim_.recordShow(std::move(c), it != placements_.end() && it->second == Slot::Ready)) {
        sim_.after(0.0, [report] { report(VelmoraShowResult::Failed); });
        return;
    }
    it->second = Slot::Empty;

    // The configured outcome applies to rewarded placements; interstitials count as Finished
    // unless the player closes them.
    const RewardOutcome outcome =
        kind == AdKind::Rewarded ? sim_.network(kVelmora).rewardedOutcome : RewardOutcome::Finished;
    if (outcome == RewardOutcome::Failed) {
        // A failed show does not cover the game; it reports first and then reloads the slot
        // emptied above.
        sim_.after(0.0, [this, report, id] {
            report(VelmoraShowResult::Failed);
            load(id);
        });
        return;
    }
    // Filled in by hand because newCover() would draw a second id, and the ad must carry the
    // showId that report passes on.
    AdSimulation::CoveringAd ad;
    ad.id = showId;
    ad.network = kVelmora;
    ad.kind = kind;
    ad.placement = sim_.placement();
    ad.seconds = sim_.behaviour(kVelmora, kind).adSeconds;
    sim_.cover(ad, [this, report, id, outcome](bool byPlayer) {
        // An ad set to Skipped still covers the game for its length unless closed sooner; a close
        // by the player turns Finished into Skipped.
        const bool skipped = byPlayer || outcome == RewardOutcome::Skipped;
        report(skipped ? VelmoraShowResult::Skipped : VelmoraShowResult::Finished);
        load(id);
    });
}

} // namespace wf
