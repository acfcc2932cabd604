// Cost of drawing a level: frames drawn per second of the gameplay scene at 1280 x 720 (and at
// the low quality's scale) under Mesa, in a surfaceless EGL context, so no display is needed.
// Level 1 is played by the autopilot for a few seconds first, so the wake, the HUD and the
// chase camera are in their usual state; each iteration then runs one engine frame and draws it.
// The time column is wall time (what the frame rate is); the CPU column is the whole process's,
// Mesa's drawing threads included, which says more than wall time on a busy machine.
//
// With --png FILE the program instead writes one picture and exits, to look at what is timed:
//   render_bench --png shot.png [--at SECONDS] [--level N] [--jetski N] [--quality Q]
//                [--size WxH] [--scene N] [--data-root DIR] [--set KEY=VALUE]... [--list-ui]
//                [--pixel-budget N]
// (--list-ui also prints every interface image drawn, with its rectangle in canvas units, and
// every model drawn with the node it comes from). --pixel-budget sets the renderer's, for the
// benchmarks too: 0 draws the 3D picture at the full size; the sceneWidth column says which.

#include "app/GameComposition.h"
#include "app/SceneCatalog.h"
#include "platform/audio/AudioClips.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/SceneContents.h"
#include "platform/render/Renderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UILayout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Setup {
    std::filesystem::path dataRoot = WF_DEFAULT_DATA_ROOT;
    int scene = 1;
    int level = 1;
    int jetski = 1;
    int quality = 1;
    int pixelBudget = kDefaultPixelBudget;
    int width = 1280;
    int height = 720;
    double warmUp = 4.0;
    std::vector<std::pair<std::string, int>> store;
};

/// An engine on the game's data with the level under way, and a renderer drawing it offscreen.
struct Stage {
    std::unique_ptr<OffscreenContext> gl;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    bool open(const Setup& s)
    {
        gl = OffscreenContext::create(s.width, s.height, &error);
        if (!gl) return false;
        engine = std::make_unique<Engine>(EngineOptions{.headless = true, .seed = 7, .autopilot = true});
        engine->log().setSink([](std::string_view) {});
        registerGameModules(engine->registry());
        AudioClips::shared().loadFile((s.dataRoot / "audio" / "clips.json").string(), engine->log());
        const auto scenes = loadSceneCatalog(s.dataRoot, error);
        if (!scenes) return false;
        for (const SceneEntry& e : *scenes) engine->setSceneBuilder(e.index, e.name, sceneFileBuilder(*engine, s.dataRoot, e.file));
        engine->store().setInt("LevelNo", s.level);
        engine->store().setInt("SelectedBoat", s.jetski);
        for (const auto& [key, value] : s.store) engine->store().setInt(key, value);
        if (!engine->loadSceneNow(s.scene)) {
            error = "the scene did not load";
            return false;
        }
        renderer = std::make_unique<Renderer>(*engine);
        if (!renderer->initialise(engine->log())) {
            error = "the renderer did not start";
            return false;
        }
        renderer->setQuality(s.quality);
        renderer->setPixelBudget(s.pixelBudget);
        run(s.warmUp);
        return true;
    }

    /// Plays on for `seconds`, pressing the level's start button once it is up.
    void run(double seconds)
    {
        const auto frames = static_cast<long>(seconds * 60.0 + 0.5);
        for (long i = 0; i < frames; ++i) {
            if (!started_ && engine->time().unscaledTime() > 2.5) {
                if (SceneNode* start = engine->findPath("UI/BriefPanel/Start")) {
                    auto* button = start->getComponent<ButtonWidget>();
                    started_ = button && button->canPress() && button->press();
                }
            }
            engine->frame(kFrame);
            // The first frame sizes the canvases; the last half second fills the motion blur's
            // history and the caches as in play. Drawing the frames between would only make the
            // set-up take minutes at large sizes.
            if (i == 0 || i >= frames - 30) draw();
        }
    }

    bool started_ = false;

    void draw()
    {
        gl->bind();
        renderer->draw(gl->width(), gl->height());
    }
};

/// What the command line asked for (data root, level, size); the benchmarks set the quality.
Setup gSetup;

/// The framework calls a benchmark several times while it settles on an iteration count: the
/// level is set up once per quality and played on between calls, so the seconds of warm-up
/// are not paid again each time. One stage at a time; main() closes the last one.
std::unique_ptr<Stage> gStage;
int gStageQuality = -1;

