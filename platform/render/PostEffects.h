#pragma once

#include "platform/render/GlResources.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/ui/Vec2.h"

#include <glm/vec4.hpp>
#include <glm/ext/vector_int4.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace wf {

class Log;

/// The parts of an image where anything shows, in tiles: texel rectangles x0, y0, x1, y1 (end
/// not included, rows from the top as stored) of an image this size.
struct ImageTiles {
    int width = 0;
    int height = 0;
    std::vector<glm::ivec4> tiles;
};

/// The `tile` x `tile` texel tiles of the image with a texel of any cover within `margin`
/// texels of them (the image repeats): what linear filtering can read into a tile.
[[nodiscard]] ImageTiles coveredTiles(const Image& image, int tile, int margin);

/// What a camera's effects put together: its sharp picture and the history are textures of
/// the output's size, read at the output's own pixels.
struct CameraComposite {
    std::uint32_t sharp = 0;
    /// The radial smear of the camera's viewport (any size, covering the viewport whole), or 0.
    std::uint32_t smeared = 0;
    Vec2 centre{0.5f, 0.5f};  ///< of the smear, 0..1 of the viewport
    float reach = 0.0f;       ///< the smear's strength, as radialBlur() was given
    float smearPixel = 2.0f;  ///< how many of the output's pixels one of the smear's spans
    Vec2 pixels{1.0f, 1.0f};  ///< the viewport's size in pixels
    /// The previous picture, or 0; `keep` of it is blended in.
    std::uint32_t history = 0;
    float keep = 0.0f;
};

/// Full-screen passes: each fills the bound framebuffer's current viewport. Regions are x, y,
/// width, height in 0..1 of a texture, origin at the bottom left.
class PostEffects {
public:
    bool initialise(Log& log);
    /// Every program it draws with.
    [[nodiscard]] std::vector<const ShaderProgram*> programs() const { return {&copy_, &copyTiles_, &copyTwice_, &radial_, &composite_}; }

    /// The region as it is, times `tint` (blending is the caller's).
    void copy(std::uint32_t texture, glm::vec4 region, glm::vec4 tint = glm::vec4(1.0f));
    /// Two regions of the texture, each times its tint, laid over the picture as two copy()
    /// passes blended with (source alpha, one minus source alpha) in turn would be, in one
    /// pass. Sets its own blending (colour only; the picture's alpha is kept).
    void copyTwice(std::uint32_t texture, const std::array<glm::vec4, 2>& regions, const std::array<glm::vec4, 2>& tints);
    /// copy() drawn over the covered tiles alone: the same picture where the rest of the
    /// texture is clear, for a fraction of the pixels. The texture must repeat and be drawn no
    /// smaller than its size, so only its first level is read.
    void copyTiles(std::uint32_t texture, const ImageTiles& tiles, glm::vec4 region, glm::vec4 tint);
    /// Smears the region outward from `centre` (0..1 of the region): each pixel averages
    /// `samples` reads on the line toward the centre, reaching `strength` of the way. The
    /// smear is soft by nature, so it is drawn into a smaller picture than its source.
    void radialBlur(std::uint32_t texture, glm::vec4 region, Vec2 centre, float strength, int samples);
    /// The sharp picture where the smear is shorter than a pixel or two, the smear beyond,
    /// then the kept share of the history: to output 0 and, when a second target is bound
    /// with it (TargetPair), the same to output 1 as the next frame's history.
    void composite(const CameraComposite& parts);

private:
    void triangle();

    ShaderProgram copy_;
    ShaderProgram copyTiles_;
    ShaderProgram copyTwice_;
    ShaderProgram radial_;
    ShaderProgram composite_;
    std::uint32_t emptyVao_ = 0;
    QuadStream tileQuads_;
    std::vector<float> tileVertices_;
};

/// How many times smaller than a camera's view of this many pixels high its radial smear is
/// drawn: 2 up to 720 lines, then the nearest whole number that keeps it about 360 lines.
[[nodiscard]] int smearDivisor(int viewHeight);
/// The share of the previous picture a motion blur keeps each frame: 0.6 of its amount (at
/// most 0.6, so a trail fades within a few frames and the course stays readable), and half
/// of what is left on top with the extra-blur switch (at most 0.8).
[[nodiscard]] float motionBlurKeep(float blurAmount, bool extraBlur);
/// How far along its line a radial smear reaches for the shared strength (0 none, capped at
/// 0.25 so the picture stays readable at any speed).
[[nodiscard]] float radialBlurReach(float strength);

} // namespace wf
