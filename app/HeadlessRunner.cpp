#include "app/HeadlessRunner.h"

#include "app/CommandLine.h"
#include "app/ExitCode.h"
#include "app/SceneCatalog.h"
#include "app/Script.h"
#include "app/ScriptExecutor.h"
#include "app/Trace.h"
#include "game/GameComponents.h"
#include "platform/audio/AudioClips.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/core/Browser.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/store/SqliteStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <system_error>

namespace wf {
namespace {

constexpr const char* kStoreFile = "progress.db";

/// Seconds of unscaled time at the start of frame `frame`, exact: frames are 1/60 s each.
double frameStart(std::int64_t frame)
{
    return static_cast<double>(frame) / HeadlessRunner::kFramesPerSecond;
}

std::string listIndices(const std::vector<SceneEntry>& scenes)
{
    std::string out;
    for (const auto& s : scenes)
        out += (out.empty() ? "" : ", ") + std::to_string(s.index);
    return out.empty() ? "none" : out;
}

} // namespace

HeadlessRunner::HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err)
{
}

int HeadlessRunner::refuse(int status, std::string_view message) const
{
    err_ << "wakeflip: " << message << '\n';
    if (status == kExitUsage) err_ << '\n' << usageText();
    err_ << std::flush;
    return status;
}

int HeadlessRunner::checkFolders() const
{
    if (!options_.headless) {
        return refuse(kExitUnavailable, "the window build is not available yet; run with --headless");
    }
    std::error_code ec;
    if (options_.dataRoot.empty()) return refuse(kExitNoInput, "no game data folder found; pass --data-root DIR");
    if (!std::filesystem::is_directory(options_.dataRoot, ec)) {
        return refuse(kExitNoInput, fmt::format("the game data folder {} does not exist", options_.dataRoot.string()));
    }
    if (options_.dataDir.empty()) {
        return refuse(kExitCantCreate, "no per-user data folder (HOME is not set); pass --data-dir DIR");
    }
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec || !std::filesystem::is_directory(options_.dataDir, ec)) {
        return refuse(kExitCantCreate, fmt::format("cannot create the data folder {}: {}", options_.dataDir.string(),
                                                   ec ? ec.message() : "not a folder"));
    }
    return kExitOk;
}

void HeadlessRunner::connect(Engine& engine, Trace& trace, const std::vector<SceneEntry>& scenes) const
{
    engine.log().setSink([&trace](std::string_view line) { trace.log(line); });
    engine.time().setTimeScaleObserver([&trace](float scale) { trace.timescale(scale); });
    engine.setSceneLoadObserver([&trace](int index) { trace.scene(index); });
    engine.browser().setLauncher(Browser::headlessLauncher());
    engine.browser().setOpenObserver([&trace](const std::string& address) { trace.url(address); });
    for (const SceneEntry& entry : scenes) {
        engine.setSceneBuilder(entry.index, entry.name, sceneFileBuilder(engine, options_.dataRoot, entry.file));
    }
    // The engine registers its own types; the game's scripts build on them.
    registerGameComponents(engine.registry());
    AudioClips::shared().loadFile((options_.dataRoot / "audio" / "clips.json").string(), engine.log());
    if (prepare_) prepare_(engine);

    engine.setAnalyticsFolder(options_.dataDir);
    engine.analytics().addObserver([&trace](const AnalyticsEvent& e) {
        trace.event(sinkName(e.sink), e.name, e.parameterName, e.parameterValue);
    });
    auto store = SqliteStore::open(options_.dataDir / kStoreFile, engine.log());
    store->setWriteObserver([&trace](std::string_view key, std::int32_t value) { trace.store(key, value); });
    engine.setStore(std::move(store));
}

bool HeadlessRunner::play(Engine& engine, Trace& trace, const std::vector<ScriptLine>& script, double& now) const
{
    ScriptExecutor executor(engine, trace);
    const double limit = options_.seconds ? *options_.seconds : options_.script ? kScriptTimeLimit : -1.0;
    constexpr double kSlack = 1e-9;
    bool scriptFailed = false;
    std::size_t next = 0;
    for (std::int64_t frame = 0;; ++frame) {
        now = frameStart(frame);
        engine.input().beginFrame();
        while (next < script.size() && script[next].time <= now + kSlack && !executor.quitRequested()) {
            scriptFailed |= !executor.run(script[next++]);
        }
        if (executor.quitRequested()) break;
        if (limit >= 0.0 && now + kSlack >= limit) {
            if (!options_.seconds) engine.log().write("Stopped after one hour of game time: the script never quits");
            break;
        }
        now = frameStart(frame + 1);
        engine.frame(1.0f / kFramesPerSecond);
        if (engine.quitRequested()) break;
    }
    return !scriptFailed;
}

int HeadlessRunner::run()
{
    if (const int status = checkFolders(); status != kExitOk) return status;

    std::vector<ScriptLine> script;
    if (options_.script) {
        std::string error;
        auto loaded = loadScript(*options_.script, error);
        if (!loaded) return refuse(kExitNoInput, error);
        script = std::move(*loaded);
    }

    std::string catalogError;
    const auto scenes = loadSceneCatalog(options_.dataRoot, catalogError);
    if (!scenes) return refuse(kExitDataError, catalogError);
    if (std::none_of(scenes->begin(), scenes->end(),
                     [&](const SceneEntry& s) { return s.index == options_.startScene; })) {
        return refuse(kExitUsage, fmt::format("--scene {}: there is no scene with that build index (the game has {})",
                                              options_.startScene, listIndices(*scenes)));
    }

    // The trace outlives the engine, so lines logged while the engine tears down still land.
    double now = 0.0;
    Trace trace(options_.trace, out_, err_);
    trace.setClock([&now] { return now; });
    Engine engine(EngineOptions{.headless = true, .seed = options_.seed, .autopilot = options_.autopilot});
    connect(engine, trace, *scenes);
    for (const auto& [key, value] : options_.storeValues)
        engine.store().setInt(key, value);
    if (!engine.loadSceneNow(options_.startScene)) {
        return refuse(kExitDataError, fmt::format("scene {} could not be loaded", options_.startScene));
    }

    const bool scriptRan = play(engine, trace, script, now);
    engine.quit();
    trace.quit();
    return scriptRan ? kExitOk : kExitScriptErrors;
}

} // namespace wf
