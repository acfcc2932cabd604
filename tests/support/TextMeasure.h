#pragma once

// Text widths as the renderer draws them, for layout tests. Needs an OpenGL context current
// (the font atlases are textures); tests skip where none can be made.

#include "platform/render/FontCache.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/TextLabel.h"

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

} // namespace wf::test
