#include "platform/render/Renderer.h"

#include "platform/camera/Camera.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/RadialBlur.h"
#include "platform/core/Log.h"
#include "platform/effects/SkySettings.h"
#include "platform/effects/TintedSprite.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/AdOverlay.h"
#include "platform/render/FontCache.h"
#include "platform/render/PostEffects.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SlicedWork.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace wf {

namespace {

constexpr double kLowQualityScale = 0.6;
/// The least a pixel budget scales a high-quality picture by.
constexpr double kLeastBudgetScale = 0.8;
constexpr int kPictureSize = 256;
/// Time each frame gives the work still to do after it was drawn: a fraction of a frame at
/// 60 fps, so the splash keeps its pace while the rest is built behind it.
constexpr double kSliceSeconds = 0.006;
/// Rows of a procedural texture painted per part of a slice.
constexpr int kRowsPerPart = 8;
constexpr int kWaterTextureSize = 256;
constexpr int kDropsWidth = 1024;
constexpr int kDropsHeight = 576;
constexpr unsigned kDropsSeed = 5u;

void collectCanvases(SceneNode& node, std::vector<Canvas*>& out)
{
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        if (auto* canvas = dynamic_cast<Canvas*>(&node.component(i))) out.push_back(canvas);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) collectCanvases(*node.child(i), out);
}

bool mentionsDrops(std::string_view sprite)
{
    std::string lower(sprite);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("drop") != std::string::npos;
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

PixelRect toPixels(const Rect& r)
{
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    return {x0, y0, static_cast<int>(std::lround(r.x + r.width)) - x0, static_cast<int>(std::lround(r.y + r.height)) - y0};
}

void viewportAndScissor(const PixelRect& r)
{
    glViewport(r.x, r.y, r.width, r.height);
    glScissor(r.x, r.y, r.width, r.height);
}

} // namespace

SceneSize sceneSizeFor(int framebufferWidth, int framebufferHeight, int quality, int pixelBudget)
{
    const double w = std::max(framebufferWidth, 1);
    const double h = std::max(framebufferHeight, 1);
    double scale = quality >= 1 ? 1.0 : kLowQualityScale;
    if (quality >= 1 && pixelBudget > 0 && w * h > pixelBudget) {
        scale = std::max(kLeastBudgetScale, std::sqrt(pixelBudget / (w * h)));
    }
    return {std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale)))};
}

struct Renderer::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    void drawCamera(const Camera& camera, const SceneContents& contents, const SkyLook& sky, float time, int sw, int sh);
    void drawOverlays(const SceneContents& contents, int sw, int sh, float time);
    /// The cameras' pictures and the overlays at `sw` x `sh`, then onto `target`; false when
    /// stopCheck left the frame there.
    bool draw3D(int framebufferWidth, int framebufferHeight, int sw, int sh, std::uint32_t target);
    /// The 3D picture into the caller's framebuffer, scaled up when drawn smaller.
    void present(std::uint32_t target, int width, int height);
    void makePictures();
    void planWork();
    /// A step that paints `image` in bands of rows, then hands it on.
    template <class Paint, class Done>
    void addPainting(std::string name, Image image, Paint paint, Done done);
    /// What the 3D picture needs before it is drawn (the warm-up is not needed to draw).
    void finishFor3D() { work.finish(kLastFor3D); }
    SkyLook skyOf(const SceneContents& contents);
    void syncCanvasSizes(int w, int h);
    void addStats();
    int warmUp(const std::vector<std::string>& variants);

    Engine& engine;
    Log* log = nullptr;
    std::vector<std::filesystem::path> fontFolders = FontCache::systemFolders();
    std::function<bool()> stopCheck;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<PostEffects> post;
    std::unique_ptr<UiBatch> batch;
    std::unique_ptr<FontCache> fonts;
    std::unique_ptr<UiRenderer> ui;
    RenderTarget sceneTarget;
    RenderTarget effectTarget;
    RenderTarget smearTarget;
    std::array<RenderTarget, 2> history;
    TargetPair historyPair;
    int historyCurrent = 0;
    ObjectId historyCamera;
    bool historyValid = false;
    Texture drops;
    ImageTiles dropTiles;
    Texture white;
    std::map<std::string, std::unique_ptr<RenderTarget>> pictures;
    std::set<std::string> wantedPictures;
    std::set<std::string> warnedSkies;
    RenderStats stats;
    SlicedWork work;
    long long framesDrawn = 0;
    /// Of the coming frame's slice, what idle time has already given the work.
    double idleSpent = 0.0;
    int quality = 1;
    int pixelBudget = kDefaultPixelBudget;
    bool ready = false;
    /// A step failed: it has logged why, and nothing more is drawn.
    bool failed = false;

    static constexpr const char* kSceneShaders = "scene shaders";
    static constexpr const char* kPostShaders = "post shaders";
    static constexpr const char* kLastFor3D = "lens drops";
};

