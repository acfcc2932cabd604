#include "app/WindowRunner.h"

#include "app/ExitCode.h"
#include "app/GameComposition.h"
#include "app/Trace.h"
#include "app/WindowGeometry.h"
#include "app/WindowIcon.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/audio/openal/WindowAudio.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WindowLoop.h"
#include "save/ProgressKeys.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <tuple>

namespace wf {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WF_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WF_LEAK_CHECKED 1
#endif

/// A played run's quit skips the teardown (see the end of WindowRunner::run()).
#if defined(NDEBUG) && !defined(WF_LEAK_CHECKED)
constexpr bool kQuickExit = true;
#else
constexpr bool kQuickExit = false;
#endif

} // namespace

WindowRunner::WindowRunner(RunOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err)
{
}

WindowRunner::~WindowRunner() = default;

bool WindowRunner::remembersGeometry() const
{
    // Replays and pictures open the same window every time, whatever a played run left.
    return !options_.script && !options_.screenshot && !options_.dataDir.empty();
}

bool WindowRunner::openWindow(std::string& why)
{
    if (!GlfwWindow::displayNamed(why)) return false;
    WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.icon = gameIcon(64);
    if (remembersGeometry()) {
        std::string problem;
        kept_ = readWindowGeometry(options_.dataDir / kWindowGeometryFile, problem);
        if (kept_) {
            settings.width = kept_->width;
            settings.height = kept_->height;
            settings.position = std::pair{kept_->x, kept_->y};
        } else if (!problem.empty()) {
            err_ << "wakeflip: " << problem << std::endl;
        }
    }
    if (options_.windowSize) std::tie(settings.width, settings.height) = *options_.windowSize;
    window_ = GlfwWindow::open(settings, why);
    return window_ != nullptr;
}

int WindowRunner::run()
{
    if (!window_) return refuseRun(err_, kExitUnavailable, "no window is open");
    GameFiles files;
    if (const int status = readGameFiles(options_, files, err_); status != kExitOk) return status;

    const bool replay = options_.script || options_.screenshot;
    // The trace outlives the engine, so lines logged while the engine tears down still land.
    double now = 0.0;
    Trace trace(options_.trace, out_, err_);
    trace.setClock([&now] { return now; });
    Engine engine(EngineOptions{.headless = false, .seed = options_.seed, .autopilot = options_.autopilot});
    // Made first, so the store listener can hand it the player's "Graphics" choice on change.
    Renderer renderer(engine);
    // Opens behind the renderer's set-up (its interface program takes as long).
    const std::unique_ptr<WindowAudio> audio = gameBackends().openAudio(engine);
    connectGame(engine, trace, options_, files.scenes,
                replay ? Browser::headlessLauncher() : gameBackends().browserOpener(engine.log()), prepare_,
                [&renderer, &engine](std::string_view key, std::int32_t value) {
                    if (key == save::kGraphics.name) renderer.setQuality(save::checkGraphics(value, engine.log()));
                });
    engine.log().writef("Window: {}", window_->contextDescription());
    if (!renderer.initialise(engine.log())) {
        return refuseRun(err_, kExitUnavailable, "the renderer cannot start (see the log above)");
    }
    renderer.setQuality(save::checkGraphics(save::read(engine.store(), save::kGraphics), engine.log()));
    // Before the scene starts, so its log line keeps its place in traces.
    if (audio) audio->finishOpening();
    if (!startGame(engine, options_)) {
        return refuseRun(err_, kExitDataError, fmt::format("scene {} could not be loaded", options_.startScene));
    }

    ScriptClock clock(engine, trace, files.script, options_);
    WindowLoop loop(
        engine, *window_, [&renderer](int width, int height) { renderer.draw(width, height); }, audio.get(),
        WindowLoop::Settings{.fixedStep = replay, .paced = !options_.screenshot});

    // The screenshot is of the first frame that starts at or after --at.
    constexpr double kSlack = 1e-9;
    double frameStart = 0.0;
    bool shotTaken = false;
    std::string shotError;
    WindowLoop::Hooks hooks;
    hooks.beforeFrame = [&](double start, double end) {
        now = start;
        frameStart = start;
        if (!clock.beforeFrame(start)) return false;
        now = end;
        return true;
    };
    // A quit is looked for inside the frame too, and leaves it unfinished.
    renderer.setStopCheck([this] { return window_->askedToClose(); });
    hooks.afterDraw = [&] {
        // A program built after the first frames can still fail (it was logged).
        if (renderer.failed() || window_->closeRequested()) return false;
        if (!options_.screenshot || frameStart + kSlack < options_.screenshotAt) return true;
        const Vec2 size = window_->framebufferSize();
        const RgbImage image = readWindowPixels(static_cast<int>(size.x), static_cast<int>(size.y));
        shotTaken = writePng(image, *options_.screenshot, shotError);
        if (shotTaken) engine.log().writef("Screenshot written to {}", options_.screenshot->string());
        return false;
    };
    // The frame rate's wait builds what the renderer left for later (the splash's seconds).
    hooks.idle = [&renderer](double seconds) { renderer.useIdleTime(seconds); };
    loop.run(hooks);
    if (remembersGeometry()) {
        // Rewritten only when the window moved or was resized: on a busy disk the write is
        // most of the quit.
        const WindowGeometry placed = window_->windowedPlacement();
        std::string problem;
        if (placed != kept_ && !writeWindowGeometry(options_.dataDir / kWindowGeometryFile, placed, problem)) {
            engine.log().write(problem);
        }
    }

    engine.quit();
    trace.quit();
    const int status = [&]() -> int {
        if (renderer.failed()) return refuseRun(err_, kExitUnavailable, "the renderer cannot draw (see the log above)");
        if (options_.screenshot && !shotTaken) {
            return refuseRun(err_, kExitCantCreate,
                             shotError.empty() ? fmt::format("the run ended before {} s: no screenshot was written",
                                                             options_.screenshotAt)
                                               : shotError);
        }
        return clock.anyLineFailed() ? kExitScriptErrors : kExitOk;
    }();

    // The quit ends the process here, skipping the teardown, and this is the only place that
    // does. What the player keeps is on disk already: every store write was committed as it
    // was made (the quit's own writes just above), the window's place is written, and the
    // analytics reports still queued are written now. Taking down the scenes, the renderer,
    // the GL context and the window, and the driver finishing a picture nobody will see,
    // would only keep the player waiting. Builds with assertions or sanitizers tear it all
    // down, so their leak checks see every object.
    if (kQuickExit) {
        engine.analytics().flush();
        out_.flush();
        err_.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace wf
