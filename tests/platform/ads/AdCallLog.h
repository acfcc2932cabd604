#pragma once

// Reading the substitutes' record in tests.

#include "platform/ads/AdSimulation.h"

#include <string>
#include <vector>

namespace wf::test {

/// The actions recorded for one network and kind, in order.
inline std::vector<std::string> actionsOf(const AdSimulation& sim, AdNetworkId network, AdKind kind)
{
    std::vector<std::string> out;
    for (const AdCall& c : sim.calls()) {
        if (c.network == network && c.kind == kind) out.push_back(c.action);
    }
    return out;
}

/// The last recorded call with this action, or nullptr.
inline const AdCall* lastCall(const AdSimulation& sim, AdNetworkId network, std::string_view action)
{
    const AdCall* found = nullptr;
    for (const AdCall& c : sim.calls()) {
        if (c.network == network && c.action == action) found = &c;
    }
    return found;
}

/// Settings where every network loads in `load` s and shows for `length` s, always filling.
inline AdNetworkSettings quickSettings(float load = 0.5f, float length = 1.0f)
{
    AdNetworkSettings s;
    for (AdNetworkBehaviour* n : {&s.admob, &s.ironsource, &s.velmora}) {
        for (AdBehaviour* b : {&n->interstitial, &n->rewarded, &n->banner, &n->bigBanner}) {
            b->fillRate = 1.0f;
            b->loadSeconds = load;
            b->adSeconds = length;
        }
    }
    return s;
}

} // namespace wf::test
