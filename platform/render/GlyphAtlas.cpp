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

std::unique_ptr<GlyphAtlas> GlyphAtlas::bake(const FontFace& face, float pixelSize)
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

    std::vector<stbtt_packedchar> packed(count);
    for (; side <= 4096; side *= 2) {
        atlas->pixels_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas->pixels_.data(), side, side, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetOversampling(&pack, 1, 1);
        bool ok = true;
        std::size_t at = 0;
        for (const Range& r : kRanges) {
            const int n = static_cast<int>(r.last - r.first + 1);
            ok = ok && stbtt_PackFontRange(&pack, face.bytes_.data(), 0, STBTT_POINT_SIZE(atlas->pixelSize_),
                                           static_cast<int>(r.first), n, packed.data() + at);
            at += static_cast<std::size_t>(n);
        }
        stbtt_PackEnd(&pack);
        if (ok) break;
    }
    if (side > 4096) return nullptr;
    atlas->width_ = side;
    atlas->height_ = side;

    std::size_t at = 0;
    for (const Range& r : kRanges) {
        for (char32_t c = r.first; c <= r.last; ++c, ++at) {
            const stbtt_packedchar& p = packed[at];
            Glyph g;
            g.x0 = p.x0;
            g.y0 = p.y0;
            g.x1 = p.x1;
            g.y1 = p.y1;
            g.left = p.xoff;
            g.top = p.yoff;
            g.right = p.xoff2;
            g.bottom = p.yoff2;
            g.advance = p.xadvance;
            atlas->codepoints_.push_back(c);
            atlas->glyphs_.push_back(g);
            if (c == U'?') atlas->fallback_ = atlas->glyphs_.size() - 1;
        }
    }
    return atlas;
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
