#pragma once

#include "platform/ads/AdCall.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Vec2.h"

#include <functional>
#include <optional>
#include <string_view>

namespace wf {

class AdMobBannerView;
class Engine;
class FontCache;
class UiBatch;

/// The ad covering the game, as the advertising substitutes report it.
struct AdOnScreen {
    AdShowId id = 0;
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

/// What an ad advertises. The substitutes serve made-up products drawn by the game itself:
/// no picture or text of a real advertiser ever shows.
struct AdCreative {
    enum class Picture { SodaCan, Sunglasses, PuzzleTiles };
    std::string_view brand;
    std::string_view headline;
    std::string_view action; ///< the call to action on its button
    Picture picture = Picture::SodaCan;
};
/// The creatives take turns by `turn` (a shown ad's id, a banner's placement).
[[nodiscard]] const AdCreative& adCreative(std::uint64_t turn);

class GlyphAtlas;
/// The brand's size in `box`: at most `pixels`, and small enough that the brand lies on one
/// line as the bold font at that size (`boldAt`) lays it out; a wrapped brand would spill onto
/// the headline below it.
[[nodiscard]] float adBrandPixels(std::string_view brand, const PixelBox& box, float pixels,
                                  const std::function<const GlyphAtlas*(float)>& boldAt);

/// Where the ad card's parts sit in a view of `pixels` (framebuffer or window pixels; origin
/// top left). The window build hit-tests `button` in window pixels and closes the ad
/// (AdNetworks::closeAd) on a click: it is the close button of an interstitial and the skip
/// button of a rewarded video. The call-to-action button only looks pressable: the stand-ins
/// lead nowhere.
struct AdCardLayout {
    PixelBox card;
    PixelBox picture;  ///< the product, on the card's left
    PixelBox title;    ///< the brand
    PixelBox subtitle; ///< the headline
    PixelBox action;   ///< the call-to-action button
    PixelBox note;     ///< which network's local stand-in this is
    PixelBox mark;     ///< the "AD" mark, top left
    PixelBox button;
    PixelBox progress; ///< the countdown bar of a rewarded video
};
[[nodiscard]] AdCardLayout adCardLayout(Vec2 pixels, AdKind kind);

/// Draws the card over everything, inside a UiBatch pass.
void drawAdOverlay(const AdOnScreen& ad, Vec2 framebuffer, UiBatch& batch, FontCache& fonts);

/// Where a shown banner draws in a view of `pixels`: `strip` is the band along the screen's
/// edge that the interface keeps clear of (Canvas::bandOf), `creative` the ad itself inside it.
struct BannerLayout {
    PixelBox strip;
    PixelBox creative;
};
[[nodiscard]] BannerLayout bannerLayout(const AdMobBannerView& view, Vec2 pixels);

/// Draws every banner the substitutes show, inside a UiBatch pass (over the interface, under
/// a covering ad's card).
void drawBanners(Engine& engine, Vec2 framebuffer, UiBatch& batch, FontCache& fonts);

} // namespace wf
