// The renderer's choices that need no graphics context: textures made in code, sprite styles,
// post-effect strengths, the 3D picture's size and where the ad card puts its buttons.

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/render/AdOverlay.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/PostEffects.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <limits>
#include <set>

namespace wf {
namespace {

// Largest difference between two pixels over red, green and blue. Alpha is left out, so a change
// in opacity alone counts as no gap.
int channelGap(const Image& image, int x0, int y0, int x1, int y1)
{
    int gap = 0;
    for (int c = 0; c < 3; ++c) gap = std::max(gap, std::abs(image.pixel(x0, y0)[c] - image.pixel(x1, y1)[c]));
    return gap;
}

// Compares neighbouring pixels: the last column with the first and the last row with the first, as
// they meet when the picture repeats. The limit is measured from horizontal neighbours only, and
// the vertical wrap is held to it as well.
TEST(ProceduralTextures, WaterTilesWithoutASeam)
{
    const Image water = waterTexture(128);
    // Fatal on purpose: the loops below index pixels by the size asked, so a picture of any other
    // size must stop the test here.
    ASSERT_EQ(water.rgba.size(), 128u * 128u * 4u);
    // Across the wrap the step is no bigger than the biggest step inside the tile.
    int inside = 0, across = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x + 1 < 128; ++x) inside = std::max(inside, channelGap(water, x, y, x + 1, y));
        across = std::max(across, channelGap(water, 127, y, 0, y));
        across = std::max(across, channelGap(water, y, 127, y, 0));
    }
    EXPECT_LE(across, inside);
    // Slopes sit round "flat" (128) and heights use the range.
    long slope = 0;
    int lowest = 255, highest = 0;
    // Each step of four bytes is one texel: red is read as a slope, blue as the height, and alpha
    // must be fully opaque.
    for (std::size_t i = 0; i < water.rgba.size(); i += 4) {
        slope += water.rgba[i];
        lowest = std::min<int>(lowest, water.rgba[i + 2]);
        highest = std::max<int>(highest, water.rgba[i + 2]);
        EXPECT_EQ(water.rgba[i + 3], 255);
    }
    // The mean red value may lie between 116 and 140. A larger bias would mean the surface leans
    // one way overall, which a repeating height field cannot do.
    EXPECT_NEAR(static_cast<double>(slope) / (128.0 * 128.0), 128.0, 12.0);
    EXPECT_GT(highest - lowest, 100);
}

TEST(ProceduralTextures, DropsAreRepeatableAndMostlyClear)
{
    // Two pictures from one seed must match byte for byte, and the next seed must give another,
    // which shows that the seed is really used.
    const Image a = waterDropsTexture(256, 144, 5u);
    const Image b = waterDropsTexture(256, 144, 5u);
    const Image c = waterDropsTexture(256, 144, 6u);
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_NE(a.rgba, c.rgba);
    int clear = 0, wet = 0;
    // Starts at byte 3, the first alpha, and steps a pixel at a time. Any alpha above zero counts
    // as wet, so of the 36864 pixels more than half must be fully clear.
    for (std::size_t i = 3; i < a.rgba.size(); i += 4) (a.rgba[i] == 0 ? clear : wet) += 1;
    EXPECT_GT(wet, 0);
    EXPECT_GT(clear, wet) << "a lens with drops on it, not a wall of water";
}

TEST(ProceduralTextures, PaintedInBandsOfRowsInAnyOrderTheyAreTheSamePictures)
{
    // Bands that do not divide the height, painted bottom first, some twice, the last past
    // the end: the spread-out work must still give exactly the whole-image pictures.
    const auto bands = [](int height, const auto& paint) {
        // For a height of 64 the first band is 63 to 70, already past the last row, then 56 to 63
        // and so on down to 0 to 7. The call for 3 to 17 then repaints rows from three bands, so
        // painting a row twice must not add to what is there.
        for (int first = (height / 7) * 7; first >= 0; first -= 7) paint(first, first + 7);
        paint(3, 17);
        paint(height - 2, height + 40);
    };
    Image water = blankWaterTexture(64);
    // Rows are painted into a blank picture of the final size, so a painter has to work from the
    // row number alone and cannot lean on rows painted before it.
    bands(water.height, [&](int first, int end) { paintWaterTexture(water, first, end); });
    EXPECT_EQ(water.rgba, waterTexture(64).rgba);

    // Drops straddle band edges, and a pixel that two drops reach keeps the stronger one.
    Image drops = blankWaterDrops(256, 144);
    // The seed must be the one the whole picture below is made with, because each band has to
    // arrive at the same set of drops by itself.
    bands(drops.height, [&](int first, int end) { paintWaterDrops(drops, 5u, first, end); });
    EXPECT_EQ(drops.rgba, waterDropsTexture(256, 144, 5u).rgba);
}

