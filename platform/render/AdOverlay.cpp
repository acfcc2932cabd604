/*
 * Draws the local test ads: a card over the whole game and banners along the screen's edges.
 * adOnScreen() takes a snapshot of the covering ad, and drawAdOverlay() places its parts with
 * adCardLayout() and draws them. drawBanners() does the same for each visible banner with
 * bannerLayout(). Both choose a product through adCreative(), its colours through paletteOf(), and
 * share the helpers for pictures, labels and buttons. Shapes are issued back to front, so the
 * order of the calls decides what covers what.
 */
#include "platform/render/AdOverlay.h"

#include "platform/ads/AdNetworks.h"
#include "platform/render/FontCache.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wf {

std::optional<AdOnScreen> adOnScreen(Engine& engine)
{
    AdNetworks* ads = AdNetworks::find(engine);
    if (!ads) return std::nullopt;
    const AdSimulation::CoveringAd* ad = ads->simulation().coveringAd();
    if (!ad) return std::nullopt;
    // The values are copied out, so the caller keeps no pointer into the simulation, whose
    // covering ad can change.
    AdOnScreen out;
    out.id = ad->id;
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

const AdCreative& adCreative(std::uint64_t turn)
{
    static constexpr std::array<AdCreative, 3> kCreatives{{
        {"FIZZWAVE", "Sparkling lime soda, ice cold at the beach", "ORDER NOW", AdCreative::Picture::SodaCan},
        {"GULLWING SHADES", "Polarised sunglasses made for the water", "SHOP NOW", AdCreative::Picture::Sunglasses},
        {"PUZZLE PIER", "Match tiles and build your harbour town", "INSTALL", AdCreative::Picture::PuzzleTiles},
    }};
    // The remainder keeps any turn in range: turns 0, 1 and 2 give the three products in order and
    // turn 3 starts again. The table is static, so the reference stays valid.
    return kCreatives[turn % kCreatives.size()];
}

AdCardLayout adCardLayout(Vec2 pixels, AdKind kind)
{
    AdCardLayout l;
    // The largest 16:9 card within 86 % of the view, centred.
    const float w = std::min(pixels.x * 0.86f, pixels.y * 0.86f * 16.0f / 9.0f);
    const float h = w * 9.0f / 16.0f;
    // A 1000 x 1000 view is limited by its width: w = 860, h = 483.75, and the card starts at (70,
    // 258.125).
    l.card = {0.5f * (pixels.x - w), 0.5f * (pixels.y - h), w, h};
    // Everything below is a fraction of the card's width or height, so the parts keep their places
    // at any view size.
    const float m = h * 0.05f;
    l.picture = {l.card.x + m, l.card.y + m, w * 0.44f, h * 0.83f};
    // The picture ends at about 0.47 of the card's width, so a column starting at 0.5 clears it.
    // The column ends at 0.96.
    const float column = l.card.x + w * 0.5f;
    const float columnWidth = w * 0.46f;
    // Down the card, the title takes 0.12 to 0.24 of the height, the subtitle 0.25 to 0.47, the
    // action 0.51 to 0.64 and the note 0.67 to 0.74. Changing one height means checking the next
    // part's start.
    l.title = {column, l.card.y + h * 0.12f, columnWidth, h * 0.12f};
    l.subtitle = {column, l.card.y + h * 0.25f, columnWidth, h * 0.22f};
    l.action = {column, l.card.y + h * 0.51f, columnWidth * 0.62f, h * 0.13f};
    l.note = {column, l.card.y + h * 0.67f, columnWidth, h * 0.07f};
    // At 1.4 margins the mark lies just inside the picture's top left corner, so it has to be
    // drawn after the picture.
    l.mark = {l.card.x + m * 1.4f, l.card.y + m * 1.4f, h * 0.1f, h * 0.06f};
    if (kind == AdKind::Rewarded) {
        const float bw = h * 0.34f;
        const float bh = h * 0.12f;
        // The skip button fills 0.79 to 0.91 of the card's height, below the note and above the
        // progress bar, which starts at 0.935.
        l.button = {l.card.x + w - bw - h * 0.05f, l.card.y + h - bh - h * 0.09f, bw, bh};
        l.progress = {l.card.x + h * 0.05f, l.card.y + h - h * 0.04f - h * 0.025f, w - h * 0.1f, h * 0.025f};
    } else {
        // Other kinds get a square button in the top right corner. Their progress box is not set,
        // and drawAdOverlay() reads it only for rewarded ads.
        const float side = h * 0.1f;
        l.button = {l.card.x + w - side - h * 0.035f, l.card.y + h * 0.035f, side, side};
    }
    return l;
}

namespace {

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kInk{0.1f, 0.11f, 0.14f, 1};

// Scales the colour and leaves alpha alone, so opacity is unchanged. Factors above 1 lighten: kInk
// at 2.5 becomes the grey (0.25, 0.275, 0.35). Nothing is clamped here.
glm::vec4 shade(glm::vec4 c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

/// Each creative's colours: the card's ground, and the accent of its picture and button.
struct Palette {
    glm::vec4 ground;
    glm::vec4 accent;
};

Palette paletteOf(AdCreative::Picture picture)
{
    switch (picture) {
    case AdCreative::Picture::SodaCan: return {{0.93f, 0.98f, 0.9f, 1}, {0.2f, 0.72f, 0.3f, 1}};
    case AdCreative::Picture::Sunglasses: return {{1.0f, 0.94f, 0.86f, 1}, {0.95f, 0.45f, 0.15f, 1}};
    case AdCreative::Picture::PuzzleTiles: return {{0.93f, 0.9f, 1.0f, 1}, {0.5f, 0.3f, 0.85f, 1}};
    }
    return {{1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}};
}

// Lays out and queues one piece of text. The text goes to fonts.get() as well, because that call
// puts its glyphs into the texture the batch will use. Without a font, nothing is drawn.
void label(UiBatch& batch, FontCache& fonts, std::string_view text, const PixelBox& box, float pixels, bool bold,
           glm::vec4 colour, TextAlignment alignment = TextAlignment::MiddleCenter)
{
    const BakedFont* font = fonts.get(bold ? "DejaVuSans-Bold" : FontCache::kDefaultFont, pixels, text);
    if (!font) return;
    const TextBlock block = layoutText(*font->atlas, text, box, alignment);
    batch.text(block, font->texture.id(), colour);
}

// Turns a centre and a size into the top left box that the batch takes.
PixelBox around(float cx, float cy, float w, float h) { return {cx - 0.5f * w, cy - 0.5f * h, w, h}; }

/// The product, drawn from rounded shapes inside `box` on a sunny backdrop.
void drawPicture(UiBatch& batch, AdCreative::Picture picture, const PixelBox& box, glm::vec4 accent)
{
    const float r = 0.06f * std::min(box.width, box.height);
    batch.rect(box, glm::vec4(0.45f, 0.78f, 0.98f, 1), glm::vec4(0.12f, 0.5f, 0.8f, 1), r);
    // Product measures are shares of the shorter side, so the product keeps its shape in a wide
    // box. In a 400 x 200 box s is 200 and the can is 72 x 140.
    const float s = std::min(box.width, box.height);
    const float cx = box.x + 0.5f * box.width;
    const float cy = box.y + 0.5f * box.height;
    // The radius is half the side, which rounds the square into a disc: the sun.
    batch.rect(around(box.x + box.width - 0.2f * s, box.y + 0.2f * s, 0.2f * s, 0.2f * s), glm::vec4(1, 0.92f, 0.5f, 0.9f),
               0.1f * s);
    // A strip of sea along the bottom.
    batch.rect({box.x, box.y + box.height - 0.22f * s, box.width, 0.22f * s}, glm::vec4(0.1f, 0.45f, 0.75f, 1),
               glm::vec4(0.05f, 0.3f, 0.55f, 1), r);
    switch (picture) {
    case AdCreative::Picture::SodaCan: {
        const PixelBox body = around(cx, cy, 0.36f * s, 0.7f * s);
        batch.rect(body, shade(accent, 1.25f), shade(accent, 0.7f), 0.08f * s, 0.012f * s);
        batch.rect(around(cx, body.y + 0.02f * s, 0.3f * s, 0.06f * s), glm::vec4(0.85f, 0.87f, 0.9f, 1),
                   glm::vec4(0.6f, 0.62f, 0.66f, 1), 0.03f * s);
        // The band is as wide as the can and comes after the body, so it wraps right across it.
        // The disc then goes on top of the band.
        batch.rect(around(cx, cy + 0.03f * s, 0.36f * s, 0.2f * s), glm::vec4(1, 1, 1, 0.95f));
        batch.rect(around(cx, cy + 0.03f * s, 0.13f * s, 0.13f * s), glm::vec4(0.75f, 0.95f, 0.3f, 1),
                   glm::vec4(0.45f, 0.75f, 0.15f, 1), 0.065f * s);
        for (int i = 0; i < 3; ++i) {
            // Three bubbles beside the can shrink as they rise: diameters of 0.05, 0.038 and 0.026
            // of s, at 0.05, 0.16 and 0.27 of s above the centre.
            const float d = (0.05f - 0.012f * static_cast<float>(i)) * s;
            batch.rect(around(cx + 0.28f * s, cy - (0.05f + 0.11f * static_cast<float>(i)) * s, d, d),
                       glm::vec4(1, 1, 1, 0.8f), 0.5f * d);
        }
        break;
    }
    case AdCreative::Picture::Sunglasses: {
        const float lw = 0.36f * s;
        const float lh = 0.24f * s;
        // The sign mirrors one lens, its glint and its temple piece to the other side.
        for (const float side : {-1.0f, 1.0f}) {
            const PixelBox lens = around(cx + side * 0.22f * s, cy, lw, lh);
            batch.rect(lens, glm::vec4(0.25f, 0.2f, 0.35f, 1), glm::vec4(0.05f, 0.04f, 0.08f, 1), 0.1f * s, 0.02f * s);
            batch.rect({lens.x + 0.05f * s, lens.y + 0.04f * s, 0.09f * s, 0.04f * s}, glm::vec4(1, 1, 1, 0.55f), 0.02f * s);
            batch.rect(around(cx + side * 0.44f * s, cy - 0.09f * s, 0.12f * s, 0.035f * s), accent, 0.017f * s);
        }
        // The lenses' inner edges are 0.04 s from the centre and the bridge reaches 0.06 s each
        // way, so it overlaps both and leaves no gap.
        batch.rect(around(cx, cy - 0.07f * s, 0.12f * s, 0.04f * s), accent, 0.02f * s);
        break;
    }
    case AdCreative::Picture::PuzzleTiles: {
        const std::array<glm::vec4, 4> colours{glm::vec4(0.95f, 0.35f, 0.4f, 1), glm::vec4(1, 0.8f, 0.2f, 1),
                                               glm::vec4(0.3f, 0.8f, 0.5f, 1), accent};
        const float tile = 0.2f * s;
        const float gap = 0.035f * s;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // The rows read 0 1 2, 2 3 0 and 0 1 2, so no two tiles that share an edge have
                // the same colour.
                const glm::vec4 c = colours[static_cast<std::size_t>((row * 2 + col) % 4)];
                // Subtracting 1 from row and column centres the grid on the middle tile. The whole
                // grid is then raised by 0.04 s.
                const PixelBox t = around(cx + static_cast<float>(col - 1) * (tile + gap),
                                          cy - 0.04f * s + static_cast<float>(row - 1) * (tile + gap), tile, tile);
                batch.rect(t, shade(c, 1.15f), shade(c, 0.75f), 0.04f * s, 0.01f * s);
            }
        }
        break;
    }
    }
}

/// The small mark every ad carries, so no one takes it for part of the game.
void drawAdMark(UiBatch& batch, FontCache& fonts, const PixelBox& box)
{
    batch.rect(box, glm::vec4(1, 0.8f, 0.15f, 1), 0.2f * box.height);
    label(batch, fonts, "AD", box, box.height * 0.7f, true, kInk);
}

/// The largest size up to `pixels` at which capitals in the bold face (about 0.7 em each) keep
/// to one line `share` of the box wide.
float oneLine(std::string_view text, const PixelBox& box, float pixels, float share = 1.0f)
{
    // Fifteen letters in a box 300 wide give 300 / 10.5, about 28.6 pixels. The length counts as
    // at least 1, so empty text does not divide by zero.
    return std::min(pixels, share * box.width / (0.7f * static_cast<float>(std::max<std::size_t>(text.size(), 1))));
}

// Runs adBrandPixels() against the cached bold font. label() later asks for the same size, which
// rounds to the same atlas, so the layout tested is the one drawn.
float brandPixels(FontCache& fonts, std::string_view brand, const PixelBox& box, float pixels)
{
    return adBrandPixels(brand, box, pixels, [&](float size) -> const GlyphAtlas* {
        // The text is left out because only the layout is wanted here. Each size tried may add a
        // cache entry, which FontCache::endFrame() drops once it has been idle.
        const BakedFont* font = fonts.get("DejaVuSans-Bold", size);
        return font ? font->atlas.get() : nullptr;
    });
}

void drawActionButton(UiBatch& batch, FontCache& fonts, std::string_view text, const PixelBox& box, glm::vec4 accent)
{
    batch.rect(box, shade(accent, 1.15f), shade(accent, 0.8f), 0.5f * box.height, std::max(1.0f, 0.05f * box.height));
    // The text may take 0.8 of the width, which keeps it off the button's round ends.
    label(batch, fonts, text, box, oneLine(text, box, box.height * 0.45f, 0.8f), true, kWhite);
}

} // namespace

