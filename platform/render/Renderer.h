#pragma once


#include <filesystem>
#include <functional>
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
    int sceneWidth = 0;  ///< the 3D picture's resolution (sceneSizeFor)
    int sceneHeight = 0;
};

/// The 3D picture's size in pixels for a framebuffer, quality and pixel budget (0: none).
struct SceneSize {
    int width = 1;
    int height = 1;
};
/// 1.5 million pixels: a 1600 x 900 screen is drawn whole, a 1920 x 1080 one has its 3D
/// picture at 85 % of its width and height, 2560 x 1440 at 80 %.
inline constexpr int kDefaultPixelBudget = 1'500'000;
[[nodiscard]] SceneSize sceneSizeFor(int framebufferWidth, int framebufferHeight, int quality, int pixelBudget);

/// Draws the engine's scenes each frame: every enabled camera into its viewport (sky, lit
/// models, water, particles, sprites; the radial and motion blur of its node), the screen
/// overlays, then the user interface of every canvas crisply at the full resolution (the
/// on-screen joysticks among it) and a covering ad on top.
///
/// Quality: 1 (high, the default) draws the 3D picture at full resolution with the post
/// effects; 0 (low) turns the post effects off and draws the 3D picture at 60 % resolution
/// (the interface stays sharp). Other values are clamped to 0..1. At high quality a screen
/// of more pixels than the pixel budget has its 3D picture drawn at the budget (never below
/// 80 % of the screen's width and height) and scaled up under the full-resolution interface:
/// see sceneSizeFor().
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

    /// Makes what the interface draws with; called once the context is current. False,
    /// after a log line, if its shader fails: the caller should not draw then.
    ///
    /// The rest (the scene's and the post effects' programs, the procedural textures, a
    /// warm-up of every program) is built after each drawn frame in a slice of a few
    /// milliseconds, and at once when a frame needs it: a first frame the interface covers
    /// (a splash) is drawn with the interface's program alone.
    bool initialise(Log& log);
    /// One frame at this framebuffer size in pixels. Does nothing before a successful
    /// initialise(), after a failure, or for an empty size.
    void draw(int framebufferWidth, int framebufferHeight);
    /// Spends up to `seconds` that the caller would otherwise wait for its next frame on the
    /// work initialise() left (at least a part of it while any is left); the next frame's
    /// own slice is shortened by what was spent.
    void useIdleTime(double seconds);
    /// A program built after initialise() failed (it was logged): nothing more is drawn.
    [[nodiscard]] bool failed() const;
    /// Everything initialise() left for later is built.
    [[nodiscard]] bool prepared() const;

    void setQuality(int quality);
    [[nodiscard]] int quality() const;
    /// Pixels the 3D picture may have at high quality (kDefaultPixelBudget); 0 or less draws
    /// it at the screen's resolution whatever its size.
    void setPixelBudget(int pixels);

    /// Asked before the 3D picture goes to the screen (a window's
    /// WindowSurface::askedToClose); true leaves the rest of the frame undrawn, for a window
    /// that is closing. Unset, every frame is finished.
    void setStopCheck(std::function<bool()> stop);

    /// Where label fonts are looked for (by default Debian's DejaVu folder).
    void setFontFolders(std::vector<std::filesystem::path> folders);

    [[nodiscard]] const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace wf
