/*
 * Turns an AdCall into readable trace data. The two name functions map enum values to fixed text,
 * and adTraceFields builds a JSON object from them, adding the optional members just when they
 * carry something.
 */
#include "platform/ads/AdCall.h"

#include <nlohmann/json.hpp>

namespace wf {

std::string_view adNetworkName(AdNetworkId network)
{
    switch (network) {
    case AdNetworkId::AdMob:
        return "admob";
    case AdNetworkId::IronSource:
        return "ironsource";
    case AdNetworkId::Velmora:
        return "velmora";
    case AdNetworkId::AppLovin:
        return "applovin";
    }
    // Reached when an integer outside the enumerators was cast to the enum.
    return "unknown";
}

std::string_view adKindName(AdKind kind)
{
    switch (kind) {
    case AdKind::Service:
        return "service";
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    case AdKind::Banner:
        return "banner";
    case AdKind::BigBanner:
        return "bigBanner";
    }
    return "unknown";
}

nlohmann::json adTraceFields(const AdCall& call)
{
    nlohmann::json out = nlohmann::json::object();
    out["network"] = adNetworkName(call.network);
    out["kind"] = adKindName(call.kind);
    out["action"] = call.action;
    // Tests for presence, not value, so placement 0 is still written.
    if (call.placement) out["placement"] = *call.placement;
    if (!call.placementId.empty()) out["placementId"] = call.placementId;
    if (!call.extras.empty()) {
        auto extras = nlohmann::json::object();
        // A repeated key keeps its last value: a=1 then a=2 gives a=2.
        for (const auto& [key, value] : call.extras)
            extras[key] = value;
        out["extras"] = std::move(extras);
    }
    // An answer of false is written too; just an unset one is left out.
    if (call.ready) out["ready"] = *call.ready;
    if (call.consent) out["consent"] = *call.consent;
    if (!call.detail.empty()) out["detail"] = call.detail;
    return out;
}

} // namespace wf