float adBrandPixels(std::string_view brand, const PixelBox& box, float pixels,
                    const std::function<const GlyphAtlas*(float)>& boldAt)
{
    // oneLine()'s estimate first; then smaller until the real layout agrees.
    pixels = oneLine(brand, box, pixels);
    // An estimate of 30 that wraps is tried again at 27.6, then about 25.4. After twelve failures
    // the size, about 37 % of the estimate, is returned without another check.
    for (int step = 0; step < 12; ++step, pixels *= 0.92f) {
        const GlyphAtlas* atlas = boldAt(pixels);
        // With no atlas there is nothing to measure, so the current size stands.
        if (!atlas || layoutText(*atlas, brand, box, TextAlignment::MiddleLeft).lines.size() <= 1) break;
    }
    return pixels;
}

void drawAdOverlay(const AdOnScreen& ad, Vec2 framebuffer, UiBatch& batch, FontCache& fonts)
{
    const AdCardLayout l = adCardLayout(framebuffer, ad.kind);
    // The ad's id picks the product, so the card shows the same one in every frame of that ad.
    const AdCreative& creative = adCreative(ad.id);
    const Palette palette = paletteOf(creative.picture);
    const float h = l.card.height;
    // Dims the whole view first, and the card then goes over it.
    batch.rect({0, 0, framebuffer.x, framebuffer.y}, glm::vec4(0, 0, 0, 0.78f));
    batch.rect(l.card, palette.ground, shade(palette.ground, 0.9f), h * 0.05f, std::max(2.0f, h * 0.008f));
    drawPicture(batch, creative.picture, l.picture, palette.accent);
    drawAdMark(batch, fonts, l.mark);
    label(batch, fonts, creative.brand, l.title,
          brandPixels(fonts, creative.brand, l.title, h * 0.075f), true, kInk,
          TextAlignment::MiddleLeft);
    label(batch, fonts, creative.headline, l.subtitle, h * 0.055f, false, shade(kInk, 2.5f), TextAlignment::UpperLeft);
    drawActionButton(batch, fonts, creative.action, l.action, palette.accent);
    label(batch, fonts, fmt::format("Local test ad \u00B7 {}", adNetworkDisplayName(ad.network)), l.note, h * 0.035f, false,
          glm::vec4(0.35f, 0.37f, 0.42f, 1), TextAlignment::MiddleLeft);

    if (ad.kind == AdKind::Rewarded) {
        // Rounds up, so 4.2 seconds reads as 5 and 0 appears only when the time is over. A
        // negative remainder counts as 0.
        const int seconds = static_cast<int>(std::ceil(std::max(ad.remaining, 0.0)));
        const float column = l.title.x;
        // The countdown takes the room between the text column and the skip button, with a small
        // gap before the button.
        const PixelBox countdown{column, l.button.y, l.button.x - column - h * 0.02f, l.button.height};
        label(batch, fonts, fmt::format("Reward in {} s", seconds), countdown, h * 0.05f, true, kInk,
              TextAlignment::MiddleLeft);
        // With a length of 30 and 7.5 seconds remaining the bar is 0.75 full. A length of zero
        // gives a full bar instead of a division by zero.
        const float done = ad.length > 0.0 ? static_cast<float>(1.0 - std::clamp(ad.remaining / ad.length, 0.0, 1.0)) : 1.0f;
        // The faint track has to come before the coloured part, which covers it from the left.
        batch.rect(l.progress, glm::vec4(0, 0, 0, 0.18f), 0.5f * l.progress.height);
        batch.rect({l.progress.x, l.progress.y, l.progress.width * done, l.progress.height}, palette.accent,
                   0.5f * l.progress.height);
        batch.rect(l.button, glm::vec4(0.15f, 0.15f, 0.17f, 0.9f), glm::vec4(0.05f, 0.05f, 0.06f, 0.9f), 0.5f * l.button.height,
                   2.0f);
        label(batch, fonts, "Skip \u203A", l.button, l.button.height * 0.5f, true, kWhite);
    } else {
        batch.rect(l.button, glm::vec4(0.1f, 0.1f, 0.12f, 0.85f), 0.5f * l.button.width);
        label(batch, fonts, "X", l.button, l.button.height * 0.55f, true, kWhite);
    }
}