TEST(UiSprites, NamesPickShapesAndPaints)
{
    const UiSpriteStyle green = uiSpriteStyle("ButtonGreen");
    EXPECT_GT(green.paint.g, green.paint.r);
    EXPECT_GT(green.radius, 0.0f);
    EXPECT_GT(green.border, 0.0f);
    const UiSpriteStyle blue = uiSpriteStyle("ButtonBlue");
    EXPECT_GT(blue.paint.b, blue.paint.r);
    // This name and the next share their first nine letters but need opposite corners, so a match
    // on the common beginning would get one of them wrong.
    EXPECT_GT(uiSpriteStyle("PanelBackground").radius, 0.0f);
    EXPECT_EQ(uiSpriteStyle("PanelBackdrop").radius, 0.0f) << "a backdrop covers the screen edge to edge";
    EXPECT_TRUE(uiSpriteStyle("JoystickKnob").round);
    EXPECT_EQ(uiSpriteStyle("JoystickBase").icon, UiIcon::Ring);
    EXPECT_EQ(uiSpriteStyle("CoinBar").icon, UiIcon::Coin);
    EXPECT_FALSE(uiSpriteStyle("Lock").shape);
    EXPECT_TRUE(uiSpriteStyle("LevelTile").lockWhenDisabled) << "a locked level shows its padlock";
    EXPECT_FALSE(uiSpriteStyle("ButtonGreen").lockWhenDisabled) << "a button merely unavailable does not";
    EXPECT_EQ(uiSpriteStyle("DialogBox").paint.a, 1.0f) << "nothing behind a dialog shows through";
    EXPECT_EQ(uiSpriteStyle("StarLit").icon, UiIcon::StarLit);
    // A picture's name is its model's name followed by "Picture". The model is filled in only when
    // the renderer has it, so the dragon below leaves it empty.
    EXPECT_EQ(uiSpriteStyle("JetSki2Picture").model, "JetSki2");
    EXPECT_TRUE(uiSpriteStyle("DragonPicture").model.empty()) << "only models the renderer has";
    const UiSpriteStyle plain = uiSpriteStyle("");
    EXPECT_EQ(plain.radius, 0.0f);
    EXPECT_EQ(plain.paint, glm::vec4(1.0f));
    EXPECT_TRUE(plain.shape);
}

