#pragma once


#include <filesystem>
#include <memory>
#include <vector>

namespace wf {

class Engine;
class Log;

/// What the last frame cost.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int culled = 0;
    std::size_t triangles = 0;
    std::size_t particles = 0;
    int sceneWidth = 0;  ///< the 3D picture's resolution after the quality's scale
    int sceneHeight = 0;
};

/// Draws the engine's scenes each frame: every enabled camera into its viewport (sky, lit
/// models, water, particles, sprites; the radial and motion blur of its node), the screen
/// overlays, then the user interface of every canvas crisply at the full resolution (the
/// on-screen joysticks among it) and a covering ad on top.
///
/// Quality: 1 (high, the default) draws the 3D picture at full resolution with the post
/// effects; 0 (low) turns the post effects off and draws the 3D picture at 60 % resolution
/// (the interface stays sharp). Other values are clamped to 0..1.
///
/// Every call needs the same OpenGL context current: 3.3 core (or ES 3 / WebGL 2, the
/// shaders adjust). draw() renders into the framebuffer bound when it is called (0 for a
/// window) and leaves it bound.
class Renderer {
public:
    /// The engine must outlive the renderer: a started renderer does the engine's shader
    /// warm-ups until it is destroyed.
    explicit Renderer(Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the shaders and makes the textures; called once the context is current.
    /// False, after a log line, if a shader fails: the caller should not draw then.
    bool initialise(Log& log);
    /// One frame at this framebuffer size in pixels. Does nothing before a successful
    /// initialise() or for an empty size.
    void draw(int framebufferWidth, int framebufferHeight);

    void setQuality(int quality);
    [[nodiscard]] int quality() const;
    /// The resolution scale of the 3D picture at the current quality.
    [[nodiscard]] float resolutionScale() const;

    /// Where label fonts are looked for (by default Debian's DejaVu folder).
    void setFontFolders(std::vector<std::filesystem::path> folders);

    [[nodiscard]] const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace wf
