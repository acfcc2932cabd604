#pragma once

#include "platform/render/GlResources.h"
#include "platform/ui/Vec2.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace wf {

class Log;

/// Full-screen passes: each reads a region of a texture (x, y, width, height in 0..1, origin
/// at the bottom left) and fills the bound framebuffer's current viewport with the result.
class PostEffects {
public:
    bool initialise(Log& log);
    /// Every program it draws with.
    [[nodiscard]] std::vector<const ShaderProgram*> programs() const { return {&copy_, &radial_, &motion_}; }

    /// The region as it is, times `tint` (blending is the caller's).
    void copy(std::uint32_t texture, glm::vec4 region, glm::vec4 tint = glm::vec4(1.0f));
    /// Smears the region outward from `centre` (0..1 of the region): each pixel averages
    /// `samples` reads on the line toward the centre, reaching `strength` of the way. With a
    /// `history` texture, `keep` of it is blended in as motionBlend() would, in the same pass.
    void radialBlur(std::uint32_t texture, glm::vec4 region, Vec2 centre, float strength, int samples,
                    std::uint32_t history = 0, float keep = 0.0f);
    /// The current picture with `amount` (0..1) of the previous one kept.
    void motionBlend(std::uint32_t current, std::uint32_t history, glm::vec4 region, float amount);

private:
    void triangle();

    ShaderProgram copy_;
    ShaderProgram radial_;
    ShaderProgram motion_;
    std::uint32_t emptyVao_ = 0;
};

/// The share of the previous picture a motion blur keeps each frame: 0.6 of its amount (at
/// most 0.6, so a trail fades within a few frames and the course stays readable), and half
/// of what is left on top with the extra-blur switch (at most 0.8).
[[nodiscard]] float motionBlurKeep(float blurAmount, bool extraBlur);
/// How far along its line a radial smear reaches for the shared strength (0 none, capped at
/// 0.25 so the picture stays readable at any speed).
[[nodiscard]] float radialBlurReach(float strength);

} // namespace wf
