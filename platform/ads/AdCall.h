#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf {

/// The ad networks that have a local substitute.
enum class AdNetworkId : int { AdMob, IronSource, Velmora, AppLovin };

/// What a call is about: the network's own service (consent, init), or one kind of ad.
enum class AdKind : int { Service, Interstitial, Rewarded, Banner, BigBanner };

/// Identity of one shown ad, unique within a run of the substitutes (1, 2, 3...).
using AdShowId = std::uint64_t;

/// Trace names: "admob", "ironsource", "velmora", "applovin".
[[nodiscard]] std::string_view adNetworkName(AdNetworkId network);
/// Trace names: "service", "interstitial", "rewarded", "banner", "bigBanner".
[[nodiscard]] std::string_view adKindName(AdKind kind);

/// One call a substitute network received, or one event it delivered back ("loaded",
/// "closed", "rewarded"...). Calls are named as verbs ("load", "show", "isReady"), events in
/// the past tense.
struct AdCall {
    /// Real seconds on the substitutes' clock.
    double time = 0.0;
    AdNetworkId network = AdNetworkId::AdMob;
    AdKind kind = AdKind::Service;
    std::string action;
    /// The game's placement number of the request being served, when one is.
    std::optional<int> placement;
    /// The network's own placement name (Velmora, IronSource), when the call names one.
    std::string placementId;
    /// Key-value extras of an AdMob ad request, in the order they were added.
    std::vector<std::pair<std::string, std::string>> extras;
    /// The answer of a readiness query, or the flag an availability event carries.
    std::optional<bool> ready;
    /// The consent flag passed to the network.
    std::optional<bool> consent;
    /// Free text: a banner's size and position, a show outcome, an error, an event text.
    std::string detail;
    /// Ad unit, application key, game identifier or user identifier the call carried. For
    /// tests only: never traced and never logged.
    std::string identifier;
};

/// The call as trace fields: "network", "kind", "action", and when set "placement",
/// "placementId", "extras" (an object), "ready", "consent", "detail". Never the identifier.
[[nodiscard]] nlohmann::json adTraceFields(const AdCall& call);

} // namespace wf
