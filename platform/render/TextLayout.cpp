/*
 * Turns UTF-8 text into positioned glyph quads in three passes. The bytes are first decoded to
 * code points, then each paragraph is cut into spans of indices into that decoded string, and
 * finally the spans are measured, aligned and walked with a pen that emits the quads. Wrapping,
 * alignment and drawing add up the same advances and kerning, so a line takes the width it was
 * measured at.
 */
#include "platform/render/TextLayout.h"

#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace wf {

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence, such as a stray continuation byte.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text fails here, before any read past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: E2 82 AC has extra 2, so 0x0F leaves 2, and the
        // loop makes 0x82 and then 0x20AC.
        char32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Measuring and drawing share this substitution, so a missing character takes the width of the
// glyph drawn for it.
const Glyph& glyphOf(const GlyphAtlas& atlas, char32_t c)
{
    const Glyph* g = atlas.glyph(c);
    return g ? *g : atlas.fallback();
}

/// Width of text[from, to) as one run, kerning included.
float runWidth(const GlyphAtlas& atlas, const std::u32string& text, std::size_t from, std::size_t to)
{
    float w = 0.0f;
    for (std::size_t i = from; i < to; ++i) {
        w += glyphOf(atlas, text[i]).advance;
        if (i + 1 < to) w += atlas.kerning(text[i], text[i + 1]);
    }
    return w;
}

struct LineSpan {
    std::size_t from = 0;
    std::size_t to = 0; ///< one past the last character, trailing spaces excluded
};

/// Greedy wrapping of one paragraph [from, to).
void wrapParagraph(const GlyphAtlas& atlas, const std::u32string& text, std::size_t from, std::size_t to,
                   float maxWidth, std::vector<LineSpan>& lines)
{
    // An empty paragraph still yields a span, which keeps blank lines in the height.
    if (from == to) {
        lines.push_back({from, to});
        return;
    }
    std::size_t lineStart = from;
    while (lineStart < to) {
        // The longest run from lineStart that fits, ending before a space where possible.
        std::size_t end = lineStart;
        std::size_t lastBreak = lineStart;
        while (end < to) {
            // The second condition lets a line take its first character even when that is too
            // wide; otherwise lineStart would not advance and the outer loop would not end.
            if (runWidth(atlas, text, lineStart, end + 1) > maxWidth && end > lineStart) break;
            ++end;
            if (end < to && text[end] == U' ') lastBreak = end;
        }
        std::size_t lineEnd = end;
        // Stopped inside a word, the line falls back to the last space. If "ab cd" has room for
        // four characters, end is 4 and lastBreak 2, so the line is "ab" and the next starts at 3.
        if (end < to && lastBreak > lineStart && text[end] != U' ') lineEnd = lastBreak;
        std::size_t trimmed = lineEnd;
        while (trimmed > lineStart && text[trimmed - 1] == U' ') --trimmed;
        lines.push_back({lineStart, trimmed});
        lineStart = lineEnd;
        while (lineStart < to && text[lineStart] == U' ') ++lineStart;
    }
}

} // namespace

TextBlock layoutText(const GlyphAtlas& atlas, std::string_view utf8, const PixelBox& box, TextAlignment alignment)
{
    TextBlock block;
    const std::u32string text = decodeUtf8(utf8);
    const float maxWidth = box.width > 0.0f ? box.width : 0.0f;

    std::vector<LineSpan> spans;
    std::size_t paragraph = 0;
    // Running one past the last character closes the final paragraph, so empty text gives one
    // empty line and spans is not empty below.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            wrapParagraph(atlas, text, paragraph, i, maxWidth, spans);
            paragraph = i + 1;
        }
    }

    const auto index = static_cast<int>(alignment);
    // Relies on the enumeration going row by row: 5 is column 2, row 1, the middle right.
    const int column = index % 3; // 0 left, 1 centre, 2 right
    const int row = index / 3;    // 0 upper, 1 middle, 2 lower
    const float lineCount = static_cast<float>(spans.size());
    block.height = atlas.ascent() + atlas.descent() + (lineCount - 1.0f) * atlas.lineHeight();
    float top = box.y;
    if (row == 1) top = box.y + 0.5f * (box.height - block.height);
    if (row == 2) top = box.y + box.height - block.height;

    const float invW = 1.0f / static_cast<float>(atlas.width());
    const float invH = 1.0f / static_cast<float>(atlas.height());
    for (std::size_t l = 0; l < spans.size(); ++l) {
        const LineSpan& span = spans[l];
        TextLine line;
        line.width = runWidth(atlas, text, span.from, span.to);
        // Rounding each baseline from the unrounded top keeps a fractional line height from
        // accumulating error down the block.
        line.baseline = std::round(top + atlas.ascent() + static_cast<float>(l) * atlas.lineHeight());
        line.firstQuad = block.quads.size();
        float pen = box.x;
        if (column == 1) pen = box.x + 0.5f * (box.width - line.width);
        if (column == 2) pen = box.x + box.width - line.width;
        pen = std::round(pen);
        for (std::size_t i = span.from; i < span.to; ++i) {
            const Glyph& g = glyphOf(atlas, text[i]);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q;
                q.x0 = pen + g.left;
                q.x1 = pen + g.right;
                q.y0 = line.baseline + g.top;
                q.y1 = line.baseline + g.bottom;
                q.u0 = static_cast<float>(g.x0) * invW;
                q.u1 = static_cast<float>(g.x1) * invW;
                q.v0 = static_cast<float>(g.y0) * invH;
                q.v1 = static_cast<float>(g.y1) * invH;
                block.quads.push_back(q);
            }
            pen += g.advance;
            if (i + 1 < span.to) pen += atlas.kerning(text[i], text[i + 1]);
        }
        line.quadCount = block.quads.size() - line.firstQuad;
        block.width = std::max(block.width, line.width);
        block.lines.push_back(line);
    }
    return block;
}

} // namespace wf
