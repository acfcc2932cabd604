#include "platform/render/AdOverlay.h"

#include "platform/ads/AdNetworks.h"
#include "platform/render/FontCache.h"
#include "platform/render/UiBatch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace wf {

std::optional<AdOnScreen> adOnScreen(Engine& engine)
{
    AdNetworks* ads = AdNetworks::find(engine);
    if (!ads) return std::nullopt;
    const AdSimulation::CoveringAd* ad = ads->simulation().coveringAd();
    if (!ad) return std::nullopt;
    AdOnScreen out;
    out.network = ad->network;
    out.kind = ad->kind;
    out.length = ad->seconds;
    out.remaining = ads->simulation().coverRemaining();
    out.waiting = ads->simulation().waitingAds();
    return out;
}

std::string_view adNetworkDisplayName(AdNetworkId network)
{
    switch (network) {
    case AdNetworkId::AdMob: return "AdMob";
    case AdNetworkId::IronSource: return "IronSource";
    case AdNetworkId::Velmora: return "Velmora";
    case AdNetworkId::AppLovin: return "AppLovin";
    }
    return "Ad network";
}

AdCardLayout adCardLayout(Vec2 pixels, AdKind kind)
{
    AdCardLayout l;
    // The largest 16:9 card within 86 % of the view, centred.
    const float w = std::min(pixels.x * 0.86f, pixels.y * 0.86f * 16.0f / 9.0f);
    const float h = w * 9.0f / 16.0f;
    l.card = {0.5f * (pixels.x - w), 0.5f * (pixels.y - h), w, h};
    l.title = {l.card.x, l.card.y + h * 0.28f, w, h * 0.22f};
    l.subtitle = {l.card.x, l.card.y + h * 0.52f, w, h * 0.12f};
    if (kind == AdKind::Rewarded) {
        const float bw = h * 0.34f;
        const float bh = h * 0.12f;
        l.button = {l.card.x + w - bw - h * 0.05f, l.card.y + h - bh - h * 0.09f, bw, bh};
        l.progress = {l.card.x + h * 0.05f, l.card.y + h - h * 0.04f - h * 0.025f, w - h * 0.1f, h * 0.025f};
    } else {
        const float side = h * 0.1f;
        l.button = {l.card.x + w - side - h * 0.035f, l.card.y + h * 0.035f, side, side};
    }
    return l;
}

namespace {

glm::vec4 brandColour(AdNetworkId network)
{
    switch (network) {
    case AdNetworkId::AdMob: return {0.16f, 0.48f, 0.95f, 1};
    case AdNetworkId::IronSource: return {0.55f, 0.22f, 0.82f, 1};
    case AdNetworkId::Velmora: return {0.08f, 0.62f, 0.55f, 1};
    case AdNetworkId::AppLovin: return {0.95f, 0.45f, 0.14f, 1};
    }
    return {0.4f, 0.4f, 0.4f, 1};
}

void label(UiBatch& batch, FontCache& fonts, std::string_view text, const PixelBox& box, float pixels, bool bold,
           glm::vec4 colour, TextAlignment alignment = TextAlignment::MiddleCenter)
{
    const BakedFont* font = fonts.get(bold ? "DejaVuSans-Bold" : FontCache::kDefaultFont, pixels);
    if (!font) return;
    const TextBlock block = layoutText(*font->atlas, text, box, alignment);
    batch.text(block, font->texture.id(), colour);
}

} // namespace

void drawAdOverlay(const AdOnScreen& ad, Vec2 framebuffer, UiBatch& batch, FontCache& fonts)
{
    const AdCardLayout l = adCardLayout(framebuffer, ad.kind);
    const glm::vec4 brand = brandColour(ad.network);
    const glm::vec4 white{1, 1, 1, 1};
    batch.rect({0, 0, framebuffer.x, framebuffer.y}, glm::vec4(0, 0, 0, 0.78f));
    const float r = l.card.height * 0.05f;
    batch.rect(l.card, brand * glm::vec4(1.15f, 1.15f, 1.15f, 1.0f), brand * glm::vec4(0.55f, 0.55f, 0.55f, 1.0f), r,
               std::max(2.0f, l.card.height * 0.008f));
    const float h = l.card.height;
    label(batch, fonts, adNetworkDisplayName(ad.network), l.title, h * 0.16f, true, white);
    const bool rewarded = ad.kind == AdKind::Rewarded;
    label(batch, fonts, rewarded ? "Rewarded video" : "Advertisement", l.subtitle, h * 0.065f, false,
          glm::vec4(1, 1, 1, 0.85f));
    const PixelBox tag{l.card.x + h * 0.05f, l.card.y + h * 0.04f, h * 0.3f, h * 0.07f};
    batch.rect(tag, glm::vec4(0, 0, 0, 0.35f), 0.5f * tag.height);
    label(batch, fonts, "Ad", tag, h * 0.045f, true, white);

    if (rewarded) {
        const int seconds = static_cast<int>(std::ceil(std::max(ad.remaining, 0.0)));
        const PixelBox countdown{l.card.x + h * 0.05f, l.button.y, l.card.width * 0.6f, l.button.height};
        label(batch, fonts, fmt::format("Reward in {} s", seconds), countdown, h * 0.06f, false, white,
              TextAlignment::MiddleLeft);
        const float done = ad.length > 0.0 ? static_cast<float>(1.0 - std::clamp(ad.remaining / ad.length, 0.0, 1.0)) : 1.0f;
        batch.rect(l.progress, glm::vec4(0, 0, 0, 0.35f), 0.5f * l.progress.height);
        batch.rect({l.progress.x, l.progress.y, l.progress.width * done, l.progress.height}, white, 0.5f * l.progress.height);
        batch.rect(l.button, glm::vec4(0.15f, 0.15f, 0.17f, 0.9f), glm::vec4(0.05f, 0.05f, 0.06f, 0.9f), 0.5f * l.button.height,
                   2.0f);
        label(batch, fonts, "Skip \u203A", l.button, l.button.height * 0.5f, true, white);
    } else {
        batch.rect(l.button, glm::vec4(0.1f, 0.1f, 0.12f, 0.85f), 0.5f * l.button.width);
        label(batch, fonts, "X", l.button, l.button.height * 0.55f, true, white);
    }
}

} // namespace wf
