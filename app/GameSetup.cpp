/*
 * Turns run options into a game that is ready to play, in a fixed sequence. readGameFiles() checks
 * the folders and reads the script and scene catalog before an engine exists. connectGame() then
 * wires the engine to the trace and gives it scene builders, component types and a store, and
 * startGame() writes the --set values and loads the first scene. From there ScriptClock is asked
 * before a frame whether the run goes on. Refusals in readGameFiles() pass through refuseRun(),
 * which hands the status back so it can be returned directly.
 */
#include "app/GameSetup.h"

#include "app/CommandLine.h"
#include "app/ExitCode.h"
#include "app/Trace.h"
#include "app/GameComposition.h"
#include "frontend/FrontendSettings.h"
#include "frontend/VolumeControl.h"
#include "platform/ads/AdCall.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSimulation.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/audio/AudioClips.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "save/KnownKeys.h"
#include "save/ProgressKeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <system_error>

namespace wf {
namespace {

// Joins the build indices for the refusal message: entries 0, 1 and 2 give "0, 1, 2", and an empty
// catalog gives "none".
std::string listIndices(const std::vector<SceneEntry>& scenes)
{
    std::string out;
    for (const auto& s : scenes)
        out += (out.empty() ? "" : ", ") + std::to_string(s.index);
    return out.empty() ? "none" : out;
}

// The data root is checked before the data folder is made, so a wrong root leaves no new folder
// behind. The error_code overloads report through `ec` instead of throwing.
int checkFolders(const RunOptions& options, std::ostream& err)
{
    std::error_code ec;
    if (options.dataRoot.empty()) return refuseRun(err, kExitNoInput, "no game data folder found; pass --data-root DIR");
    if (!std::filesystem::is_directory(options.dataRoot, ec)) {
        return refuseRun(err, kExitNoInput,
                         fmt::format("the game data folder {} does not exist", options.dataRoot.string()));
    }
    if (options.dataDir.empty()) {
        return refuseRun(err, kExitCantCreate, "no per-user data folder (HOME is not set); pass --data-dir DIR");
    }
    std::filesystem::create_directories(options.dataDir, ec);
    // `ec` first holds the result of create_directories(). is_directory() runs only if that was
    // clear and then sets it anew, so the message carries the error of whichever call failed, or
    // "not a folder" when neither set one.
    if (ec || !std::filesystem::is_directory(options.dataDir, ec)) {
        return refuseRun(err, kExitCantCreate,
                         fmt::format("cannot create the data folder {}: {}", options.dataDir.string(),
                                     ec ? ec.message() : "not a folder"));
    }
    return kExitOk;
}

} // namespace

int refuseRun(std::ostream& err, int status, std::string_view message)
{
    err << "wakeflip: " << message << '\n';
    if (status == kExitUsage) err << '\n' << usageText();
    err << std::flush;
    return status;
}

// Stops at the first failure, so a broken catalog can leave files.script already filled; `files`
// is complete only on kExitOk.
int readGameFiles(const RunOptions& options, GameFiles& files, std::ostream& err)
{
    if (const int status = checkFolders(options, err); status != kExitOk) return status;

    if (options.script) {
        std::string error;
        auto loaded = loadScript(*options.script, error);
        if (!loaded) return refuseRun(err, kExitNoInput, error);
        files.script = std::move(*loaded);
    }

    std::string catalogError;
    auto scenes = loadSceneCatalog(options.dataRoot, catalogError);
    if (!scenes) return refuseRun(err, kExitDataError, catalogError);
    if (std::none_of(scenes->begin(), scenes->end(),
                     [&](const SceneEntry& s) { return s.index == options.startScene; })) {
        // The usage status makes refuseRun() print the usage text after this message.
        return refuseRun(err, kExitUsage,
                         fmt::format("--scene {}: there is no scene with that build index (the game has {})",
                                     options.startScene, listIndices(*scenes)));
    }
    files.scenes = std::move(*scenes);
    return kExitOk;
}

void connectGame(Engine& engine, Trace& trace, const RunOptions& options, const std::vector<SceneEntry>& scenes,
                 Browser::Launcher launcher, const PrepareEngine& prepare, StoreListener storeListener)
{
    // The sink is set first, so that what the later steps write to the log reaches the trace.
    // These callbacks hold the trace by reference.
    engine.log().setSink([&trace](std::string_view line) { trace.log(line); });
    engine.time().setTimeScaleObserver([&trace](float scale) { trace.timescale(scale); });
    engine.setSceneLoadObserver([&trace](int index) { trace.scene(index); });
    engine.browser().setLauncher(std::move(launcher));
    engine.browser().setOpenObserver([&trace](const std::string& address) { trace.url(address); });
    for (const SceneEntry& entry : scenes) {
        engine.setSceneBuilder(entry.index, entry.name, sceneFileBuilder(engine, options.dataRoot, entry.file));
    }
    registerGameModules(engine.registry());
    AudioClips::shared().loadFile((options.dataRoot / "audio" / "clips.json").string(), engine.log());
    installFrontendSettings(options.dataRoot, engine.log());
    AdNetworks& ads = AdNetworks::installFromData(engine, options.dataRoot);
    ads.simulation().addObserver([&trace](const AdCall& call) { trace.ad(adTraceFields(call)); });
    if (prepare) prepare(engine);

    if (gameBackends().eventFiles) engine.setAnalyticsFolder(options.dataDir);
    engine.analytics().addObserver([&trace](const AnalyticsEvent& e) {
        trace.event(sinkName(e.sink), e.name, e.parameterName, e.parameterValue);
    });
    auto store = gameBackends().openStore(options.dataDir, engine.log());
    // Both observers are attached while the store is still held here, since setStore() below takes
    // it over. The trace gets its line before the listener is called, and an empty listener is
    // skipped.
    store->setWriteObserver([&trace, listener = std::move(storeListener)](std::string_view key, std::int32_t value) {
        trace.store(key, value);
        if (listener) listener(key, value);
    });
    // Only the length of a byte value is traced, not its content.
    store->setBytesWriteObserver(
        [&trace](std::string_view key, std::span<const std::uint8_t> value) { trace.storeBytes(key, value.size()); });
    engine.setStore(std::move(store));
}

std::vector<std::string> storeValueNotes(const KeyValueStore& store, const StoreValues& values)
{
    std::vector<std::string> notes;
    bool selects = false;
    for (const auto& [key, value] : values) {
        const std::string known = save::knownIntKey(key);
        // An empty answer means that no key matches; an answer that differs from `key` is the
        // spelling the game does read.
        if (known.empty()) {
            notes.push_back(fmt::format("--set {}={}: the game reads no key \"{}\"; it is stored, but nothing uses it",
                                        key, value, key));
        } else if (known != key) {
            notes.push_back(
                fmt::format("--set {}={}: keys are spelt case by case and the game reads \"{}\", not \"{}\"; "
                            "it is stored, but nothing uses it",
                            key, value, known, key));
        }
        // Remembers that this run set the selected jet ski, so a choice left in the store by an
        // earlier run gets no note below.
        selects |= key == save::kSelectedBoat.name;
    }
    // A level rides the selected jet ski only when it is owned: name the key that unlocks it.
    const std::int32_t selected = save::read(store, save::kSelectedBoat);
    const std::int32_t rides = save::rideableBoat(store, save::kJetSkiCount);
    if (selects && rides != selected) {
        // Inside 1..kJetSkiCount the mismatch is put down to a lock, and the note names the key to
        // set. A selection such as 0 is out of range and gets the other text.
        if (selected >= 1 && selected <= save::kJetSkiCount) {
            notes.push_back(fmt::format("--set {}={}: jet ski {} is locked, so a level starts on jet ski {}; "
                                        "add --set {}=0 to ride it",
                                        save::kSelectedBoat.name, selected, selected, rides,
                                        save::JetSkiKey(selected).name()));
        } else {
            notes.push_back(fmt::format("--set {}={}: the jet skis are 1..{}, so a level starts on jet ski {}",
                                        save::kSelectedBoat.name, selected, save::kJetSkiCount, rides));
        }
    }
    return notes;
}

bool startGame(Engine& engine, const RunOptions& options)
{
    for (const auto& [key, value] : options.storeValues)
        engine.store().setInt(key, value);
    // The notes compare against the store, so they follow the writes above. The scene loads last
    // and so starts with the --set values in place.
    for (const std::string& note : storeValueNotes(engine.store(), options.storeValues))
        engine.log().write(note);
    VolumeControl::applyStored(engine);
    return engine.loadSceneNow(options.startScene);
}

ScriptClock::ScriptClock(Engine& engine, Trace& trace, const std::vector<ScriptLine>& script,
                         const RunOptions& options)
    : engine_(engine), script_(script), executor_(engine, trace)
{
    // --seconds wins over the script's cap when a run has both. With neither, limit_ stays at -1
    // and time alone does not end the run.
    if (options.seconds) {
        limit_ = *options.seconds;
    } else if (options.script) {
        limit_ = kScriptTimeLimit;
        limitIsTheCap_ = true;
    }
}

// Due lines run before the limit is checked: with --seconds 60, a line at 60.0 still runs,
// although the frame that starts there does not. A `quit` line also holds back the lines after it,
// even those due at the same time.
bool ScriptClock::beforeFrame(double now)
{
    // Frame times are sums of float steps: a line due "at" a frame's start must not slip a frame.
    constexpr double kSlack = 1e-9;
    while (next_ < script_.size() && script_[next_].time <= now + kSlack && !executor_.quitRequested()) {
        // next_ moves on even when a line fails, so each line is tried once, and |= keeps an
        // earlier failure.
        failed_ |= !executor_.run(script_[next_++]);
    }
    if (executor_.quitRequested()) return false;
    if (limit_ >= 0.0 && now + kSlack >= limit_) {
        // Only the built-in cap is logged; reaching --seconds is the end that was asked for.
        if (limitIsTheCap_) engine_.log().write("Stopped after one hour of game time: the script never quits");
        return false;
    }
    return true;
}

} // namespace wf
