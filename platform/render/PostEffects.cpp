#include "platform/render/PostEffects.h"

#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wf {

float motionBlurKeep(float blurAmount, bool extraBlur)
{
    const float amount = std::isnan(blurAmount) ? 0.0f : std::clamp(blurAmount, 0.0f, 1.0f);
    // Kept per frame at 60 fps: 0.5 leaves a trail of about three frames, 0.75 of about eight.
    const float keep = amount * 0.6f;
    return extraBlur ? std::min(keep + 0.5f * (1.0f - keep), 0.8f) : std::min(keep, 0.6f);
}

float radialBlurReach(float strength)
{
    if (!(strength > 0.0f)) return 0.0f;
    // A hint at the edges: the wake, the spray and the widening view tell the speed, and a
    // stronger smear hides the course the rider is reading.
    return std::min(strength * 0.15f, 0.06f);
}

int smearDivisor(int viewHeight)
{
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(viewHeight) / 360.0)));
}

bool PostEffects::initialise(Log& log)
{
    bool ok = copy_.build("copy", shaders::kScreenVertex, shaders::kCopyFragment, log);
    ok = copyTwice_.build("copy twice", shaders::kScreenVertex, shaders::kCopyTwiceFragment, log) && ok;
    ok = radial_.build("radial blur", shaders::kScreenVertex, shaders::kRadialBlurFragment, log) && ok;
    ok = composite_.build("composite", shaders::kScreenVertex, shaders::kCompositeFragment, log) && ok;
    glGenVertexArrays(1, &emptyVao_);
    return ok;
}

void PostEffects::triangle()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void PostEffects::copy(std::uint32_t texture, glm::vec4 region, glm::vec4 tint)
{
    copy_.use();
    copy_.set("uSource", 0);
    copy_.set("uRegion", region);
    copy_.set("uTint", tint);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    triangle();
}

void PostEffects::copyTwice(std::uint32_t texture, const std::array<glm::vec4, 2>& regions,
                            const std::array<glm::vec4, 2>& tints)
{
    copyTwice_.use();
    copyTwice_.set("uSource", 0);
    copyTwice_.set("uRegion0", regions[0]);
    copyTwice_.set("uRegion1", regions[1]);
    copyTwice_.set("uTint0", tints[0]);
    copyTwice_.set("uTint1", tints[1]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    triangle();
}

void PostEffects::radialBlur(std::uint32_t texture, glm::vec4 region, Vec2 centre, float strength, int samples)
{
    radial_.use();
    radial_.set("uSource", 0);
    radial_.set("uRegion", region);
    radial_.set("uCenter", centre);
    radial_.set("uStrength", strength);
    radial_.set("uSamples", std::clamp(samples, 1, 32));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    triangle();
}

void PostEffects::composite(const CameraComposite& parts)
{
    composite_.use();
    composite_.set("uSharp", 0);
    composite_.set("uSmeared", 1);
    composite_.set("uHistory", 2);
    composite_.set("uCenter", parts.centre);
    composite_.set("uReach", parts.smeared ? parts.reach : 0.0f);
    composite_.set("uPixels", parts.pixels);
    composite_.set("uSmearPixel", parts.smearPixel);
    composite_.set("uKeep", parts.history ? parts.keep : 0.0f);
    // A missing part reads the sharp picture and is weighed at nothing.
    const std::array<std::uint32_t, 3> textures{parts.sharp, parts.smeared ? parts.smeared : parts.sharp,
                                                parts.history ? parts.history : parts.sharp};
    for (std::size_t unit = textures.size(); unit-- > 0;) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    triangle();
}

} // namespace wf
