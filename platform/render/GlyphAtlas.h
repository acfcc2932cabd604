#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

/// A TrueType font read from a file, shared by the atlases baked from it.
class FontFace {
public:
    /// Reads and checks the file; nullptr (with `error` set) when it is missing or no font.
    static std::unique_ptr<FontFace> load(const std::filesystem::path& file, std::string* error = nullptr);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    friend class GlyphAtlas;
    struct Info;
    FontFace();

    std::filesystem::path file_;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Info> info_;
};

/// Where one glyph sits in its atlas and how it stands on the pen, in pixels of the atlas's
/// size. Offsets are from the pen position on the baseline, y growing downward.
struct Glyph {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< atlas rectangle
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f; ///< quad relative to the pen
    float advance = 0.0f;
};

/// Rows [first, first + count) of an atlas's image.
struct AtlasRows {
    int first = 0;
    int count = 0;
};

/// The printable Latin-1 characters and common punctuation of one font at one size, in a
/// single-channel coverage image (row 0 at the top) for the text drawn at that size. Every
/// glyph has its place and measures from the start; its pixels are rasterised when a text
/// first needs it (draw()), since a size rarely shows more than a few of its characters.
/// No graphics context needed: the renderer uploads pixels() as a texture.
class GlyphAtlas {
public:
    /// Places and measures every glyph, rasterising none. `pixelSize` is the em size in
    /// pixels (a label's font size times the canvas scale), at least 1. Returns nullptr if the
    /// glyphs do not fit the largest atlas (4096 square).
    static std::unique_ptr<GlyphAtlas> layOut(const FontFace& face, float pixelSize);
    /// layOut() with every glyph rasterised.
    static std::unique_ptr<GlyphAtlas> bake(const FontFace& face, float pixelSize);

    /// Rasterises the glyphs of `text` not drawn yet ('?' for those the atlas lacks). The
    /// rows of pixels() that changed, their padding included; none when nothing was new.
    AtlasRows draw(std::u32string_view text);
    /// Its pixels are in the image.
    [[nodiscard]] bool drawn(char32_t codepoint) const;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] float pixelSize() const { return pixelSize_; }

    /// The glyph of a character, or nullptr when the atlas lacks it.
    [[nodiscard]] const Glyph* glyph(char32_t codepoint) const;
    /// The glyph drawn in place of a missing one ('?').
    [[nodiscard]] const Glyph& fallback() const;
    /// Extra advance between a pair, pixels (usually negative or 0).
    [[nodiscard]] float kerning(char32_t left, char32_t right) const;

    /// Font metrics at this size, pixels: ascent above the baseline, descent below it
    /// (positive), and the distance between the baselines of two lines.
    [[nodiscard]] float ascent() const { return ascent_; }
    [[nodiscard]] float descent() const { return descent_; }
    [[nodiscard]] float lineHeight() const { return lineHeight_; }

private:
    GlyphAtlas() = default;
    /// Rasterises glyph `index` into its place; false when it was already there.
    bool rasterise(std::size_t index, AtlasRows& rows);

    const FontFace* face_ = nullptr;
    float scale_ = 1.0f; ///< font units to pixels
    int width_ = 0;
    int height_ = 0;
    float pixelSize_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;
    std::vector<std::uint8_t> pixels_;
    std::vector<char32_t> codepoints_; ///< sorted
    std::vector<Glyph> glyphs_;        ///< parallel to codepoints_
    /// Parallel to codepoints_: the glyph whose pixels it shows (a character the font lacks
    /// shows its range's first missing one), and whether they are drawn.
    std::vector<std::size_t> source_;
    std::vector<bool> drawn_;
    std::size_t fallback_ = 0;
};

} // namespace wf
