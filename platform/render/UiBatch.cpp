#include "platform/render/UiBatch.h"

#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>

namespace wf {

bool UiBatch::initialise(Log& log)
{
    if (!program_.build("ui", shaders::kUiVertex, shaders::kUiFragment, log)) return false;
    stream_.create({2, 2, 4, 4, 4, 2});
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uViewport", viewport_);
    program_.set("uTexture", 0);
}

void UiBatch::quad(const PixelBox& box, glm::vec4 uv, glm::vec4 top, glm::vec4 bottom, float radius, float mode,
                   UiFill fill, float border, std::uint32_t texture)
{
    if (!(box.width > 0.0f) || !(box.height > 0.0f)) return;
    const std::uint32_t wanted = texture ? texture : white_.id();
    if (wanted != texture_ && !vertices_.empty()) flush();
    texture_ = wanted;
    const float hw = box.width * 0.5f;
    const float hh = box.height * 0.5f;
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
    quad(box, {0, 0, 1, 1}, color, color, radius, 0.0f, {}, -std::max(thickness, 0.5f), 0);
}

void UiBatch::image(const PixelBox& box, std::uint32_t texture, glm::vec4 color, float radius, UiFill fill,
                    bool flipVertically)
{
    quad(box, flipVertically ? glm::vec4(0, 1, 1, 0) : glm::vec4(0, 0, 1, 1), color, color, radius, 2.0f, fill, 0.0f,
         texture);
}

void UiBatch::text(const TextBlock& block, std::uint32_t atlasTexture, glm::vec4 color, float scale, glm::vec2 offset)
{
    for (const GlyphQuad& q : block.quads) {
        const PixelBox box{q.x0 * scale + offset.x, q.y0 * scale + offset.y, (q.x1 - q.x0) * scale, (q.y1 - q.y0) * scale};
        quad(box, {q.u0, q.v0, q.u1, q.v1}, color, color, 0.0f, 1.0f, {}, 0.0f, atlasTexture);
    }
}

void UiBatch::flush()
{
    if (vertices_.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    stream_.draw(vertices_.data(), vertices_.size() / (18 * 4));
    ++drawCalls_;
    vertices_.clear();
}

void UiBatch::end() { flush(); }

} // namespace wf