BannerLayout bannerLayout(const AdMobBannerView& view, Vec2 pixels)
{
    BannerLayout out;
    const float ppd = Canvas::pixelsPerDp(pixels);
    // The size is turned from dp into pixels and limited to the view: 320 dp at 2 pixels per dp is
    // 640, or less on a narrower view.
    const float w = std::min(static_cast<float>(view.size().width) * ppd, pixels.x);
    const float h = std::min(static_cast<float>(view.size().height) * ppd, pixels.y);
    const Canvas::CoverBand band = Canvas::bandOf(bannerCover(view), pixels);
    switch (band.edge) {
    // At an edge the strip spans the whole side of the view, however small the banner in it is.
    case Canvas::Edge::Top: out.strip = {0, 0, pixels.x, band.depth}; break;
    case Canvas::Edge::Bottom: out.strip = {0, pixels.y - band.depth, pixels.x, band.depth}; break;
    case Canvas::Edge::Left: out.strip = {0, 0, band.depth, pixels.y}; break;
    case Canvas::Edge::Right: out.strip = {pixels.x - band.depth, 0, band.depth, pixels.y}; break;
    // Without an edge the strip is exactly the banner, centred, so the anchor below has no spare
    // room to shift it.
    case Canvas::Edge::None: out.strip = {0.5f * (pixels.x - w), 0.5f * (pixels.y - h), w, h}; break;
    }
    // The creative sits at the banner's own anchor within its strip.
    const ScreenCover c = bannerCover(view);
    // The anchor shares out the spare room: a strip 1000 wide with a creative of 640 and anchorX
    // 0.5 puts it at 180. anchorY counts upwards while pixels count downwards, so it is inverted,
    // and 1 means the top.
    out.creative = {out.strip.x + c.anchorX * (out.strip.width - w), out.strip.y + (1.0f - c.anchorY) * (out.strip.height - h), w,
                    h};
    return out;
}

