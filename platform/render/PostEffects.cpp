/*
 * Turns blur settings into numbers for the shaders and draws the passes that use them into
 * whatever framebuffer and viewport the caller has bound. initialise() has to run first, with a GL
 * context current, because it makes the programs, the empty vertex array and the quad stream. A
 * pass sets its uniforms, binds its textures and ends in triangle(), except copyTiles(), which
 * streams quads built from the list coveredTiles() made of the image. Depth testing and face
 * culling stay off afterwards.
 */
#include "platform/render/PostEffects.h"

#include "platform/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wf {

float motionBlurKeep(float blurAmount, bool extraBlur)
{
    // NaN is tested first because std::clamp would hand it through.
    const float amount = std::isnan(blurAmount) ? 0.0f : std::clamp(blurAmount, 0.0f, 1.0f);
    // Kept per frame at 60 fps: 0.5 leaves a trail of about three frames, 0.75 of about eight.
    const float keep = amount * 0.6f;
    // An amount of 0.5 keeps 0.3, or 0.3 + 0.5 * 0.7 = 0.65 with the extra blur; an amount of 1
    // gives 0.6 or 0.8.
    return extraBlur ? std::min(keep + 0.5f * (1.0f - keep), 0.8f) : std::min(keep, 0.6f);
}

float radialBlurReach(float strength)
{
    // The negated test also turns NaN into no blur.
    if (!(strength > 0.0f)) return 0.0f;
    // A hint at the edges: the wake, the spray and the widening view tell the speed, and a
    // stronger smear hides the course the rider is reading.
    return std::min(strength * 0.15f, 0.06f);
}

int smearDivisor(int viewHeight)
{
    // 900 lines give 2.5, which rounds to 3; 360 lines give 1, which is raised to 2.
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(viewHeight) / 360.0)));
}

ImageTiles coveredTiles(const Image& image, int tile, int margin)
{
    ImageTiles out{image.width, image.height, {}};
    if (image.width < 1 || image.height < 1 || tile < 1) return out;
    auto covered = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0 - margin; y < y1 + margin; ++y) {
            for (int x = x0 - margin; x < x1 + margin; ++x) {
                // % keeps the sign of its left side, so the width is added before a second %: in a
                // 1024 texel image, x = -1 reads column 1023.
                const int wx = ((x % image.width) + image.width) % image.width;
                const int wy = ((y % image.height) + image.height) % image.height;
                if (image.pixel(wx, wy)[3] != 0) return true;
            }
        }
        return false;
    };
    for (int y = 0; y < image.height; y += tile) {
        for (int x = 0; x < image.width; x += tile) {
            // The last tile of a row or column is cut at the image's edge: 100 texels in tiles of
            // 32 end with 96 to 100.
            const int x1 = std::min(x + tile, image.width);
            const int y1 = std::min(y + tile, image.height);
            if (covered(x, y, x1, y1)) out.tiles.emplace_back(x, y, x1, y1);
        }
    }
    return out;
}

bool PostEffects::initialise(Log& log)
{
    bool ok = copy_.build("copy", shaders::kScreenVertex, shaders::kCopyFragment, log);
    // build() stands left of && so that it runs even after an earlier program failed.
    ok = copyTiles_.build("copy tiles", shaders::kTileVertex, shaders::kCopyFragment, log) && ok;
    ok = copyTwice_.build("copy twice", shaders::kScreenVertex, shaders::kCopyTwiceFragment, log) && ok;
    ok = radial_.build("radial blur", shaders::kScreenVertex, shaders::kRadialBlurFragment, log) && ok;
    ok = composite_.build("composite", shaders::kScreenVertex, shaders::kCompositeFragment, log) && ok;
    glGenVertexArrays(1, &emptyVao_);
    // Two floats of position, then two of texture coordinates: the corner layout copyTiles()
    // writes.
    tileQuads_.create({2, 2});
    return ok;
}

void PostEffects::triangle()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // A core profile draws nothing without a bound vertex array, even when no attribute is read.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // A later glClear of the depth buffer obeys this mask, so it must not stay off.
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

