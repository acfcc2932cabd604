/*
 * Runs one headless game from its files to an exit status. run() reads the files, builds the trace
 * and the engine, starts the first scene and leaves the frames to play(). Both share `now`, which
 * play() moves on and the trace reads as its clock.
 */
#include "app/HeadlessRunner.h"

#include "app/ExitCode.h"
#include "app/Trace.h"
#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <ostream>

namespace wf {
namespace {

/// Seconds of unscaled time at the start of frame `frame`, exact: frames are 1/60 s each.
double frameStart(std::int64_t frame)
{
    // Divides the frame number instead of adding up steps, so no rounding error builds up: frame
    // 90 starts at 1.5.
    return static_cast<double>(frame) / HeadlessRunner::kFramesPerSecond;
}

} // namespace

HeadlessRunner::HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err)
{
}

bool HeadlessRunner::play(Engine& engine, ScriptClock& clock, double& now) const
{
    for (std::int64_t frame = 0;; ++frame) {
        now = frameStart(frame);
        engine.input().beginFrame();
        if (!clock.beforeFrame(now)) break;
        // Script lines are stamped with the frame's start and the engine's own reports with its
        // end: in frame 59, 59/60 and then 1.0.
        now = frameStart(frame + 1);
        frameWithAds(engine, AdNetworks::find(engine), 1.0f / kFramesPerSecond);
        if (engine.quitRequested()) break;
    }
    return !clock.anyLineFailed();
}

int HeadlessRunner::run()
{
    if (!options_.headless) {
        return refuseRun(err_, kExitUnavailable, "the window build is not available yet; run with --headless");
    }
    GameFiles files;
    if (const int status = readGameFiles(options_, files, err_); status != kExitOk) return status;

    // The trace outlives the engine, so lines logged while the engine tears down still land.
    double now = 0.0;
    Trace trace(options_.trace, out_, err_);
    trace.setClock([&now] { return now; });
    Engine engine(
        EngineOptions{.headless = true, .seed = options_.seed, .autopilot = options_.autopilot, .particles = false});
    connectGame(engine, trace, options_, files.scenes, Browser::headlessLauncher(), prepare_);
    if (!startGame(engine, options_)) {
        return refuseRun(err_, kExitDataError, fmt::format("scene {} could not be loaded", options_.startScene));
    }

    ScriptClock clock(engine, trace, files.script, options_);
    const bool scriptRan = play(engine, clock, now);
    // The engine quits first, so that what its scripts report on the way out comes before the
    // trace's closing line.
    engine.quit();
    trace.quit();
    return scriptRan ? kExitOk : kExitScriptErrors;
}

} // namespace wf
