/*
 * Checks text from font file to placed quads: measuring and drawing glyphs in an atlas, breaking
 * and aligning lines, and decoding UTF-8. An atlas is first laid out, which fixes the place and
 * metrics of its glyphs, and draws their pixels only when a text asks for them, handing each new
 * patch to a callback. The last case compares this with a bake of the whole set by the font
 * library, pixel by pixel. Cases that need the font are skipped where it is not installed.
 */
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

// The font library itself, private to this file, to bake the whole set the one-call way as
// the reference for glyphs drawn on demand.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace wf {
namespace {

// A system font, not a fixture. The fixture skips its cases when loading fails.
const std::filesystem::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// An atlas's image as the renderer's texture gets it: blank, with each patch written in.
struct AtlasImage {
    // The image takes its size from this atlas and starts at zero, so it fits only patches from an
    // atlas of the same size. Any pixel no patch touches stays 0.
    explicit AtlasImage(const GlyphAtlas& atlas)
        : width(atlas.width()), pixels(static_cast<std::size_t>(atlas.width()) * static_cast<std::size_t>(atlas.height()), 0)
    {
    }
    /// Draws `text` into the image; the boxes of the patches handed over.
    std::vector<AtlasPatch> draw(GlyphAtlas& atlas, std::u32string_view text)
    {
        std::vector<AtlasPatch> boxes;
        atlas.draw(text, [&](const AtlasPatch& p) {
            for (int y = 0; y < p.height; ++y) {
                // Patch rows are packed tightly, p.width bytes apart, while the image's rows are
                // `width` apart. With a patch at x = 5, y = 2 in an image 64 wide, its row 1 goes
                // to 3 * 64 + 5 = 197.
                std::copy_n(p.pixels + static_cast<std::ptrdiff_t>(y) * p.width, p.width,
                            pixels.begin() + static_cast<std::ptrdiff_t>(p.y + y) * width + p.x);
            }
            boxes.push_back(p);
            // The bytes are copied by now, so the kept box drops its pointer rather than hold on
            // to memory lent for the callback.
            boxes.back().pixels = nullptr;
        });
        return boxes;
    }
    int width = 0;
    std::vector<std::uint8_t> pixels;
};

class TextTest : public ::testing::Test {
protected:
    // In SetUp rather than a constructor because GTEST_SKIP and ASSERT return from the function
    // they are in. After either one googletest does not run the test body, so the cases can use
    // `face` and `atlas` without a check.
    void SetUp() override
    {
        std::string error;
        face = FontFace::load(kFont, &error);
        if (!face) GTEST_SKIP() << "no DejaVu font here (fonts-dejavu-core): " << error;
        atlas = GlyphAtlas::layOut(*face, 32.0f);
        ASSERT_NE(atlas, nullptr);
    }

    // Only for characters the atlas has: glyph() gives null for others, and this does not check.
    float advance(char32_t c) const { return atlas->glyph(c)->advance; }