Renderer::Renderer(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

Renderer::~Renderer()
{
    if (impl_->ready) impl_->engine.shaderWarmUp().setCompiler({});
}

bool Renderer::initialise(Log& log)
{
    Impl& s = *impl_;
    s.log = &log;
    s.scene = std::make_unique<SceneRenderer>(log);
    s.post = std::make_unique<PostEffects>();
    s.batch = std::make_unique<UiBatch>();
    s.fonts = std::make_unique<FontCache>(log, s.fontFolders);
    s.ui = std::make_unique<UiRenderer>(*s.batch, *s.fonts);
    // Only what the interface draws with is made now, so the first picture (a splash) shows
    // at once; the rest is built a slice per frame after it, or when a frame needs it.
    if (!s.batch->initialise(log)) return false;
    const std::array<std::uint8_t, 4> whitePixel{255, 255, 255, 255};
    s.white.create(1, 1, TextureFormat::Rgba8, whitePixel.data(), false, false);
    s.planWork();
    s.ready = true;
    s.engine.shaderWarmUp().setCompiler([&s](const std::vector<std::string>& variants) { return s.warmUp(variants); });
    return true;
}

template <class Paint, class Done>
void Renderer::Impl::addPainting(std::string name, Image image, Paint paint, Done done)
{
    work.add(std::move(name), [this, image = std::move(image), paint, done, row = 0]() mutable {
        if (failed) return true;
        paint(image, row, row + kRowsPerPart);
        row += kRowsPerPart;
        if (row < image.height) return false;
        done(image);
        image = {};
        return true;
    });
}

void Renderer::Impl::planWork()
{
    // In the order frames come to need them: model pictures want the scene's programs, the
    // 3D picture everything up to the lens drops; the warm-up comes last.
    work.add(kSceneShaders, [this] {
        failed = failed || !scene->initialise();
        return true;
    });
    work.add(kPostShaders, [this] {
        failed = failed || !post->initialise(*log);
        return true;
    });
    addPainting(
        "water texture", blankWaterTexture(kWaterTextureSize), paintWaterTexture,
        [this](const Image& image) { scene->setWaterTexture(image); });
    addPainting(
        kLastFor3D, blankWaterDrops(kDropsWidth, kDropsHeight),
        [](Image& image, int first, int end) { paintWaterDrops(image, kDropsSeed, first, end); },
        [this](const Image& image) {
            // Repeating, so the drops can run down the lens without an edge.
            drops.create(image.width, image.height, TextureFormat::Rgba8, image.rgba.data(), true, true);
            dropTiles = coveredTiles(image, 32, 2);
        });
    // Every program drawn with once, so the driver's work for them is done before play too.
    work.add("warm-up", [this] {
        if (!failed) warmUp({});
        return true;
    });
}

int Renderer::Impl::warmUp(const std::vector<std::string>& variants)
{
    work.finish(kPostShaders);
    if (failed) return 0;
    std::vector<const ShaderProgram*> all = scene->programs();
    for (const std::vector<const ShaderProgram*>& more : {post->programs(), batch->programs()})
        all.insert(all.end(), more.begin(), more.end());
    std::vector<const ShaderProgram*> chosen = variants.empty() ? all : std::vector<const ShaderProgram*>{};
    for (const std::string& name : variants) {
        const auto it = std::find_if(all.begin(), all.end(), [&name](const ShaderProgram* p) { return p->name() == name; });
        if (it == all.end()) {
            log->writef("Shader warm-up: the renderer has no program \"{}\"", name);
            continue;
        }
        chosen.push_back(*it);
    }

    RenderTarget target;
    if (!target.ensure(1, 1, true)) return 0;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    target.bind();
    glViewport(0, 0, 1, 1);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    for (const ShaderProgram* program : chosen) program->warm();
    // Waits for the driver, so the cost lands here and not in the level's first frame.
    glFinish();
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return static_cast<int>(chosen.size());
}

void Renderer::useIdleTime(double seconds)
{
    Impl& s = *impl_;
    if (!s.ready || s.failed || s.framesDrawn == 0 || s.work.done() || !(seconds > 0.0)) return;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const double start = SlicedWork::steadySeconds();
    s.work.runFor(seconds);
    s.idleSpent += SlicedWork::steadySeconds() - start;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

void Renderer::setQuality(int quality) { impl_->quality = std::clamp(quality, 0, 1); }
int Renderer::quality() const { return impl_->quality; }
void Renderer::setPixelBudget(int pixels) { impl_->pixelBudget = pixels; }
const RenderStats& Renderer::stats() const { return impl_->stats; }
bool Renderer::failed() const { return impl_->failed; }
bool Renderer::prepared() const { return impl_->work.done(); }

void Renderer::setStopCheck(std::function<bool()> stop) { impl_->stopCheck = std::move(stop); }

void Renderer::setFontFolders(std::vector<std::filesystem::path> folders)
{
    impl_->fontFolders = std::move(folders);
    if (impl_->log) {
        impl_->fonts = std::make_unique<FontCache>(*impl_->log, impl_->fontFolders);
        impl_->ui = std::make_unique<UiRenderer>(*impl_->batch, *impl_->fonts);
    }
}

SkyLook Renderer::Impl::skyOf(const SceneContents& contents)
{
    const std::string name = contents.sky ? contents.sky->material() : std::string();
    bool known = false;
    SkyLook look = skyLookFor(name, &known);
    if (!known && !name.empty() && warnedSkies.insert(name).second) {
        log->writef("Renderer: unknown sky material \"{}\"; drawing the default sky", name);
    }
    return look;
}

void Renderer::Impl::syncCanvasSizes(int w, int h)
{
    // The window build sets each canvas's window size; a canvas whose shape does not match
    // the picture (none was set, as in offscreen drawing) is given the picture's size.
    std::vector<Canvas*> canvases;
    for (Scene* sceneOf : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < sceneOf->rootCount(); ++i) collectCanvases(*sceneOf->root(i), canvases);
    }
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    for (Canvas* c : canvases) {
        const Vec2 size = c->windowSize();
        if (std::abs(size.x / size.y - aspect) > 0.005f * aspect) c->setWindowSize({static_cast<float>(w), static_cast<float>(h)});
    }
}

void Renderer::Impl::addStats()
{
    const ViewStats& v = scene->stats();
    stats.drawCalls += v.drawCalls;
    stats.culled += v.culled;
    stats.triangles += v.triangles;
    stats.particles += v.particles;
}

void Renderer::Impl::drawCamera(const Camera& camera, const SceneContents& contents, const SkyLook& sky, float time, int sw,
                                int sh)
{
    const Vec2 size{static_cast<float>(sw), static_cast<float>(sh)};
    const PixelRect px = toPixels(camera.pixelRect(size));
    if (px.width < 1 || px.height < 1) return;
    ++stats.cameras;
    const CameraView view = cameraView(camera, camera.aspect(size));
    const Color bg = camera.backgroundColor();
    const glm::vec4 background{bg.r, bg.g, bg.b, bg.a};

    const SceneNode& node = camera.node();
    const MotionBlur* motion = node.getComponent<MotionBlur>();
    const RadialBlur* radial = node.getComponent<RadialBlur>();
    if (motion && !motion->enabled()) motion = nullptr;
    if (radial && !radial->enabled()) radial = nullptr;
    const float reach = radial ? radialBlurReach(RadialBlur::strength()) : 0.0f;
    const bool effects = quality >= 1 && (motion || reach > 0.0f);

    if (!effects) {
        if (motion || camera.id() == historyCamera) historyValid = false;
        sceneTarget.bind();
        glEnable(GL_SCISSOR_TEST);
        viewportAndScissor(px);
        scene->drawView(view, contents, sky, camera.clear(), background, time);
        glDisable(GL_SCISSOR_TEST);
        addStats();
        return;
    }

    const glm::vec4 region{static_cast<float>(px.x) / size.x, static_cast<float>(px.y) / size.y,
                           static_cast<float>(px.width) / size.x, static_cast<float>(px.height) / size.y};
    effectTarget.ensure(sw, sh, true);
    effectTarget.bind();
    glEnable(GL_SCISSOR_TEST);
    viewportAndScissor(px);
    if (camera.clear() == CameraClear::DepthOnly || camera.clear() == CameraClear::Nothing) {
        // What the cameras before drew shows through, so the effect starts from it.
        glDisable(GL_BLEND);
        post->copy(sceneTarget.colorTexture(), region);
    }
    scene->drawView(view, contents, sky, camera.clear(), background, time);
    addStats();

    glDisable(GL_BLEND);
    CameraComposite parts;
    parts.sharp = effectTarget.colorTexture();
    parts.pixels = {static_cast<float>(px.width), static_cast<float>(px.height)};
    if (reach > 0.0f) {
        // A smear spans many pixels wherever it shows, so it is drawn small: half size up to a
        // 720-line view, and about 360 lines above, so it costs the same at any screen size
        // and looks the same against the picture. Its reads were the frame's biggest cost.
        const int divisor = smearDivisor(px.height);
        smearTarget.ensure((px.width + divisor - 1) / divisor, (px.height + divisor - 1) / divisor, false);
        smearTarget.bind();
        glDisable(GL_SCISSOR_TEST);
        post->radialBlur(parts.sharp, region, radial->center(), reach, radial->samples());
        glEnable(GL_SCISSOR_TEST);
        parts.smeared = smearTarget.colorTexture();
        parts.centre = radial->center();
        parts.reach = reach;
        parts.smearPixel = static_cast<float>(divisor);
        ++stats.drawCalls;
    }
    // With a motion blur the picture goes to the scene and to the next history in one pass.
    bool bound = false;
    if (motion) {
        RenderTarget& previous = history[static_cast<std::size_t>(historyCurrent)];
        RenderTarget& next = history[static_cast<std::size_t>(1 - historyCurrent)];
        const bool fresh = !historyValid || historyCamera != camera.id() || previous.width() != sw || previous.height() != sh;
        previous.ensure(sw, sh, false);
        next.ensure(sw, sh, false);
        bound = historyPair.bind(sceneTarget, next);
        if (bound) {
            parts.history = fresh ? 0 : previous.colorTexture();
            parts.keep = motionBlurKeep(motion->blurAmount(), motion->extraBlur());
            historyCurrent = 1 - historyCurrent;
            historyCamera = camera.id();
            historyValid = true;
        } else {
            historyValid = false;
        }
    }
    if (!bound) sceneTarget.bind();
    viewportAndScissor(px);
    post->composite(parts);
    glDisable(GL_SCISSOR_TEST);
    ++stats.drawCalls;
}

void Renderer::Impl::drawOverlays(const SceneContents& contents, int sw, int sh, float time)
{
    if (contents.overlays.empty()) return;
    sceneTarget.bind();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    for (const TintedSprite* sprite : contents.overlays) {
        const Color c = sprite->color();
        if (c.a <= 0.0f) continue;
        // An overlay covers the whole 3D view whatever its size, as a lens would.
        glViewport(0, 0, sw, sh);
        // Images are stored from the top row; the pass reads from the bottom.
        if (!mentionsDrops(sprite->sprite())) {
            post->copy(white.id(), {0, 1, 1, -1}, {c.r, c.g, c.b, c.a});
            ++stats.drawCalls;
            continue;
        }
        // Two sheets of drops, one mirrored, run down the lens at their own pace and take
        // turns to fade, so no drop sits on the same pixels for long.
        std::array<glm::vec4, 2> regions;
        std::array<glm::vec4, 2> tints;
        for (int layer = 0; layer < 2; ++layer) {
            const float pace = layer == 0 ? 0.045f : 0.07f;
            const float slide = std::fmod(time * pace, 1.0f);
            const float turn = 0.5f + 0.5f * std::sin(time * 0.9f + static_cast<float>(layer) * 3.14159f);
            regions[layer] = layer == 0 ? glm::vec4(0, 1 - slide, 1, -1) : glm::vec4(1, 1 - slide, -1, -1);
            tints[layer] = {c.r, c.g, c.b, c.a * (0.25f + 0.75f * turn)};
        }
        if (sw >= drops.width() && sh >= drops.height()) {
            // Drawn no smaller than the sheet, each layer needs drawing only where it has drops.
            for (std::size_t layer = 0; layer < 2; ++layer) post->copyTiles(drops.id(), dropTiles, regions[layer], tints[layer]);
            stats.drawCalls += 2;
        } else {
            post->copyTwice(drops.id(), regions, tints);
            ++stats.drawCalls;
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
    }
    glDisable(GL_BLEND);
}

void Renderer::Impl::present(std::uint32_t target, int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (sceneTarget.width() != width || sceneTarget.height() != height || samples != 0) {
        post->copy(sceneTarget.colorTexture(), {0, 0, 1, 1});
        return;
    }
    // Pixel for pixel the driver copies the picture as memory, much cheaper than a pass.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.framebuffer());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void Renderer::Impl::makePictures()
{
    work.finish(kSceneShaders);
    if (failed) return;
    for (const std::string& model : wantedPictures) {
        auto target = std::make_unique<RenderTarget>();
        target->ensure(kPictureSize, kPictureSize, true);
        target->bind();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const CachedMesh* mesh = scene->meshes().model(model);
        if (mesh) {
            // A three-quarter view from the front right, a little above, framing the whole model.
            const float radius = std::max(mesh->radius, 0.1f);
            const float fov = 30.0f;
            const float distance = radius / std::sin(toRadians(fov * 0.5f)) * 0.95f;
            const Vec3 target3{0.0f, radius * 0.18f, 0.0f};
            const Vec3 eye = target3 + glm::normalize(Vec3(0.9f, 0.5f, 1.0f)) * distance;
            const CameraView view = cameraView(eye, lookRotation(target3 - eye), fov, 1.0f, 0.05f, distance * 4.0f);
            scene->drawModelPreview(model, view, skyLookFor("SkyNoon"));
        }
        pictures[model] = std::move(target);
    }
    wantedPictures.clear();
}

void Renderer::draw(int framebufferWidth, int framebufferHeight)
{
    Impl& s = *impl_;
    if (!s.ready || s.failed || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The work still to do takes its slice once a frame has been shown (this call comes after
    // the last one's picture went to the screen), so it never holds back the first.
    if (s.framesDrawn > 0 && !s.work.done() && s.idleSpent < kSliceSeconds) {
        s.work.runFor(kSliceSeconds - s.idleSpent);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    s.idleSpent = 0.0;
    s.stats = {};
    s.syncCanvasSizes(framebufferWidth, framebufferHeight);
    if (!s.wantedPictures.empty()) s.makePictures();

    const auto [sw, sh] = sceneSizeFor(framebufferWidth, framebufferHeight, s.quality, s.pixelBudget);
    s.stats.sceneWidth = sw;
    s.stats.sceneHeight = sh;
    const Vec2 fb{static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight)};

    const std::optional<UiRenderer::Cover> cover = s.ui->cover(s.engine, fb);
    if (cover) {
        // The interface hides the 3D picture (a splash, a loading screen): it is not drawn,
        // and the next one starts without a motion blur's history.
        s.historyValid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, framebufferWidth, framebufferHeight);
        glClearColor(cover->clear.r, cover->clear.g, cover->clear.b, cover->clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        s.finishFor3D();
        if (s.failed) return;
        if (!s.draw3D(framebufferWidth, framebufferHeight, sw, sh, static_cast<GLuint>(target))) return;
    }

    s.batch->begin(framebufferWidth, framebufferHeight);
    s.ui->draw(s.engine, fb, [&s](const std::string& model) -> std::uint32_t {
        if (auto it = s.pictures.find(model); it != s.pictures.end()) return it->second->colorTexture();
        s.wantedPictures.insert(model);
        return 0;
    }, cover ? cover->drawFrom : 0);
    drawBanners(s.engine, fb, *s.batch, *s.fonts);
    if (const std::optional<AdOnScreen> ad = adOnScreen(s.engine)) drawAdOverlay(*ad, fb, *s.batch, *s.fonts);
    s.batch->end();
    s.stats.drawCalls += s.batch->drawCalls();

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    s.fonts->endFrame();
    s.scene->endFrame();
    ++s.framesDrawn;
}

bool Renderer::Impl::draw3D(int framebufferWidth, int framebufferHeight, int sw, int sh, std::uint32_t target)
{
    const SceneContents contents = gatherScene(engine);
    const SkyLook sky = skyOf(contents);
    const auto time = static_cast<float>(std::fmod(engine.time().time(), 3600.0));

    sceneTarget.ensure(sw, sh, true);
    sceneTarget.bind();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const std::vector<Camera*> cameras = camerasInDrawOrder(engine);
    if (cameras.empty()) {
        const CameraView view = cameraView(Vec3(0.0f, 2.0f, 0.0f), kQuatIdentity, 60.0f,
                                           static_cast<float>(sw) / static_cast<float>(sh), 0.3f, 1000.0f);
        scene->drawSky(view, sky, time);
    }
    for (const Camera* camera : cameras) drawCamera(*camera, contents, sky, time, sw, sh);
    drawOverlays(contents, sw, sh, time);
    // Showing the picture waits for the driver to draw it, most of the frame with a software
    // driver: a window closed by now ends the frame here instead.
    if (stopCheck && stopCheck()) return false;
    present(target, framebufferWidth, framebufferHeight);
    ++stats.drawCalls;
    return true;
}

} // namespace wf
