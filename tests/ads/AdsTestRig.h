#pragma once

// Test kit for the advertising scripts: an engine with the ad and UI types registered, the
// substitute networks installed with quick settings, a captured log, and helpers to build a
// manager with a placement table, make networks ready and read what the networks were asked.

#include "ads/AdTypes.h"
#include "ads/AdsComponents.h"
#include "ads/AdsManager.h"
#include "platform/PresentationComponents.h"
#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wf::test {

using Strings = std::vector<std::string>;
using INet = InterstitialAdNetwork;
using RNet = RewardedAdNetwork;

/// Settings where every substitute fills every load after `load` s and shows for `length` s.
inline AdNetworkSettings adSettings(float load = 0.5f, float length = 1.0f)
{
    AdNetworkSettings s;
    for (AdNetworkBehaviour* n : {&s.admob, &s.ironsource, &s.velmora}) {
        for (AdBehaviour* b : {&n->interstitial, &n->rewarded, &n->banner, &n->bigBanner}) {
            b->fillRate = 1.0f;
            b->loadSeconds = load;
            b->adSeconds = length;
        }
    }
    s.identifiers.AdmobInterstitialId = "id-admob-interstitial";
    s.identifiers.AdmobBannerId = "id-admob-banner";
    s.identifiers.AdmobBigBannerId = "id-admob-big-banner";
    s.identifiers.AdmobRewardedVideoId = "id-admob-rewarded";
    s.identifiers.AdmobAppId = "id-admob-app";
    s.identifiers.VelmoraAdsId = "id-velmora-game";
    s.identifiers.IronSourceappKey = "id-ironsource-key";
    s.identifiers.AppLovin_SDK_KEY = "id-applovin-key";
    s.privacyPolicy = "https://example.org/privacy";
    return s;
}

/// Nine empty placement records, labelled in order.
inline std::vector<AdPlaceholder> emptyTable()
{
    std::vector<AdPlaceholder> table(kAdSceneCount);
    for (std::int32_t i = 0; i < kAdSceneCount; ++i)
        table[static_cast<std::size_t>(i)].adScene = static_cast<AdScene>(i);
    return table;
}

inline std::string networkName(AdNetworkId id)
{
    return std::string(adNetworkName(id));
}

struct AdsRig {
    static constexpr float kFrame = 1.0f / 60.0f;

    struct Line {
        double t; ///< unscaled seconds
        std::string text;
    };
    // The log outlives the engine: its shutdown may still write.
    std::vector<Line> log;
    Engine engine;
    AdNetworks* ads = nullptr;

    explicit AdsRig(AdNetworkSettings settings = adSettings())
    {
        // Class-level state outlives an engine; every test starts from a fresh run.
        AdsManager::userConsent = false;
        engine.log().setSink([this](std::string_view line) {
            log.push_back(Line{engine.time().unscaledTime(), std::string(line)});
        });
        registerPresentationComponents(engine.registry());
        registerAdsComponents(engine.registry());
        ads = &AdNetworks::install(engine, std::move(settings));
    }
    AdsRig(const AdsRig&) = delete;
    AdsRig& operator=(const AdsRig&) = delete;

    [[nodiscard]] AdSimulation& sim() { return ads->simulation(); }

    /// A manager on a root node named "AdsManager", fields set before it is created.
    AdsManager& manager(std::vector<AdPlaceholder> table = emptyTable())
    {
        SceneNode& n = engine.activeScene().createNode("AdsManager");
        n.setActive(false);
        auto& m = n.addComponent<AdsManager>();
        m.adPlaceholdersList = std::move(table);
        n.setActive(true);
        return m;
    }

    /// Frames of 1/60 s for `seconds` of real time, as the application runs them: while an ad
    /// covers the game only the networks' clock moves.
    void run(double seconds)
    {
        const auto frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i)
            frameWithAds(engine, ads, kFrame);
    }
    /// Runs until no ad covers the game (at most a minute).
    void runUntilUncovered()
    {
        for (int i = 0; i < 3600 && ads->covering(); ++i)
            frameWithAds(engine, ads, kFrame);
    }

    [[nodiscard]] Strings logLines() const
    {
        Strings out;
        for (const Line& l : log)
            out.push_back(l.text);
        return out;
    }
    [[nodiscard]] int logged(std::string_view text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Line& l) { return l.text == text; }));
    }
    /// Unscaled times at which `text` was logged.
    [[nodiscard]] std::vector<double> loggedAt(std::string_view text) const
    {
        std::vector<double> out;
        for (const Line& l : log) {
            if (l.text == text) out.push_back(l.t);
        }
        return out;
    }
    void clear()
    {
        log.clear();
        sim().clearCalls();
    }

    /// Networks whose ad of `kind` was checked for readiness, in order.
    [[nodiscard]] Strings asked(AdKind kind) const
    {
        Strings out;
        for (const AdCall& c : ads->calls()) {
            const bool query = c.action == "isLoaded" || c.action == "isReady" || c.action == "isAvailable";
            if (query && c.kind == kind) out.push_back(networkName(c.network));
        }
        return out;
    }
    /// Networks that put an ad of `kind` on screen, in order.
    [[nodiscard]] Strings shown(AdKind kind) const
    {
        Strings out;
        for (const AdCall& c : ads->calls()) {
            if (c.action == "show" && c.kind == kind && c.detail.empty()) out.push_back(networkName(c.network));
        }
        return out;
    }
    /// Every recorded call of this network and action.
    [[nodiscard]] std::vector<AdCall> calls(AdNetworkId network, std::string_view action) const
    {
        std::vector<AdCall> out;
        for (const AdCall& c : ads->calls()) {
            if (c.network == network && c.action == action) out.push_back(c);
        }
        return out;
    }

    /// Starts loading an ad of `kind` on every network through the manager's own steps, so
    /// that after `run(load time)` each network whose fill rate is 1 has one ready.
    void prime(AdsManager& m, AdKind kind)
    {
        if (kind == AdKind::Interstitial) {
            m.RequestInterstitial();
            m.IronSourceInit();
            m.LoadIronsourceInterstitial();
        } else {
            m.SetUpAdmob();
            m.IronSourceInit();
        }
        m.InitializeVelmoraAd();
    }
};

/// Settings in which only the listed networks fill ads of `kind`.
inline AdNetworkSettings onlyReady(const std::set<AdNetworkId>& ready, AdKind kind)
{
    AdNetworkSettings s = adSettings();
    auto set = [&](AdNetworkId id, AdNetworkBehaviour& n) {
        (kind == AdKind::Interstitial ? n.interstitial : n.rewarded).fillRate = ready.contains(id) ? 1.0f : 0.0f;
    };
    set(AdNetworkId::AdMob, s.admob);
    set(AdNetworkId::IronSource, s.ironsource);
    set(AdNetworkId::Velmora, s.velmora);
    return s;
}

} // namespace wf::test