    std::unique_ptr<FontFace> face;
    // Declared after `face`, so it is destroyed before the font it was laid out from.
    std::unique_ptr<GlyphAtlas> atlas;
};

TEST_F(TextTest, AtlasHoldsTheGlyphsWithTheirCoverage)
{
    AtlasImage image(*atlas);
    image.draw(*atlas, U"Ag\u00e9\u2605?");
    // DejaVu Sans: ascent 0.928 em, descent 0.236 em.
    EXPECT_NEAR(atlas->ascent(), 0.928f * 32.0f, 0.5f);
    // In numbers at 32 pixels: an ascent of about 29.7 and a descent of about 7.6.
    EXPECT_NEAR(atlas->descent(), 0.236f * 32.0f, 0.5f);
    EXPECT_GE(atlas->lineHeight(), atlas->ascent() + atlas->descent() - 0.01f);
    for (char32_t c : {U'A', U'g', U'\u00e9', U'\u2605', U'?'}) {
        const Glyph* g = atlas->glyph(c);
        ASSERT_NE(g, nullptr) << static_cast<int>(c);
        ASSERT_GT(g->x1, g->x0);
        ASSERT_GT(g->y1, g->y0);
        int covered = 0;
        for (int y = g->y0; y < g->y1; ++y) {
            // Counts the pixels more than half covered, so faint antialiased edges alone do not
            // pass for ink.
            for (int x = g->x0; x < g->x1; ++x) covered += image.pixels[static_cast<std::size_t>(y * atlas->width() + x)] > 128;
        }
        EXPECT_GT(covered, 10) << "glyph " << static_cast<int>(c) << " has ink";
    }
    // 'g' hangs below the baseline, 'A' sits on it.
    EXPECT_GT(atlas->glyph(U'g')->bottom, 2.0f);
    // `bottom` is measured downwards from the baseline, so a glyph that stands on it has about 0
    // and one that hangs below has a positive value.
    EXPECT_NEAR(atlas->glyph(U'A')->bottom, 0.0f, 1.0f);
    EXPECT_GT(advance(U'M'), advance(U'i'));
    EXPECT_EQ(atlas->glyph(U'\u4e2d'), nullptr) << "outside the baked ranges";
    // The space does have a glyph, with an advance but an empty box, unlike a character outside
    // the ranges, which has none.
    EXPECT_EQ(atlas->glyph(U' ')->x1 - atlas->glyph(U' ')->x0, 0) << "a space has no ink";
}

TEST_F(TextTest, SizesScaleTheMetrics)
{
    const float at32 = advance(U'H');
    for (float size : {12.0f, 24.0f, 48.0f, 96.0f}) {
        SCOPED_TRACE(size);
        const auto other = GlyphAtlas::layOut(*face, size);
        ASSERT_NE(other, nullptr);
        // Advances should grow in proportion to the size, so at 96 the expected value is three
        // times that at 32, within a pixel.
        EXPECT_NEAR(other->glyph(U'H')->advance, at32 * size / 32.0f, 1.0f);
        EXPECT_NEAR(other->ascent(), atlas->ascent() * size / 32.0f, 0.5f);
    }
    EXPECT_GT(GlyphAtlas::layOut(*face, 96.0f)->width(), atlas->width()) << "bigger glyphs need a bigger atlas";
}

TEST_F(TextTest, OneLineIsTheSumOfItsAdvances)
{
    const TextBlock block = layoutText(*atlas, "Hi there", {0, 0, 1000, 100}, TextAlignment::UpperLeft);
    ASSERT_EQ(block.lines.size(), 1u);
    // Adds up the width by hand: eight advances, and kerning for the seven pairs of neighbours, as
    // the last character has none after it.
    float expected = 0.0f;
    const std::u32string text = U"Hi there";
    for (std::size_t i = 0; i < text.size(); ++i) {
        expected += advance(text[i]);
        if (i + 1 < text.size()) expected += atlas->kerning(text[i], text[i + 1]);
    }
    EXPECT_NEAR(block.lines[0].width, expected, 1e-3f);
    EXPECT_EQ(block.quads.size(), 7u) << "the space has no quad";
    // The box starts at 0, so the baseline is the ascent rounded to a whole pixel, about 29.7 to
    // 30.
    EXPECT_FLOAT_EQ(block.lines[0].baseline, std::round(atlas->ascent()));
    // The pen starts at x = 0, so the first quad begins at the glyph's own left bearing.
    EXPECT_FLOAT_EQ(block.quads[0].x0, atlas->glyph(U'H')->left);
}

TEST_F(TextTest, LongTextWrapsAtSpacesInsideTheBox)
{
    const std::string text = "Ride through the three gates before time runs out";
    const float width = 260.0f;
    const TextBlock block = layoutText(*atlas, text, {10, 10, width, 400}, TextAlignment::UpperLeft);
    ASSERT_GT(block.lines.size(), 2u);
    for (const TextLine& line : block.lines) EXPECT_LE(line.width, width + 1e-3f);
    for (std::size_t i = 1; i < block.lines.size(); ++i) {
        // Both baselines are rounded, each by up to half a pixel, so their distance may differ
        // from the line height by up to one.
        EXPECT_NEAR(block.lines[i].baseline - block.lines[i - 1].baseline, atlas->lineHeight(), 1.0f);
        EXPECT_EQ(block.lines[i].baseline, std::round(block.lines[i].baseline)) << "baselines on whole pixels";
    }
    // Every glyph (no space among them) is drawn once, in reading order.
    std::size_t ink = 0;
    for (char c : text) ink += c != ' ';
    // Wrapping neither loses nor repeats a letter, whichever spaces the lines break at.
    EXPECT_EQ(block.quads.size(), ink);

    const TextBlock broken = layoutText(*atlas, "Supercalifragilistic", {0, 0, 100, 400}, TextAlignment::UpperLeft);
    EXPECT_GT(broken.lines.size(), 1u) << "a word wider than the box is broken";
    for (const TextLine& line : broken.lines) EXPECT_LE(line.width, 100.0f + 1e-3f);

    // Three newlines make four lines. The blank one between "two" and "four" is kept, with no
    // quads, so it still takes up its height.
    const TextBlock forced = layoutText(*atlas, "one\ntwo\n\nfour", {0, 0, 1000, 400}, TextAlignment::UpperLeft);
    EXPECT_EQ(forced.lines.size(), 4u);
    EXPECT_EQ(forced.lines[2].quadCount, 0u);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheBox)
{
    const PixelBox box{100, 50, 400, 200};
    const float lineWidth = layoutText(*atlas, "Gate", box, TextAlignment::UpperLeft).lines[0].width;
    // One line is as tall as ascent plus descent; the line height only counts between baselines.
    const float height = atlas->ascent() + atlas->descent();
    struct Case {
        TextAlignment alignment;
        float left;     ///< expected start of the line
        float top;      ///< expected top of the block
    };
    // The box spans 100 to 500 across and 50 to 250 down, which is where 500 and 250 come from.
    // Centred lines get half the space left over on each side.
    const Case cases[] = {
        {TextAlignment::UpperLeft, 100, 50},
        {TextAlignment::UpperCenter, 100 + (400 - lineWidth) / 2, 50},
        {TextAlignment::UpperRight, 500 - lineWidth, 50},
        {TextAlignment::MiddleLeft, 100, 50 + (200 - height) / 2},
        {TextAlignment::MiddleCenter, 100 + (400 - lineWidth) / 2, 50 + (200 - height) / 2},
        {TextAlignment::MiddleRight, 500 - lineWidth, 50 + (200 - height) / 2},
        {TextAlignment::LowerLeft, 100, 250 - height},
        {TextAlignment::LowerCenter, 100 + (400 - lineWidth) / 2, 250 - height},
        {TextAlignment::LowerRight, 500 - lineWidth, 250 - height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const TextBlock block = layoutText(*atlas, "Gate", box, c.alignment);
        // A quad starts at the pen position plus the glyph's left bearing, so taking the bearing
        // off gives where the line itself starts.
        const float start = block.quads[0].x0 - atlas->glyph(U'G')->left;
        // Half a pixel of tolerance allows for rounding to whole pixels, here and for the
        // baseline.
        EXPECT_NEAR(start, c.left, 0.5f);
        EXPECT_NEAR(block.lines[0].baseline, c.top + atlas->ascent(), 0.5f);
        EXPECT_EQ(start, std::round(start)) << "lines start on whole pixels";
    }
}

TEST_F(TextTest, EmptyAndUnknownCharacters)
{
    const TextBlock empty = layoutText(*atlas, "", {0, 0, 100, 100}, TextAlignment::MiddleCenter);
    EXPECT_TRUE(empty.quads.empty());
    // Even empty text has one line, so a caller can read lines[0].
    EXPECT_EQ(empty.lines.size(), 1u);
    // Three bytes encoding U+4E2D, which the atlas lacks. They count as one character and give one
    // quad, not three.
    const TextBlock unknown = layoutText(*atlas, "\xe4\xb8\xad", {0, 0, 100, 100}, TextAlignment::UpperLeft);
    ASSERT_EQ(unknown.quads.size(), 1u);
    EXPECT_NEAR(unknown.lines[0].width, advance(U'?'), 1e-3f) << "drawn as '?'";
}

TEST(Utf8, DecodesAndReplacesMalformedBytes)
{
    struct Case {
        const char* bytes;
        std::u32string expected;
    };
    // The last three cases are malformed: a byte that can start nothing, a sequence cut off by the
    // end, and one cut off by another character. Each bad byte becomes its own U+FFFD, and
    // decoding picks up again at the next byte, so the 'z' survives. The euro literal is split in
    // two because the hex escape would otherwise take in the '5'.
    const Case cases[] = {
        {"Gate 1", U"Gate 1"},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac" "5", U"\u20ac5"},
        {"\xf0\x9f\x8c\x8a", U"\U0001F30A"},
        {"a\xffz", U"a\uFFFDz"},
        {"\xc3", U"\uFFFD"},
        {"\xe2\x82z", U"\uFFFD\uFFFDz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected);
    }
}

TEST(FontFace, RefusesWhatIsNoFont)
{
    std::string error;
    EXPECT_EQ(FontFace::load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // This source file exists and can be read but is not a font, so it must reach the second error
    // and not the one for a missing file.
    const auto self = std::filesystem::path(WF_TEST_SOURCE_ROOT) / "platform/render/TextTest.cpp";
    EXPECT_EQ(FontFace::load(self, &error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

/// The whole set packed and rasterised by the font library's one-call bake, range by range,
/// into a square of `side` pixels; empty when it does not fit.
struct WholeSetBake {
    std::vector<std::uint8_t> pixels;
    // Place and metrics by character, in the order of the ranges.
    std::vector<std::pair<char32_t, stbtt_packedchar>> glyphs;
};

WholeSetBake bakeWholeSet(const std::vector<unsigned char>& font, float pixelSize, int side)
{
    // Both ends are included, so the first range has 0x7E - 0x20 + 1 = 95 glyphs. The ranges and
    // their order must match the atlas's own, or the packing would differ and the comparison with
    // it.
    const std::vector<std::pair<char32_t, char32_t>> ranges{{0x20, 0x7E}, {0xA0, 0xFF}, {0x2013, 0x203A}, {0x2605, 0x2606}};
    WholeSetBake bake;
    bake.pixels.assign(static_cast<std::size_t>(side * side), 0);
    stbtt_pack_context pack{};
    // A stride of 0 means rows packed tightly, and the 1 keeps a pixel of padding between glyphs.
    stbtt_PackBegin(&pack, bake.pixels.data(), side, side, 0, 1, nullptr);
    stbtt_PackSetOversampling(&pack, 1, 1);
    bool ok = true;
    for (const auto& [first, last] : ranges) {
        std::vector<stbtt_packedchar> packed(last - first + 1);
        // STBTT_POINT_SIZE makes the size count as the em size rather than the height from ascent
        // to descent. Once a range has failed, `ok` keeps the later ones from being packed.
        ok = ok && stbtt_PackFontRange(&pack, font.data(), 0, STBTT_POINT_SIZE(pixelSize), static_cast<int>(first),
                                       static_cast<int>(packed.size()), packed.data());
        for (std::size_t i = 0; i < packed.size(); ++i) bake.glyphs.emplace_back(first + static_cast<char32_t>(i), packed[i]);
    }
    // Frees the packer's working memory, so it runs whether or not the ranges fitted.
    stbtt_PackEnd(&pack);
    return ok ? bake : WholeSetBake{};
}

// Holds an atlas drawn bit by bit against a whole bake at three sizes: first the layout, then
// every glyph drawn, then the glyphs of one text only.
TEST_F(TextTest, GlyphsDrawnOnDemandLandWhereAndAsTheWholeSetBakePutsThem)
{
    std::ifstream in(kFont, std::ios::binary);
    const std::vector<unsigned char> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (float size : {12.0f, 33.0f, 96.0f}) {
        SCOPED_TRACE(size);
        const auto lazy = GlyphAtlas::layOut(*face, size);
        ASSERT_NE(lazy, nullptr);
        const int side = lazy->width();
        const int rows = lazy->height();
        EXPECT_LT(rows, side) << "the packing leaves the lower part of the square blank: it is not made";
        // A power of two has a single bit set, so clearing the lowest one leaves zero: 256 & 255 =
        // 0.
        EXPECT_EQ(rows & (rows - 1), 0) << "texture coordinates of whole rows stay exact";
        const WholeSetBake reference = bakeWholeSet(font, size, side);
        ASSERT_FALSE(reference.glyphs.empty()) << "the whole set fits the atlas's size";
        // Marks where the atlas's rows end in the square bake. What lies before it is the
        // reference; what follows must be blank.
        const auto kept = reference.pixels.begin() + static_cast<std::ptrdiff_t>(rows) * side;
        EXPECT_TRUE(std::all_of(kept, reference.pixels.end(), [](std::uint8_t v) { return v == 0; }))
            << "the rows left out hold nothing of the whole bake";
        const std::vector<std::uint8_t> referenceRows(reference.pixels.begin(), kept);
        // A second atlas, so that `lazy` has drawn nothing yet when its metrics are checked below.
        const auto whole = GlyphAtlas::layOut(*face, size);
        AtlasImage wholeImage(*whole);
        std::u32string everything;
        for (const auto& entry : reference.glyphs) everything += entry.first;
        wholeImage.draw(*whole, everything);
        EXPECT_EQ(wholeImage.pixels, referenceRows) << "every glyph drawn gives the same image";
        for (const auto& [c, p] : reference.glyphs) {
            const Glyph* g = lazy->glyph(c);
            ASSERT_NE(g, nullptr) << static_cast<int>(c);
            EXPECT_LT(g->y1, rows) << "a blank row under each glyph for bilinear reads: " << static_cast<int>(c);
            // The inner parentheses keep the macro from taking the commas in the braces as
            // separate arguments.
            EXPECT_EQ((std::array{g->x0, g->y0, g->x1, g->y1}), (std::array<int, 4>{p.x0, p.y0, p.x1, p.y1})) << static_cast<int>(c);
            // Compared exactly, without a tolerance: text laid out before its glyphs are drawn
            // must not shift afterwards.
            EXPECT_EQ((std::array{g->left, g->top, g->right, g->bottom, g->advance}),
                      (std::array{p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance}))
                << "measured before it is drawn: " << static_cast<int>(c);
        }

        const std::u32string text = U"WAKEFLIP \u00e9\u4e2d"; // the last one is drawn as '?'
        AtlasImage image(*lazy);
        const std::vector<AtlasPatch> boxes = image.draw(*lazy, text);
        // Starts blank and takes in only the boxes of the glyphs asked for, so a stray pixel
        // elsewhere in the image shows up as a difference.
        std::vector<std::uint8_t> expected(image.pixels.size(), 0);
        for (const char32_t c : std::u32string(U"WAKEFLIP \u00e9?")) {
            ASSERT_TRUE(lazy->drawn(c)) << static_cast<int>(c);
            const Glyph& g = *lazy->glyph(c);
            // What bilinear reads of the glyph's edges touch: a pixel around it.
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const AtlasPatch& b) {
                // At the right edge of the atlas there is no pixel beyond the glyph, hence the
                // min. Downwards none is needed, as each glyph was found to end above the last
                // row.
                return b.x <= g.x0 - 1 && b.y <= g.y0 - 1 && b.x + b.width >= std::min(g.x1 + 1, side) &&
                       b.y + b.height >= g.y1 + 1;
            })) << "a patch covers " << static_cast<int>(c);
            for (int y = g.y0; y < g.y1; ++y) {
                for (int x = g.x0; x < g.x1; ++x) {
                    const auto i = static_cast<std::size_t>(y * side + x);
                    expected[i] = referenceRows[i];
                }
            }
        }
        // Eight letters, the space, the accented e and '?' make 11. The space has no ink but still
        // gets a patch.
        EXPECT_EQ(boxes.size(), 11u) << "each new glyph once ('?' for the one it lacks)";
        EXPECT_EQ(image.pixels, expected) << "the asked glyphs as the whole bake has them, and nothing else";
        EXPECT_FALSE(lazy->drawn(U'Z'));
        // F, L, A and W were all drawn as part of the first text, so the callback is not called
        // again.
        EXPECT_TRUE(image.draw(*lazy, U"FLAW").empty()) << "nothing new to upload";
    }
}

} // namespace
} // namespace wf
