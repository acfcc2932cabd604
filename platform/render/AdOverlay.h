#pragma once

#include "platform/ads/AdCall.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Vec2.h"

#include <optional>
#include <string_view>

namespace wf {

class Engine;
class FontCache;
class UiBatch;

/// The ad covering the game, as the advertising substitutes report it.
struct AdOnScreen {
    AdNetworkId network = AdNetworkId::AdMob;
    AdKind kind = AdKind::Interstitial;
    double length = 0.0;    ///< seconds it runs if nobody closes it
    double remaining = 0.0; ///< seconds until it closes by itself
    std::size_t waiting = 0;
};

/// The ad on screen, or nothing (no substitutes installed, or nothing covers the game).
[[nodiscard]] std::optional<AdOnScreen> adOnScreen(Engine& engine);

/// How the network is named on its card ("AdMob", "IronSource", "Velmora", "AppLovin").
[[nodiscard]] std::string_view adNetworkDisplayName(AdNetworkId network);

/// Where the ad card's parts sit in a view of `pixels` (framebuffer or window pixels; origin
/// top left). The window build hit-tests `button` in window pixels and closes the ad
/// (AdNetworks::closeAd) on a click: it is the close button of an interstitial and the skip
/// button of a rewarded video.
struct AdCardLayout {
    PixelBox card;
    PixelBox title;
    PixelBox subtitle;
    PixelBox button;
    PixelBox progress; ///< the countdown bar of a rewarded video
};
[[nodiscard]] AdCardLayout adCardLayout(Vec2 pixels, AdKind kind);

/// Draws the card over everything, inside a UiBatch pass.
void drawAdOverlay(const AdOnScreen& ad, Vec2 framebuffer, UiBatch& batch, FontCache& fonts);

} // namespace wf
