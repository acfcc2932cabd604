#include "platform/render/GlyphAtlas.h"

// The one place stb_truetype's code is compiled; kept private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

namespace wf {

struct FontFace::Info {
    stbtt_fontinfo font{};
};

FontFace::FontFace() : info_(std::make_unique<Info>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::filesystem::path& file, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->file_ = file;
    face->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* data = face->bytes_.data();
    const int offset = face->bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, data, offset)) {
        if (error) *error = file.string() + " is not a TrueType font";
        return nullptr;
    }
    return face;
}

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Printable ASCII, Latin-1, the typographic quotes, dashes, bullet, ellipsis and angle quotes,
// and the two stars the rating prompt draws.
constexpr std::array<Range, 4> kRanges{{{0x20, 0x7E}, {0xA0, 0xFF}, {0x2013, 0x203A}, {0x2605, 0x2606}}};

int nextPowerOfTwo(int v)
{
    int p = 64;
    while (p < v) p *= 2;
    return p;
}

} // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::layOut(const FontFace& face, float pixelSize)
{
    const stbtt_fontinfo& font = face.info_->font;
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->face_ = &face;
    atlas->pixelSize_ = std::max(pixelSize, 1.0f);
    atlas->scale_ = stbtt_ScaleForMappingEmToPixels(&font, atlas->pixelSize_);

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    atlas->ascent_ = static_cast<float>(ascent) * atlas->scale_;
    atlas->descent_ = static_cast<float>(-descent) * atlas->scale_;
    atlas->lineHeight_ = static_cast<float>(ascent - descent + lineGap) * atlas->scale_;

    std::size_t count = 0;
    for (const Range& r : kRanges) count += r.last - r.first + 1;
    const float cell = atlas->lineHeight_ + 2.0f;
    int side = nextPowerOfTwo(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)) * cell)));

    // The library's own packing, range after range as its one-call packing of a range does
    // (a glyph the font lacks gets one place per range), so every glyph lands where a
    // whole-set bake puts it.
    std::vector<stbrp_rect> rects(count);
    for (; side <= 4096; side *= 2) {
        stbtt_pack_context pack{};
        if (!stbtt_PackBegin(&pack, nullptr, side, side, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetOversampling(&pack, 1, 1);
        std::size_t at = 0;
        for (const Range& r : kRanges) {
            stbtt_pack_range range{};
            range.font_size = STBTT_POINT_SIZE(atlas->pixelSize_);
            range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            range.num_chars = static_cast<int>(r.last - r.first + 1);
            const int n = stbtt_PackFontRangesGatherRects(&pack, &font, &range, 1, rects.data() + at);
            stbtt_PackFontRangesPackRects(&pack, rects.data() + at, n);
            at += static_cast<std::size_t>(n);
        }
        stbtt_PackEnd(&pack);
        if (std::all_of(rects.begin(), rects.end(), [](const stbrp_rect& r) { return r.was_packed != 0; })) break;
    }
    if (side > 4096) return nullptr;
    // The packing fills the square from the top, often less than half of it: the image ends
    // a power of two past the last glyph's row and the blank row below it, so a glyph's
    // texture coordinates stay exact and the rows below are never made.
    int bottom = 0;
    for (const stbrp_rect& r : rects) {
        if (r.w != 0 && r.h != 0) bottom = std::max(bottom, r.y + r.h);
    }
    atlas->width_ = side;
    atlas->height_ = std::min(side, nextPowerOfTwo(bottom + 1));

    // Each glyph measured as the library measures it when it rasterises (one pixel of
    // padding on the left and top, no oversampling).
    constexpr int kPad = 1;
    std::size_t at = 0;
    for (const Range& r : kRanges) {
        std::size_t missing = count; // this range's first character the font lacks
        for (char32_t c = r.first; c <= r.last; ++c, ++at) {
            const stbrp_rect& rect = rects[at];
            Glyph g;
            std::size_t source = at;
            if (rect.w != 0 && rect.h != 0) {
                const int glyph = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
                int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphHMetrics(&font, glyph, &advance, &lsb);
                stbtt_GetGlyphBitmapBox(&font, glyph, atlas->scale_, atlas->scale_, &x0, &y0, &x1, &y1);
                const int w = rect.w - kPad;
                const int h = rect.h - kPad;
                g.x0 = rect.x + kPad;
                g.y0 = rect.y + kPad;
                g.x1 = g.x0 + w;
                g.y1 = g.y0 + h;
                g.left = static_cast<float>(x0);
                g.top = static_cast<float>(y0);
                g.right = static_cast<float>(x0 + w);
                g.bottom = static_cast<float>(y0 + h);
                g.advance = atlas->scale_ * static_cast<float>(advance);
                if (glyph == 0 && missing == count) missing = at;
            } else if (missing != count) {
                g = atlas->glyphs_[missing];
                source = missing;
            } else {
                return nullptr;
            }
            atlas->codepoints_.push_back(c);
            atlas->glyphs_.push_back(g);
            atlas->source_.push_back(source);
            if (c == U'?') atlas->fallback_ = atlas->glyphs_.size() - 1;
        }
    }
    atlas->drawn_.assign(atlas->glyphs_.size(), false);
    return atlas;
}

void GlyphAtlas::rasterise(std::size_t index, const PatchSink& put)
{
    const std::size_t k = source_[index];
    if (drawn_[k]) return;
    drawn_[k] = true;
    const Glyph& g = glyphs_[k];
    // The library's rectangle starts at the padding pixel left of and above the glyph.
    AtlasPatch patch;
    patch.x = g.x0 - 1;
    patch.y = g.y0 - 1;
    patch.width = std::min(g.x1 + 1, width_) - patch.x;
    patch.height = std::min(g.y1 + 1, height_) - patch.y;
    patch_.assign(static_cast<std::size_t>(patch.width) * static_cast<std::size_t>(patch.height), 0);
    stbtt_pack_context pack{};
    // No pixels handed over: the library would clear them.
    if (!stbtt_PackBegin(&pack, nullptr, patch.width, patch.height, 0, 1, nullptr)) return;
    pack.pixels = patch_.data();
    stbtt_PackSetOversampling(&pack, 1, 1);
    stbrp_rect rect{};
    rect.w = g.x1 - g.x0 + 1;
    rect.h = g.y1 - g.y0 + 1;
    rect.was_packed = 1;
    stbtt_packedchar placed{};
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(pixelSize_);
    range.first_unicode_codepoint_in_range = static_cast<int>(codepoints_[k]);
    range.num_chars = 1;
    range.chardata_for_range = &placed;
    range.h_oversample = 1;
    range.v_oversample = 1;
    stbtt_PackFontRangesRenderIntoRects(&pack, &face_->info_->font, &range, 1, &rect);
    stbtt_PackEnd(&pack);
    patch.pixels = patch_.data();
    put(patch);
}

void GlyphAtlas::draw(std::u32string_view text, const PatchSink& put)
{
    for (const char32_t c : text) {
        const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), c);
        const bool has = it != codepoints_.end() && *it == c;
        rasterise(has ? static_cast<std::size_t>(it - codepoints_.begin()) : fallback_, put);
    }
}

bool GlyphAtlas::drawn(char32_t codepoint) const
{
    const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    return it != codepoints_.end() && *it == codepoint && drawn_[source_[static_cast<std::size_t>(it - codepoints_.begin())]];
}

const Glyph* GlyphAtlas::glyph(char32_t codepoint) const
{
    const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    if (it == codepoints_.end() || *it != codepoint) return nullptr;
    return &glyphs_[static_cast<std::size_t>(it - codepoints_.begin())];
}

const Glyph& GlyphAtlas::fallback() const { return glyphs_[fallback_]; }

float GlyphAtlas::kerning(char32_t left, char32_t right) const
{
    if (!face_) return 0.0f;
    const int k = stbtt_GetCodepointKernAdvance(&face_->info_->font, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * scale_;
}

} // namespace wf