void drawBanners(Engine& engine, Vec2 framebuffer, UiBatch& batch, FontCache& fonts)
{
    AdNetworks* ads = AdNetworks::find(engine);
    if (!ads) return;
    for (const auto& view : ads->admob().banners()) {
        if (!view->visible()) continue;
        const BannerLayout l = bannerLayout(*view, framebuffer);
        // The clamp comes before the cast, because a negative number would turn into a huge
        // unsigned turn. A banner without a placement takes turn 0.
        const AdCreative& creative = adCreative(static_cast<std::uint64_t>(std::max(0, view->shownFor().value_or(0))));
        const Palette palette = paletteOf(creative.picture);
        batch.rect(l.strip, glm::vec4(0.09f, 0.1f, 0.13f, 1), glm::vec4(0.05f, 0.06f, 0.08f, 1));
        const PixelBox& b = l.creative;
        batch.rect(b, palette.ground, shade(palette.ground, 0.88f));
        const float u = std::min(b.width, b.height);
        if (view->kind() == AdKind::BigBanner) {
            // Picture above, words and button below.
            const float m = 0.04f * b.width;
            // In a 300 x 250 banner the picture covers 12 to 142 down, the brand starts at 145,
            // the headline at 170 and the button at 207.5.
            const PixelBox picture{b.x + m, b.y + m, b.width - 2 * m, b.height * 0.52f};
            drawPicture(batch, creative.picture, picture, palette.accent);
            drawAdMark(batch, fonts, {picture.x + m * 0.5f, picture.y + m * 0.5f, b.height * 0.09f, b.height * 0.055f});
            const PixelBox brand{b.x + m, b.y + b.height * 0.58f, b.width - 2 * m, b.height * 0.1f};
            label(batch, fonts, creative.brand, brand, brandPixels(fonts, creative.brand, brand, b.height * 0.07f), true, kInk,
                  TextAlignment::MiddleLeft);
            label(batch, fonts, creative.headline, {b.x + m, b.y + b.height * 0.68f, b.width - 2 * m, b.height * 0.12f},
                  b.height * 0.045f, false, shade(kInk, 2.5f), TextAlignment::UpperLeft);
            drawActionButton(batch, fonts, creative.action,
                             {b.x + b.width - m - b.width * 0.42f, b.y + b.height * 0.83f, b.width * 0.42f, b.height * 0.12f},
                             palette.accent);
        } else {
            // Picture, words, button, left to right.
            const float m = 0.08f * u;
            const PixelBox picture{b.x + m, b.y + m, u - 2 * m, u - 2 * m};
            drawPicture(batch, creative.picture, picture, palette.accent);
            drawAdMark(batch, fonts, {b.x + 1.0f, b.y + 1.0f, u * 0.36f, u * 0.22f});
            const PixelBox button{b.x + b.width - m - b.width * 0.26f, b.y + b.height * 0.2f, b.width * 0.26f, b.height * 0.6f};
            // The picture's square takes up the banner's height at the left, and the words get
            // what remains before the button. In a 320 x 50 banner the words start at 54 and are
            // 174.8 wide, ending one margin before the button at 232.8.
            const float words = b.x + u + m;
            const float wordsWidth = button.x - m - words;
            const PixelBox brand{words, b.y + b.height * 0.08f, wordsWidth, b.height * 0.42f};
            label(batch, fonts, creative.brand, brand, brandPixels(fonts, creative.brand, brand, b.height * 0.3f), true, kInk,
                  TextAlignment::MiddleLeft);
            label(batch, fonts, creative.headline, {words, b.y + b.height * 0.5f, wordsWidth, b.height * 0.42f},
                  b.height * 0.17f, false, shade(kInk, 2.5f), TextAlignment::MiddleLeft);
            drawActionButton(batch, fonts, creative.action, button, palette.accent);
        }
    }
}

} // namespace wf
