#pragma once

// Text widths as the renderer draws them, for layout tests. Needs an OpenGL context current
// (the font atlases are textures); tests skip where none can be made.

#include "platform/render/FontCache.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UILayout.h"

#include <algorithm>

#include <optional>
#include <string_view>

namespace wf::test {

/// Window pixels `text` takes on one line in `label`'s font at the size the renderer bakes it
/// for a canvas scale of `scale`; nothing when the font cannot be read.
inline std::optional<float> lineWidth(FontCache& fonts, const TextLabel& label, float scale, std::string_view text)
{
    const BakedFont* font = fonts.get(label.font(), static_cast<float>(label.fontSize()) * scale);
    if (!font) return std::nullopt;
    return layoutText(*font->atlas, text, PixelBox{0, 0, 1e6f, 1e6f}, TextAlignment::UpperLeft).width;
}

/// The window pixels (y down) the label's text covers where `p` (its placement) shows it; an
/// empty box for no text, nothing when the font cannot be read.
inline std::optional<PixelBox> inkBox(FontCache& fonts, const TextLabel& label, const UIPlacement& p)
{
    const float scale = p.canvas->scaleFactor();
    const BakedFont* font = fonts.get(label.font(), static_cast<float>(label.fontSize()) * scale);
    if (!font) return std::nullopt;
    const Rect r = label.textRect(p.layoutRect);
    const PixelBox box{r.x * scale, p.canvas->windowSize().y - (r.y + r.height) * scale, r.width * scale,
                       r.height * scale};
    const TextBlock block = layoutText(*font->atlas, label.text(), box, label.alignment());
    if (block.quads.empty()) return PixelBox{};
    float x0 = block.quads[0].x0, y0 = block.quads[0].y0, x1 = block.quads[0].x1, y1 = block.quads[0].y1;
    for (const GlyphQuad& q : block.quads) {
        x0 = std::min(x0, q.x0), y0 = std::min(y0, q.y0), x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
    }
    return PixelBox{x0, y0, x1 - x0, y1 - y0};
}

} // namespace wf::test