void drawLevel(benchmark::State& state, int quality)
{
    if (!gStage || gStageQuality != quality) {
        gStage.reset();
        Setup setup = gSetup;
        setup.quality = quality;
        auto opened = std::make_unique<Stage>();
        if (!opened->open(setup)) {
            state.SkipWithError(opened->error.c_str());
            return;
        }
        gStage = std::move(opened);
        gStageQuality = quality;
    }
    Stage& stage = *gStage;
    for (auto _ : state) {
        stage.engine->frame(kFrame);
        stage.draw();
        stage.gl->finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const RenderStats& stats = stage.renderer->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["sceneWidth"] = stats.sceneWidth;
    state.SetLabel(stage.gl->description());
}

void BM_DrawLevel1High(benchmark::State& state) { drawLevel(state, 1); }
void BM_DrawLevel1Low(benchmark::State& state) { drawLevel(state, 0); }
BENCHMARK(BM_DrawLevel1High)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3.0);
BENCHMARK(BM_DrawLevel1Low)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3.0);

/// Every drawn interface image with its shown rectangle (canvas units), to check a layout.
void listImages(const SceneNode& node)
{
    if (!node.activeInHierarchy()) return;
    if (const auto* image = node.getComponent<ImageWidget>(); image && image->enabled()) {
        const UIPlacement p = placementOf(node);
        if (!p.hidden) {
            const Color c = image->color();
            std::printf("  %-40s %-16s rect %7.1f %7.1f %7.1f %7.1f  colour %.2f %.2f %.2f %.2f  opacity %.2f\n",
                        node.path().c_str(), image->sprite().c_str(), p.rect.x, p.rect.y, p.rect.width, p.rect.height,
                        c.r, c.g, c.b, c.a, p.opacity);
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) listImages(*node.child(i));
}

int writePicture(const Setup& setup, const std::string& file, bool listUi)
{
    Stage stage;
    if (!stage.open(setup)) {
        std::fprintf(stderr, "render_bench: %s\n", stage.error.c_str());
        return 1;
    }
    stage.gl->finish();
    if (!stage.gl->savePng(file)) {
        std::fprintf(stderr, "render_bench: cannot write %s\n", file.c_str());
        return 1;
    }
    const RenderStats& stats = stage.renderer->stats();
    std::printf("%s: %dx%d at %.2f s, %s; %d cameras, %d draw calls, %zu triangles, %zu particles, %d culled\n",
                file.c_str(), setup.width, setup.height, setup.warmUp, stage.gl->description().c_str(), stats.cameras,
                stats.drawCalls, stats.triangles, stats.particles, stats.culled);
    if (listUi) {
        for (const Canvas* canvas : canvasesInDrawOrder(*stage.engine)) listImages(canvas->node());
        for (const DrawItem& item : gatherScene(*stage.engine).items) {
            const auto* source = dynamic_cast<const Component*>(Object::resolve(item.source));
            std::printf("  draw %-14s %s%s\n", item.shape.c_str(), source ? source->node().path().c_str() : "?",
                        item.fromCollider ? " (collider)" : "");
        }
    }
    return 0;
}

} // namespace
} // namespace wf

int main(int argc, char** argv)
{
    wf::Setup& setup = wf::gSetup;
    std::string png;
    bool listUi = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--png" && hasValue) png = argv[++i];
        else if (arg == "--list-ui") listUi = true;
        else if (arg == "--at" && hasValue) setup.warmUp = std::atof(argv[++i]);
        else if (arg == "--level" && hasValue) setup.level = std::atoi(argv[++i]);
        else if (arg == "--jetski" && hasValue) setup.jetski = std::atoi(argv[++i]);
        else if (arg == "--quality" && hasValue) setup.quality = std::atoi(argv[++i]);
        else if (arg == "--scene" && hasValue) setup.scene = std::atoi(argv[++i]);
        else if (arg == "--pixel-budget" && hasValue) setup.pixelBudget = std::atoi(argv[++i]);
        else if (arg == "--data-root" && hasValue) setup.dataRoot = argv[++i];
        else if (arg == "--set" && hasValue && std::string_view(argv[i + 1]).find('=') != std::string_view::npos) {
            const std::string pair = argv[++i];
            const auto eq = pair.find('=');
            setup.store.emplace_back(pair.substr(0, eq), std::atoi(pair.c_str() + eq + 1));
        }
        else if (arg == "--size" && hasValue && std::sscanf(argv[i + 1], "%dx%d", &setup.width, &setup.height) == 2) ++i;
        else rest.push_back(argv[i]);
    }
    if (!png.empty()) return wf::writePicture(setup, png, listUi);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    wf::gStage.reset();
    benchmark::Shutdown();
    return 0;
}