void PostEffects::copyTiles(std::uint32_t texture, const ImageTiles& tiles, glm::vec4 region, glm::vec4 tint)
{
    // A region without width or height would divide by zero below.
    if (tiles.width < 1 || tiles.height < 1 || region.z == 0.0f || region.w == 0.0f) return;
    // Each tile where the region's repeats put it on screen. Corners come from whole texel
    // numbers, so neighbouring tiles share their edges exactly and no pixel falls between.
    const float width = static_cast<float>(tiles.width);
    const float height = static_cast<float>(tiles.height);
    // The whole repeats of the texture that the region touches. A region with y = 0.7 and height
    // -1 spans -0.3 to 0.7, so j runs over -1 and 0. A negative size mirrors, hence the min and
    // max.
    const int uFirst = static_cast<int>(std::floor(std::min(region.x, region.x + region.z)));
    const int uLast = static_cast<int>(std::ceil(std::max(region.x, region.x + region.z)));
    const int vFirst = static_cast<int>(std::floor(std::min(region.y, region.y + region.w)));
    const int vLast = static_cast<int>(std::ceil(std::max(region.y, region.y + region.w)));
    tileVertices_.clear();
    for (const glm::ivec4& t : tiles.tiles) {
        for (int j = vFirst; j < vLast; ++j) {
            for (int i = uFirst; i < uLast; ++i) {
                const float u0 = static_cast<float>(t.x) / width + static_cast<float>(i);
                const float u1 = static_cast<float>(t.z) / width + static_cast<float>(i);
                const float v0 = static_cast<float>(t.y) / height + static_cast<float>(j);
                const float v1 = static_cast<float>(t.w) / height + static_cast<float>(j);
                // The inverse of reading the region: a texture coordinate becomes a place in 0..1
                // of the viewport. With y = 0.7 and height -1, v = 0.2 lands at 0.5.
                const float x0 = (u0 - region.x) / region.z, x1 = (u1 - region.x) / region.z;
                const float y0 = (v0 - region.y) / region.w, y1 = (v1 - region.y) / region.w;
                // Quads wholly outside the viewport are dropped; a mirrored region swaps x0 and
                // x1, so neither can be taken as the smaller.
                if (std::max(x0, x1) <= 0.0f || std::min(x0, x1) >= 1.0f) continue;
                if (std::max(y0, y1) <= 0.0f || std::min(y0, y1) >= 1.0f) continue;
                const float quad[16] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y1, u0, v1};
                tileVertices_.insert(tileVertices_.end(), std::begin(quad), std::end(quad));
            }
        }
    }
    if (tileVertices_.empty()) return;
    copyTiles_.use();
    copyTiles_.set("uSource", 0);
    // The vertices already carry the region's offset, scale and mirroring, so the region here
    // changes nothing.
    copyTiles_.set("uRegion", glm::vec4(0, 0, 1, 1));
    copyTiles_.set("uTint", tint);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // 16 floats make one quad: four corners of four.
    tileQuads_.draw(tileVertices_.data(), tileVertices_.size() / 16);
    glDepthMask(GL_TRUE);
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
    // The shader's colour is added as it is, so it must already be weighted by its alpha. Two
    // layers of alpha 0.5 have to leave 0.5 * 0.5 = 0.25 of the picture. This blending stays set,
    // so a caller that goes on with copy() must set its own again.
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
    // Strength zero goes with a missing smear even if the caller filled in a reach; the history's
    // share below is treated alike.
    composite_.set("uReach", parts.smeared ? parts.reach : 0.0f);
    composite_.set("uPixels", parts.pixels);
    composite_.set("uSmearPixel", parts.smearPixel);
    composite_.set("uKeep", parts.history ? parts.keep : 0.0f);
    // A missing part reads the sharp picture and is weighed at nothing.
    const std::array<std::uint32_t, 3> textures{parts.sharp, parts.smeared ? parts.smeared : parts.sharp,
                                                parts.history ? parts.history : parts.sharp};
    // Counts down so that unit 0 is the active one afterwards. The test comes before the
    // decrement, so the body sees 2, 1 and 0 and never a wrapped value.
    for (std::size_t unit = textures.size(); unit-- > 0;) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    triangle();
}

} // namespace wf
