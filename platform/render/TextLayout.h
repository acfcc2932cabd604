#pragma once

#include "platform/ui/TextLabel.h"

#include <string>
#include <string_view>
#include <vector>

namespace wf {

class GlyphAtlas;

/// A rectangle in pixels with its origin at the top left, y growing downward (window space).
struct PixelBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// One glyph to draw: where (pixels, y down) and which part of the atlas (0..1, v down).
struct GlyphQuad {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

struct TextLine {
    std::size_t firstQuad = 0;
    std::size_t quadCount = 0;
    float width = 0.0f;    ///< pixels from the line's start to the end of its last advance
    float baseline = 0.0f; ///< pixels, y down
};

/// Laid-out text: the quads in reading order and its lines.
struct TextBlock {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    float width = 0.0f;  ///< of the widest line
    float height = 0.0f; ///< from the first line's ascent to the last line's descent
};

/// UTF-8 to code points; each malformed byte becomes U+FFFD.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);

/// Lays text out in `box` with the atlas's font and size: breaks lines at '\n' and wraps at
/// spaces to the box's width (a word wider than the box is broken between characters),
/// aligns the lines and the block as `alignment` asks, and snaps each line's start and
/// baseline to whole pixels so glyphs baked at this size land crisp. Characters the atlas
/// lacks are drawn as '?'; spaces advance without a quad. Text taller than the box overflows
/// it from the aligned edge.
[[nodiscard]] TextBlock layoutText(const GlyphAtlas& atlas, std::string_view utf8, const PixelBox& box,
                                   TextAlignment alignment);

} // namespace wf