TEST(PostEffectStrength, BlursStayWithinReadableBounds)
{
    EXPECT_EQ(radialBlurReach(0.0f), 0.0f);
    EXPECT_EQ(radialBlurReach(-1.0f), 0.0f);
    // NaN makes every ordered comparison false, so a clamp may let it through depending on the
    // order of its arguments. It has to come out as exactly zero, as no blur does.
    EXPECT_EQ(radialBlurReach(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_LT(radialBlurReach(0.05f), radialBlurReach(0.2f));
    EXPECT_LE(radialBlurReach(100.0f), 0.06f);
    EXPECT_LT(radialBlurReach(0.2f), 0.035f) << "full speed smears only the edges";

    EXPECT_EQ(motionBlurKeep(0.0f, false), 0.0f);
    EXPECT_EQ(motionBlurKeep(std::numeric_limits<float>::quiet_NaN(), false), 0.0f);
    // The last amount is far above 1 to reach the caps. The extra blur must still keep more than
    // the plain one there, so the two cannot share a cap.
    for (float amount : {0.2f, 0.5f, 0.8f, 1.0f, 7.0f}) {
        SCOPED_TRACE(amount);
        EXPECT_LE(motionBlurKeep(amount, false), 0.6f);
        EXPECT_LE(motionBlurKeep(amount, true), 0.8f);
        EXPECT_GT(motionBlurKeep(amount, true), motionBlurKeep(amount, false)) << "the extra blur trails longer";
    }
    EXPECT_LT(motionBlurKeep(0.2f, false), motionBlurKeep(0.8f, false));
}

TEST(PostEffectStrength, TheSmearKeepsAboutThreeHundredSixtyLinesAtAnySize)
{
    // {view height, divisor}: never finer than half size, then about 360 lines.
    const std::pair<int, int> cases[] = {{1, 2}, {180, 2}, {720, 2}, {899, 2}, {900, 3}, {1080, 3}, {1440, 4}, {2160, 6}};
    // The divisor is the height over 360, rounded to nearest and at least 2: 899 / 360 is 2.497
    // and gives 2, while 900 / 360 is 2.5 and gives 3. At 1080 the smear then has 360 lines.
    for (const auto& [height, divisor] : cases) {
        SCOPED_TRACE(height);
        EXPECT_EQ(smearDivisor(height), divisor);
    }
}

TEST(SceneSize, HighQualityKeepsToThePixelBudgetNeverBelowFourFifths)
{
    // Both sides shrink by one factor, the square root of budget over pixels. 1920 x 1080 shrinks
    // by about 0.85 to 1633 x 919, roughly 1.5 million pixels. A 1080 x 2400 view would need about
    // 0.76, so the floor of 0.8 wins and 864 x 1920 stays over the budget. Low quality takes 0.6
    // whatever the budget, and sizes of zero or less become 1 x 1.
    const struct {
        int width, height, quality, budget;
        SceneSize expected;
    } cases[] = {
        {1280, 720, 1, kDefaultPixelBudget, {1280, 720}},
        {1600, 900, 1, kDefaultPixelBudget, {1600, 900}},     // within the budget: whole
        {1920, 1080, 1, kDefaultPixelBudget, {1633, 919}},    // the budget, the shape kept
        {1080, 2400, 1, kDefaultPixelBudget, {864, 1920}},    // a tall phone: four fifths at least
        {2560, 1440, 1, kDefaultPixelBudget, {2048, 1152}},
        {1920, 1080, 1, 0, {1920, 1080}},                     // no budget
        {1920, 1080, 0, kDefaultPixelBudget, {1152, 648}},    // low quality: its own 60 %
        {1920, 1080, 0, 0, {1152, 648}},
        {0, -5, 1, kDefaultPixelBudget, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " quality " << c.quality << " budget " << c.budget);
        const SceneSize size = sceneSizeFor(c.width, c.height, c.quality, c.budget);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST(PostEffectTiles, ATileCountsTheTexelsFilteringReadsAcrossTheRepeat)
{
    // One covered texel in the first corner of a 4 x 3 tile image: with a margin, the tiles
    // across each repeating edge can read it too.
    Image image;
    image.width = 32;
    image.height = 24;
    image.rgba.assign(32 * 24 * 4, 0);
    // Byte 3 is the alpha of texel (0, 0). The smallest value above zero is used, so even the
    // faintest texel must make its tile count as covered.
    image.rgba[3] = 1;
    auto tilesWith = [&](int margin) {
        std::set<std::pair<int, int>> at;
        // Turns each tile's first texel back into a column and row, so texel (24, 16) is tile (3,
        // 2). The set hides order and repeats, which is why the size of the list is checked
        // separately below.
        for (const glm::ivec4& t : coveredTiles(image, 8, margin).tiles) at.emplace(t.x / 8, t.y / 8);
        return at;
    };
    EXPECT_EQ(tilesWith(0), (std::set<std::pair<int, int>>{{0, 0}}));
    // With a margin of one texel, column 3 reaches column 0 across the right edge, row 2 reaches
    // row 0 across the bottom, and tile (3, 2) reaches it over both. Tile (1, 0) starts at x = 8
    // and stays too far away.
    EXPECT_EQ(tilesWith(1), (std::set<std::pair<int, int>>{{0, 0}, {3, 0}, {0, 2}, {3, 2}}));
    const ImageTiles all = coveredTiles(image, 8, 0);
    ASSERT_EQ(all.tiles.size(), 1u);
    EXPECT_EQ(all.tiles[0], glm::ivec4(0, 0, 8, 8)) << "x0, y0, x1, y1 in texels";
}

TEST(ParticleLooks, MaterialsPickTheBlending)
{
    EXPECT_TRUE(particleLookFor("Spark").additive);
    EXPECT_TRUE(particleLookFor("Fire").additive);
    EXPECT_FALSE(particleLookFor("Smoke").additive);
    EXPECT_GT(particleLookFor("Smoke").growth, particleLookFor("Spray").growth);
    EXPECT_FALSE(particleLookFor("").additive);
}

// Whether one box lies within another, shared edges included. The slack of a thousandth of a pixel
// absorbs float rounding in the sums. A box of no size passes too, so callers that need a visible
// one must check its size.
bool inside(const PixelBox& inner, const PixelBox& outer)
{
    return inner.x >= outer.x - 1e-3f && inner.y >= outer.y - 1e-3f && inner.x + inner.width <= outer.x + outer.width + 1e-3f &&
           inner.y + inner.height <= outer.y + outer.height + 1e-3f;
}

TEST(AdCard, ButtonsSitOnTheCardAtAnySize)
{
    const Vec2 views[] = {{1280, 720}, {1920, 1080}, {800, 1280}, {2560, 1080}, {320, 240}};
    for (const Vec2 view : views) {
        SCOPED_TRACE(testing::Message() << view.x << "x" << view.y);
        const PixelBox screen{0, 0, view.x, view.y};
        for (const AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
            const AdCardLayout l = adCardLayout(view, kind);
            EXPECT_TRUE(inside(l.card, screen));
            EXPECT_TRUE(inside(l.button, l.card));
            EXPECT_NEAR(l.card.x + 0.5f * l.card.width, 0.5f * view.x, 0.5f);
            // An empty button would pass the containment test above, so its width is checked on
            // its own.
            EXPECT_GT(l.button.width, 0.0f);
            if (kind == AdKind::Rewarded) {
                // Skip: bottom right, beside the countdown bar.
                EXPECT_GT(l.button.y, l.card.y + 0.5f * l.card.height);
                EXPECT_TRUE(inside(l.progress, l.card));
            } else {
                // Close: the top right corner.
                EXPECT_LT(l.button.y, l.card.y + 0.25f * l.card.height);
                EXPECT_GT(l.button.x, l.card.x + 0.75f * l.card.width);
            }
        }
    }
}

TEST(AdCard, EachBrandLiesOnOneLineAboveItsHeadlineAtAnySize)
{
    // The brand's width depends on real glyph metrics, so the test needs an actual font and is
    // skipped where that one is not installed.
    const auto face = FontFace::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!face) GTEST_SKIP() << "no DejaVu font here (fonts-dejavu-core)";
    // Baked at whole pixels, as the renderer's font cache bakes them.
    std::map<long, std::unique_ptr<GlyphAtlas>> atlases;
    // One atlas per whole pixel size, made at first use: 80.6 and 81.2 both give the atlas for 81.
    // The map owns the atlases through pointers, so those handed out stay valid as more sizes are
    // added.
    const auto boldAt = [&](float size) -> const GlyphAtlas* {
        auto& atlas = atlases[std::lround(size)];
        if (!atlas) atlas = GlyphAtlas::layOut(*face, static_cast<float>(std::lround(size)));
        return atlas.get();
    };
    // Every creative's brand on the interstitial card, where "GULLWING SHADES" once wrapped
    // at 1920x1080 and its second line lay over the headline.
    for (const Vec2 view : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1080, 2400}}) {
        const AdCardLayout l = adCardLayout(view, AdKind::Interstitial);
        for (std::uint64_t turn = 0; turn < 3; ++turn) {
            const AdCreative& c = adCreative(turn);
            SCOPED_TRACE(testing::Message() << view.x << "x" << view.y << " " << c.brand);
            // The brand is laid out again below at the size returned here, using the same rounded
            // atlas, so a size that fits only before rounding would show up as a second line.
            const float size = adBrandPixels(c.brand, l.title, 0.075f * l.card.height, boldAt);
            const TextBlock block = layoutText(*boldAt(size), c.brand, l.title, TextAlignment::MiddleLeft);
            EXPECT_EQ(block.lines.size(), 1u);
            EXPECT_LE(block.height, l.title.height);
            // Without a lower limit, shrinking the brand to almost nothing would satisfy both
            // checks above.
            EXPECT_GT(size, 0.03f * l.card.height) << "shrunk past reading";
        }
    }
}

TEST(AdCard, TheCoveringAdIsReadFromTheSubstitutes)
{
    Engine engine;
    EXPECT_FALSE(adOnScreen(engine).has_value()) << "no substitutes installed";
    AdNetworks& ads = AdNetworks::install(engine, AdNetworkSettings{});
    EXPECT_FALSE(adOnScreen(engine).has_value()) << "nothing on screen";

    AdSimulation::CoveringAd ad;
    // The id is taken from the simulation itself before the ad is put up, so this show follows its
    // own numbering.
    ad.id = ads.simulation().nextShowId();
    ad.network = AdNetworkId::Velmora;
    ad.kind = AdKind::Rewarded;
    ad.seconds = 15.0;
    ads.simulation().cover(ad, [](bool) {});
    // Five of the fifteen seconds pass, so the overlay should report 10 remaining while the length
    // stays 15.
    ads.advance(5.0);
    const auto shown = adOnScreen(engine);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->network, AdNetworkId::Velmora);
    EXPECT_EQ(shown->kind, AdKind::Rewarded);
    EXPECT_DOUBLE_EQ(shown->length, 15.0);
    EXPECT_NEAR(shown->remaining, 10.0, 1e-9);
    EXPECT_EQ(adNetworkDisplayName(shown->network), "Velmora");
    // Closing with ten seconds still to run must empty the screen at once, without waiting for the
    // countdown.
    ads.closeAd();
    EXPECT_FALSE(adOnScreen(engine).has_value());
}

} // namespace
} // namespace wf
