#pragma once

#include "platform/render/GlResources.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/ImageWidget.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace wf {

class Log;

/// How much of an element shows (ImageWidget's fill).
struct UiFill {
    FillMethod method = FillMethod::None;
    int origin = 0;
    float amount = 1.0f;
};

/// 2D drawing in framebuffer pixels (origin top left, y down) for the interface, ads and
/// joysticks: rounded rectangles with smooth edges, outlines and gradients, textured images
/// and glyph runs, each clipped by a fill. Drawn in the order given, blended over what is
/// there; consecutive quads with the same texture go in one draw call.
class UiBatch {
public:
    bool initialise(Log& log);
    /// Every program it draws with.
    [[nodiscard]] std::vector<const ShaderProgram*> programs() const { return {&program_, &rimProgram_}; }

    /// Starts a pass over a framebuffer of this size (binds nothing else).
    void begin(int framebufferWidth, int framebufferHeight);
    /// A rectangle shaded from `top` to `bottom` colour; `radius` rounds its corners and
    /// `border` (pixels) darkens a rim inside its edge.
    void rect(const PixelBox& box, glm::vec4 top, glm::vec4 bottom, float radius = 0.0f, float border = 0.0f,
              UiFill fill = {});
    void rect(const PixelBox& box, glm::vec4 color, float radius = 0.0f) { rect(box, color, color, radius); }
    /// Only a rim of `thickness` pixels inside the rounded edge.
    void outline(const PixelBox& box, glm::vec4 color, float radius, float thickness);
    /// A picture from an RGBA texture (rows from the top), tinted and clipped like rect().
    void image(const PixelBox& box, std::uint32_t texture, glm::vec4 color, float radius = 0.0f, UiFill fill = {},
               bool flipVertically = false);
    /// Laid-out glyphs from the atlas texture they were laid out with, moved by `offset` and
    /// scaled by `scale` about the origin of pixel space first (tweens).
    void text(const TextBlock& block, std::uint32_t atlasTexture, glm::vec4 color, float scale = 1.0f,
              glm::vec2 offset = glm::vec2(0.0f));
    /// The dark rim around laid-out glyphs and the drop below them, `width` pixels (not
    /// scaled), in one pass: as the glyphs drawn in `color` at the drop (width, 2 width) and at
    /// the eight points of a ring of that radius would leave it.
    void rim(const TextBlock& block, std::uint32_t atlasTexture, glm::vec4 color, float width, float scale = 1.0f,
             glm::vec2 offset = glm::vec2(0.0f));
    /// Draws what is queued.
    void end();

    [[nodiscard]] int drawCalls() const { return drawCalls_; }

private:
    void quad(const PixelBox& box, glm::vec4 uv, glm::vec4 top, glm::vec4 bottom, float radius, float mode, UiFill fill,
              float border, std::uint32_t texture);
    /// Flushes first when the queued quads are of another program or texture.
    void queueFor(bool rims, std::uint32_t texture);
    void flush();

    ShaderProgram program_;
    QuadStream stream_;
    ShaderProgram rimProgram_;
    QuadStream rimStream_;
    bool rims_ = false; ///< the queued quads are rim quads
    Texture white_;
    std::vector<float> vertices_;
    std::uint32_t texture_ = 0;
    glm::vec2 viewport_{1.0f};
    int drawCalls_ = 0;
};

} // namespace wf
