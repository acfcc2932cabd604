/*
 * Gathers quads as vertices in memory and draws them in runs, each run sharing one program and one
 * texture. After initialise() has succeeded, a frame calls begin(), then the drawing methods, then
 * end(). These methods pass through queueFor(), which flushes the pending run before the program
 * or texture changes, so quads reach the screen in call order and blend correctly over one
 * another.
 */
#include "platform/render/UiBatch.h"

#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>

namespace wf {

bool UiBatch::initialise(Log& log)
{
    if (!program_.build("ui", shaders::kUiVertex, shaders::kUiFragment, log)) return false;
    if (!rimProgram_.build("ui-rim", shaders::kUiRimVertex, shaders::kUiRimFragment, log)) return false;
    // Floats per attribute, in the order the vertices are written: these add up to the 18 of
    // quad(), those of the next stream to the 17 of rim().
    stream_.create({2, 2, 4, 4, 4, 2});
    rimStream_.create({2, 4, 4, 4, 3});
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    // Quads without a texture sample this texel, so they can use the same program as textured
    // ones.
    white_.create(1, 1, TextureFormat::Rgba8, white.data(), false, false);
    return true;
}

void UiBatch::begin(int framebufferWidth, int framebufferHeight)
{
    viewport_ = {static_cast<float>(std::max(framebufferWidth, 1)), static_cast<float>(std::max(framebufferHeight, 1))};
    vertices_.clear();
    texture_ = 0;
    drawCalls_ = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The plain program comes last and so stays bound, matching rims_ = false below; queueFor()
    // binds a program only when that flag changes.
    for (ShaderProgram* program : {&rimProgram_, &program_}) {
        program->use();
        program->set("uViewport", viewport_);
        program->set("uTexture", 0);
    }
    rims_ = false;
}

void UiBatch::queueFor(bool rims, std::uint32_t texture)
{
    // Must come before the members change, since flush() takes its texture and vertex layout from
    // them and draws with the program still bound.
    if ((rims != rims_ || texture != texture_) && !vertices_.empty()) flush();
    if (rims != rims_) (rims ? rimProgram_ : program_).use();
    rims_ = rims;
    texture_ = texture;
}

// The mode is 0 for rectangles and outlines, 1 for text and 2 for images. Each corner repeats the
// values that hold for the whole quad.
void UiBatch::quad(const PixelBox& box, glm::vec4 uv, glm::vec4 top, glm::vec4 bottom, float radius, float mode,
                   UiFill fill, float border, std::uint32_t texture)
{
    // Written as negations so that a NaN size is dropped too.
    if (!(box.width > 0.0f) || !(box.height > 0.0f)) return;
    queueFor(false, texture ? texture : white_.id());
    const float hw = box.width * 0.5f;
    const float hh = box.height * 0.5f;
    // A corner cannot exceed half the shorter side: a 40 x 10 box gets a radius of 5 at most.
    const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        const glm::vec4 color = c[1] == 0 ? top : bottom;
        const float values[18] = {box.x + c[0] * box.width, box.y + c[1] * box.height,
                                  uv.x + c[0] * (uv.z - uv.x), uv.y + c[1] * (uv.w - uv.y),
                                  color.r, color.g, color.b, color.a,
                                  (c[0] - 0.5f) * box.width, (c[1] - 0.5f) * box.height, r, mode,
                                  static_cast<float>(fill.method), static_cast<float>(fill.origin), fill.amount, border,
                                  hw, hh};
        vertices_.insert(vertices_.end(), std::begin(values), std::end(values));
    }
}

void UiBatch::rect(const PixelBox& box, glm::vec4 top, glm::vec4 bottom, float radius, float border, UiFill fill)
{
    quad(box, {0, 0, 1, 1}, top, bottom, radius, 0.0f, fill, border, 0);
}

void UiBatch::outline(const PixelBox& box, glm::vec4 color, float radius, float thickness)
{
    // The thickness travels negated in the border slot; the floor of 0.5 keeps it below zero even
    // for a thickness of 0.
    quad(box, {0, 0, 1, 1}, color, color, radius, 0.0f, {}, -std::max(thickness, 0.5f), 0);
}

void UiBatch::image(const PixelBox& box, std::uint32_t texture, glm::vec4 color, float radius, UiFill fill,
                    bool flipVertically)
{
    quad(box, flipVertically ? glm::vec4(0, 1, 1, 0) : glm::vec4(0, 0, 1, 1), color, color, radius, 2.0f, fill, 0.0f,
         texture);
}

// Scales about the origin before shifting, so the offset is in final pixels and is not scaled.
void UiBatch::text(const TextBlock& block, std::uint32_t atlasTexture, glm::vec4 color, float scale, glm::vec2 offset)
{
    for (const GlyphQuad& q : block.quads) {
        const PixelBox box{q.x0 * scale + offset.x, q.y0 * scale + offset.y, (q.x1 - q.x0) * scale, (q.y1 - q.y0) * scale};
        quad(box, {q.u0, q.v0, q.u1, q.v1}, color, color, 0.0f, 1.0f, {}, 0.0f, atlasTexture);
    }
}

void UiBatch::rim(const TextBlock& block, std::uint32_t atlasTexture, glm::vec4 color, float width, float scale,
                  glm::vec2 offset)
{
    queueFor(true, atlasTexture);
    for (const GlyphQuad& q : block.quads) {
        // Unshifted: the shader adds the shift and each layer's offset as text() adds them.
        const PixelBox glyph{q.x0 * scale, q.y0 * scale, (q.x1 - q.x0) * scale, (q.y1 - q.y0) * scale};
        if (!(glyph.width > 0.0f) || !(glyph.height > 0.0f)) continue;
        const PixelBox box{glyph.x + offset.x, glyph.y + offset.y, glyph.width, glyph.height};
        // The quad grown to where the farthest layers reach.
        const float left = box.x - width;
        const float right = box.x + box.width + width;
        const float top = box.y - width;
        // Twice the width below, for the drop under the rim: a 10 x 12 glyph at (5, 5) with width
        // 2 covers x 3 to 17 and y 3 to 21.
        const float bottom = box.y + box.height + 2.0f * width;
        for (const glm::vec2 c : {glm::vec2(left, top), glm::vec2(right, top), glm::vec2(right, bottom), glm::vec2(left, bottom)}) {
            const float values[17] = {c.x,     c.y,     glyph.x, glyph.y,  glyph.width, glyph.height,
                                      q.u0,    q.v0,    q.u1,    q.v1,     color.r,     color.g,
                                      color.b, color.a, offset.x, offset.y, width};
            vertices_.insert(vertices_.end(), std::begin(values), std::end(values));
        }
    }
}

void UiBatch::flush()
{
    if (vertices_.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    QuadStream& stream = rims_ ? rimStream_ : stream_;
    // Converts floats to quads of four vertices: 144 floats in the plain layout are 144 / (18 * 4)
    // = 2 quads.
    stream.draw(vertices_.data(), vertices_.size() / (static_cast<std::size_t>(stream.floatsPerVertex()) * 4));
    ++drawCalls_;
    vertices_.clear();
}

// Draws the last run, which no later change of texture or program would flush and the next begin()
// would discard.
void UiBatch::end() { flush(); }

} // namespace wf
