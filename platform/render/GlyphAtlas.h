#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

/// One glyph as draw() rasterised it: a box of the atlas's image (row 0 at the top) and its
/// pixels, row after row. The box reaches one pixel past the glyph on every side, as far as
/// the image goes: what bilinear reads of its edges touch, blank beyond the glyph.
struct AtlasPatch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr; ///< width * height; valid during the call it is given to
};

/// The printable Latin-1 characters and common punctuation of one font at one size, placed
/// in a single-channel coverage image for the text drawn at that size: a power of two wide,
/// and as many rows (a power of two) as the packing uses. Every glyph
/// has its place and measures from the start; its pixels are rasterised when a text first
/// needs it (draw()), since a size rarely shows more than a few of its characters. The image
/// itself is the renderer's texture: the atlas hands each glyph's pixels over and keeps
/// none. No graphics context needed.
class GlyphAtlas {
public:
    /// Places and measures every glyph, rasterising none. `pixelSize` is the em size in
    /// pixels (a label's font size times the canvas scale), at least 1. Returns nullptr if the
    /// glyphs do not fit the largest atlas (4096 square).
    static std::unique_ptr<GlyphAtlas> layOut(const FontFace& face, float pixelSize);

    using PatchSink = std::function<void(const AtlasPatch&)>;
    /// Rasterises the glyphs of `text` not drawn yet ('?' for those the atlas lacks), handing
    /// each to `put` to be written into the image.
    void draw(std::u32string_view text, const PatchSink& put);
    /// Its pixels have been handed over.
    [[nodiscard]] bool drawn(char32_t codepoint) const;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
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
    /// Rasterises glyph `index` and hands it to `put`, unless it was drawn already.
    void rasterise(std::size_t index, const PatchSink& put);

    const FontFace* face_ = nullptr;
    float scale_ = 1.0f; ///< font units to pixels
    int width_ = 0;
    int height_ = 0;
    float pixelSize_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;
    std::vector<std::uint8_t> patch_; ///< the glyph being handed over
    std::vector<char32_t> codepoints_; ///< sorted
    std::vector<Glyph> glyphs_;        ///< parallel to codepoints_
    /// Parallel to codepoints_: the glyph whose pixels it shows (a character the font lacks
    /// shows its range's first missing one), and whether they are drawn.
    std::vector<std::size_t> source_;
    std::vector<bool> drawn_;
    std::size_t fallback_ = 0;
};

} // namespace wf
