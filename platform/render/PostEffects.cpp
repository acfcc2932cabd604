#include "platform/render/PostEffects.h"

#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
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

bool PostEffects::initialise(Log& log)
{
    bool ok = copy_.build("copy", shaders::kScreenVertex, shaders::kCopyFragment, log);
    ok = radial_.build("radial blur", shaders::kScreenVertex, shaders::kRadialBlurFragment, log) && ok;
    ok = motion_.build("motion blur", shaders::kScreenVertex, shaders::kMotionBlendFragment, log) && ok;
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

void PostEffects::radialBlur(std::uint32_t texture, glm::vec4 region, Vec2 centre, float strength, int samples,
                             std::uint32_t history, float keep)
{
    radial_.use();
    radial_.set("uSource", 0);
    radial_.set("uHistory", 1);
    radial_.set("uRegion", region);
    radial_.set("uCenter", centre);
    radial_.set("uStrength", strength);
    radial_.set("uSamples", std::clamp(samples, 1, 32));
    radial_.set("uKeep", history ? keep : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, history ? history : texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    triangle();
}

void PostEffects::motionBlend(std::uint32_t current, std::uint32_t history, glm::vec4 region, float amount)
{
    motion_.use();
    motion_.set("uCurrent", 0);
    motion_.set("uHistory", 1);
    motion_.set("uRegion", region);
    motion_.set("uAmount", amount);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, history);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, current);
    triangle();
}

} // namespace wf
