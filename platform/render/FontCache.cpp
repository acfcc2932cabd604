/*
 * Finds font files by name and keeps them baked at whole pixel sizes. get() resolves the name
 * through face(), lays out an atlas on first use, uploads the glyphs the text needs and stamps the
 * entry with the current frame. endFrame() advances that frame and drops idle entries, so a
 * pointer from get() must not be kept across frames.
 */
#include "platform/render/FontCache.h"

#include "platform/core/Log.h"
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace wf {

FontCache::FontCache(Log& log, std::vector<std::filesystem::path> folders) : log_(log), folders_(std::move(folders)) {}

std::vector<std::filesystem::path> FontCache::systemFolders()
{
    return {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts", "/usr/share/fonts/truetype"};
}

const FontFace* FontCache::face(std::string_view font)
{
    if (auto it = faces_.find(font); it != faces_.end()) return it->second.get();
    // A missing name is remembered, so the folders are searched and the log line written only
    // once.
    if (missing_.contains(font)) return font == kDefaultFont ? nullptr : face(kDefaultFont);
    // Names are plain file names: anything that could leave the folder is not one.
    const bool plain = !font.empty() && font.find('/') == std::string_view::npos && font.find('\\') == std::string_view::npos &&
                       font.find("..") == std::string_view::npos;
    if (plain) {
        // The first folder with a loadable file wins.
        for (const auto& folder : folders_) {
            std::string error;
            if (auto loaded = FontFace::load(folder / (std::string(font) + ".ttf"), &error)) {
                return faces_.emplace(std::string(font), std::move(loaded)).first->second.get();
            }
        }
    }
    missing_.emplace(font);
    if (font == kDefaultFont) {
        log_.writef("Renderer: no font file for \"{}\"; text is not drawn", font);
        return nullptr;
    }
    log_.writef("Renderer: no font file for \"{}\"; using {}", font, kDefaultFont);
    // The recursion ends here, since the default font itself returns nullptr when missing.
    return face(kDefaultFont);
}

const BakedFont* FontCache::get(std::string_view font, float pixelSize, std::string_view text)
{
    // 23.6 becomes 24, so close sizes share an atlas.
    const int pixels = std::clamp(static_cast<int>(std::lround(pixelSize)), kMinPixels, kMaxPixels);
    const FontFace* f = face(font);
    if (!f) return nullptr;
    // The key is the loaded file's name, so missing fonts that fall back share the default's
    // entries.
    const std::string key = f->file().stem().string();
    auto it = baked_.find({key, pixels});
    if (it == baked_.end()) {
        auto baked = std::make_unique<BakedFont>();
        baked->atlas = GlyphAtlas::layOut(*f, static_cast<float>(pixels));
        if (!baked->atlas) return nullptr;
        // Glyphs go up as they are drawn; nothing else is read.
        baked->texture.create(baked->atlas->width(), baked->atlas->height(), TextureFormat::Red8, nullptr, false, false);
        it = baked_.emplace(std::make_pair(key, pixels), std::move(baked)).first;
    }
    BakedFont& baked = *it->second;
    baked.lastUsed = frame_;
    if (!text.empty()) {
        baked.atlas->draw(decodeUtf8(text), [&baked](const AtlasPatch& p) {
            baked.texture.updateBox(p.x, p.y, p.width, p.height, p.pixels);
        });
    }
    return &baked;
}

void FontCache::endFrame()
{
    ++frame_;
    // An entry used this frame has an age of 1 here.
    std::erase_if(baked_, [&](const auto& entry) { return frame_ - entry.second->lastUsed > kIdleFrames; });
}

} // namespace wf
