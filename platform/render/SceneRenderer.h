#pragma once

#include "platform/camera/Camera.h"
#include "platform/render/GlResources.h"
#include "platform/render/Materials.h"
#include "platform/render/MeshCache.h"
#include "platform/render/Projection.h"
#include "platform/render/SceneContents.h"

#include <set>
#include <string>
#include <vector>

namespace wf {

class Log;
struct Image;

/// How a spray's material draws its particles.
struct ParticleLook {
    bool additive = false; ///< light adds up (sparks, fire): no dark edges where they overlap
    float growth = 0.5f;   ///< size gained over a lifetime, as a share of the start size
    float softness = 0.8f; ///< 0 hard disc .. 1 fully feathered
};

/// By the spray's material name, case-insensitively: "spark", "fire", "flash" and
/// "explosion" add light; "smoke" grows and stays soft; anything else (wake, splash) is
/// soft white water.
[[nodiscard]] ParticleLook particleLookFor(std::string_view material);

/// Makes `lattice` the 256 x 256 lattice of the sky's cloud noise (shaders::kSkyNoiseFragment),
/// painted by the current context's driver and read repeating; leaves the bound framebuffer
/// as it was. False, after a log line, if the driver cannot.
[[nodiscard]] bool paintCloudLattice(RenderTarget& lattice, Log& log);

/// Counts of the last view drawn.
struct ViewStats {
    int drawCalls = 0;
    int culled = 0;
    std::size_t triangles = 0;
    std::size_t particles = 0;
};

/// Draws the world as one camera sees it, into the bound framebuffer's current viewport:
/// the sky, the lit meshes, the water, then particles and sprites blended over them.
class SceneRenderer {
public:
    explicit SceneRenderer(Log& log);

    /// Builds the programs; the water's detail texture comes apart (setWaterTexture), so the
    /// two can be made at different moments.
    bool initialise();
    /// The water's detail texture (ProceduralTextures.h), before the first view with water.
    void setWaterTexture(const Image& water);
    /// Every program it draws with.
    [[nodiscard]] std::vector<const ShaderProgram*> programs() const
    {
        return {&meshProgram_, &waterProgram_, &skyProgram_, &spriteProgram_};
    }

    /// `clear` decides what is wiped first (the sky, a colour, depth only or nothing);
    /// `time` is the game's scaled time, for waves and clouds.
    void drawView(const CameraView& view, const SceneContents& contents, const SkyLook& sky, CameraClear clear,
                  glm::vec4 background, float time);
    /// The sky over whatever of the viewport the depth buffer holds as empty (all of it in a
    /// scene without cameras).
    void drawSky(const CameraView& view, const SkyLook& sky, float time);
    /// A model alone, lit by `sky`, on a transparent background (interface pictures).
    void drawModelPreview(const std::string& model, const CameraView& view, const SkyLook& sky);

    [[nodiscard]] const ViewStats& stats() const { return stats_; }
    MeshCache& meshes() { return meshes_; }
    /// Forgets per-frame caches of components that are gone; call once per frame.
    void endFrame() { meshes_.sweep(); }

private:
    void setSky(ShaderProgram& program, const SkyLook& sky);
    void drawItems(const CameraView& view, const SceneContents& contents, const SkyLook& sky, bool transparent);
    void drawItem(const DrawItem& item, const CachedMesh& mesh, const CameraView& view);
    void drawWater(const DrawItem& item, const CameraView& view, const SkyLook& sky, float time);
    void drawSprites(const CameraView& view, const SceneContents& contents, const SkyLook& sky);
    void drawShadows(const CameraView& view, const SceneContents& contents, const SkyLook& sky);
    [[nodiscard]] const CachedMesh* meshFor(const DrawItem& item);

    Log& log_;
    MeshCache meshes_;
    ShaderProgram meshProgram_;
    ShaderProgram waterProgram_;
    ShaderProgram skyProgram_;
    ShaderProgram spriteProgram_;
    Texture waterTexture_;
    RenderTarget cloudLattice_;
    QuadStream sprites_;
    std::uint32_t emptyVao_ = 0;
    std::vector<float> spriteVertices_;
    std::set<std::string, std::less<>> warnedMaterials_;
    ViewStats stats_;
};

} // namespace wf
