#include "platform/ads/AdNetworks.h"

#include "platform/engine/Engine.h"

namespace wf {

AdNetworks::AdNetworks(AdNetworkSettings settings) : sim_(std::move(settings)) {}

AdNetworks::~AdNetworks() = default;

AdNetworks& AdNetworks::install(Engine& engine, AdNetworkSettings settings)
{
    if (AdNetworks* existing = find(engine)) {
        existing->sim_.setSettings(std::move(settings));
        return *existing;
    }
    SceneNode& node = engine.persistentScene().createNode(kNodeName);
    return node.addComponent<AdNetworks>(std::move(settings));
}

AdNetworks& AdNetworks::installFromData(Engine& engine, const std::filesystem::path& dataRoot)
{
    AdNetworkSettings settings;
    std::string error;
    if (!loadAdNetworkSettings(dataRoot / kAdSettingsFile, settings, error)) {
        engine.log().writef("Ad network settings refused: {}; using the defaults", error);
        settings = AdNetworkSettings{};
    }
    return install(engine, std::move(settings));
}

AdNetworks* AdNetworks::find(Engine& engine)
{
    Scene& persistent = engine.persistentScene();
    for (std::size_t i = 0; i < persistent.rootCount(); ++i) {
        SceneNode* root = persistent.root(i);
        if (root->name() != kNodeName) continue;
        if (auto* ads = root->getComponent<AdNetworks>()) return ads;
    }
    return nullptr;
}

AdNetworks& AdNetworks::obtain(Engine& engine)
{
    if (AdNetworks* existing = find(engine)) return *existing;
    return install(engine, AdNetworkSettings{});
}

void AdNetworks::onFrame()
{
    sim_.advance(engine().time().unscaledDeltaTime());
}

bool frameWithAds(Engine& engine, AdNetworks* ads, float unscaledDt)
{
    if (ads && ads->covering()) {
        if (engine.input().keyDown(Key::Escape)) ads->closeAd();
        ads->advance(unscaledDt);
        return false;
    }
    engine.frame(unscaledDt);
    return true;
}

} // namespace wf
