#pragma once

#include "platform/render/GlResources.h"
#include "platform/render/GlyphAtlas.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class Log;

/// A font baked at one pixel size and uploaded.
struct BakedFont {
    std::unique_ptr<GlyphAtlas> atlas;
    Texture texture;
    std::uint64_t lastUsed = 0;
};

/// Fonts by the names labels use ("DejaVuSans", "DejaVuSans-Bold": the file name without
/// ".ttf" in one of the font folders), laid out per whole-pixel size on first use so text is
/// crisp at any window size, each glyph rasterised when a drawn text first needs it. A name with no file falls back to "DejaVuSans" (one log line
/// per name); without any readable font, text is not drawn (one log line).
class FontCache {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans";
    /// Sizes are kept within this range of pixels.
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 256;
    /// Atlases unused for this many frames are let go.
    static constexpr std::uint64_t kIdleFrames = 300;

    FontCache(Log& log, std::vector<std::filesystem::path> folders);

    /// Needs the renderer's context; nullptr when no font can be read. The glyphs of `text`
    /// (UTF-8) are rasterised and uploaded first when they are not yet: give the text to be
    /// drawn; measuring needs none.
    const BakedFont* get(std::string_view font, float pixelSize, std::string_view text = {});
    /// Ages the atlases; call once per frame.
    void endFrame();

    /// The folders Debian installs the DejaVu fonts in.
    [[nodiscard]] static std::vector<std::filesystem::path> systemFolders();

private:
    const FontFace* face(std::string_view font);

    Log& log_;
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::unique_ptr<FontFace>, std::less<>> faces_;
    std::set<std::string, std::less<>> missing_;
    std::map<std::pair<std::string, int>, std::unique_ptr<BakedFont>> baked_;
    std::uint64_t frame_ = 0;
};

} // namespace wf
