/*
 * Keeps the ad simulation alive as a component on a named root node of the engine's persistent
 * scene and drives it with time. The static functions find that component or create it. While the
 * game runs, onFrame advances the simulation and publishes the banner areas; while an ad covers
 * the game, frameWithAds advances it directly and holds the engine's frame back.
 */
#include "platform/ads/AdNetworks.h"

#include "platform/engine/Engine.h"

#include <array>
#include <span>

namespace wf {

AdNetworks::AdNetworks(AdNetworkSettings settings) : sim_(std::move(settings)) {}

AdNetworks::~AdNetworks() = default;

AdNetworks& AdNetworks::install(Engine& engine, AdNetworkSettings settings)
{
    if (AdNetworks* existing = find(engine)) {
        // Replaces the settings in place, so ads and handles already given out stay valid.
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
        // A missing or faulty file does not stop the game; it is logged and defaults apply.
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
        // Looks at root nodes alone, and passes over one with the right name but no AdNetworks
        // component.
        if (root->name() != kNodeName) continue;
        if (auto* ads = root->getComponent<AdNetworks>()) return ads;
    }
    return nullptr;
}

AdNetworks& AdNetworks::obtain(Engine& engine)
{
    // Returned with its settings untouched; going through install() would reset them to defaults.
    if (AdNetworks* existing = find(engine)) return *existing;
    return install(engine, AdNetworkSettings{});
}

void AdNetworks::onFrame()
{
    // Unscaled time keeps ads running when game time is slowed or paused. Advancing first lets a
    // banner that fills now be published in the same frame.
    sim_.advance(engine().time().unscaledDeltaTime());
    publishBannerCovers();
}

// Anchors run from 0 at the left and bottom to 1 at the right and top, so TopRight is (1, 1) and
// Bottom is (0.5, 0).
ScreenCover bannerCover(const AdMobBannerView& view)
{
    ScreenCover c;
    switch (view.position()) {
    case AdPosition::Top: c.anchorX = 0.5f, c.anchorY = 1.0f; break;
    case AdPosition::Bottom: c.anchorX = 0.5f, c.anchorY = 0.0f; break;
    case AdPosition::TopLeft: c.anchorX = 0.0f, c.anchorY = 1.0f; break;
    case AdPosition::TopRight: c.anchorX = 1.0f, c.anchorY = 1.0f; break;
    case AdPosition::BottomLeft: c.anchorX = 0.0f, c.anchorY = 0.0f; break;
    case AdPosition::BottomRight: c.anchorX = 1.0f, c.anchorY = 0.0f; break;
    case AdPosition::Center: c.anchorX = 0.5f, c.anchorY = 0.5f; break;
    }
    c.width = static_cast<float>(view.size().width);
    c.height = static_cast<float>(view.size().height);
    return c;
}

void AdNetworks::publishBannerCovers()
{
    // A fixed buffer: the covers are set every frame and must not allocate.
    std::array<ScreenCover, kMaxBannerCovers> covers{};
    std::size_t count = 0;
    for (const auto& view : admob_.banners()) {
        // Once the buffer is full, later visible banners are left out, in creation order.
        if (view->visible() && count < covers.size()) covers[count++] = bannerCover(*view);
    }
    engine().screenCovers().set(kNodeName, std::span<const ScreenCover>(covers.data(), count));
}

bool frameWithAds(Engine& engine, AdNetworks* ads, float unscaledDt)
{
    // Returns whether the game got a frame. Even if the ad ends during this call, the game resumes
    // on the next one. A null ads simply runs the engine.
    if (ads && ads->covering()) {
        if (engine.input().keyDown(Key::Escape)) ads->closeAd();
        ads->advance(unscaledDt);
        return false;
    }
    engine.frame(unscaledDt);
    return true;
}

} // namespace wf
