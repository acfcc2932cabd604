/*
 * Measures how the autopilot fares on the levels and prints the outcome as a Markdown table.
 * runLevelReport() prepares a scratch data folder, checks the game files once and calls
 * rideLevel() for each pairing of level and jet ski. A ride builds an engine of its own with a
 * store in memory, steps frames until an analytics event announces the result or time runs out,
 * and returns a LevelRide. levelReportTable() turns the collected rides into rows.
 */
#include "app/LevelReport.h"

#include "app/ExitCode.h"
#include "app/GameSetup.h"
#include "app/HeadlessRunner.h"
#include "app/Trace.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/store/MemoryStore.h"
#include "save/ProgressKeys.h"

#include <fmt/format.h>

#include <ostream>
#include <streambuf>
#include <system_error>
#include <unistd.h>

namespace wf {
namespace {

constexpr int kGameplayScene = 1;
/// The brief is open by then, as a player would see it before pressing start.
constexpr double kStartAt = 2.0;
/// After the countdown's failure tick, anything still undecided has no result.
constexpr double kGiveUpAfterCountdown = 5.0;
constexpr std::string_view kCompleted = "Level Completed : ";
constexpr std::string_view kFailed = "Level Failed : ";
constexpr std::string_view kReason = " => Reason : ";

/// Swallows the log and trace of the rides: the report is the only output.
class NullBuffer : public std::streambuf {
protected:
    // Reporting success for each character keeps the stream from going into a failed state.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

struct Counts {
    int barrels = 0;
    int riders = 0;
};

// Walks the node and everything below it, adding to `out`, so the caller passes zeroed counts. A
// node with both the tag and an AI rider counts in both.
void countHazards(const SceneNode& n, Counts& out)
{
    if (n.compareTag(JetSkiController::kExplosionTag)) ++out.barrels;
    if (const auto* ski = n.getComponent<JetSkiController>(); ski && ski->isAI) ++out.riders;
    for (std::size_t i = 0; i < n.childCount(); ++i) countHazards(*n.child(i), out);
}

/// A folder of its own for the progress file the game set-up opens; the rides swap it for
/// a store in memory, and it is removed afterwards.
class ScratchFolder {
public:
    // The process id in the name keeps reports running side by side in separate folders.
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / fmt::format("wakeflip-level-report-{}", ::getpid()))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

// A ride that cannot start returns early with the cause in `failure` and the measurements not
// filled in. The --set values in `options` are not applied, because startGame() is not used here.
LevelRide rideLevel(const RunOptions& options, int level, int model, std::optional<int> countdown)
{
    LevelRide ride;
    ride.level = level;
    ride.model = model;
    NullBuffer nothing;
    std::ostream quiet(&nothing);
    GameFiles files;
    if (readGameFiles(options, files, quiet) != kExitOk) {
        ride.failure = "no game data";
        return ride;
    }

    Trace trace(false, quiet, quiet);
    Engine engine(EngineOptions{.headless = true, .seed = options.seed, .autopilot = true});
    connectGame(engine, trace, options, files.scenes, Browser::headlessLauncher(), {});
    // Replaces the store connectGame() opened, so no ride inherits progress from the one before.
    // The reference below must be taken after this swap.
    engine.setStore(std::make_unique<MemoryStore>());
    KeyValueStore& store = engine.store();
    store.setInt(save::kLevelNo.name, level);
    store.setInt(save::kLevelsUnlocked.name, level);
    store.setInt(save::kSelectedBoat.name, model);
    // With every jet ski owned, the level starts on `model` and not on a substitute for a locked
    // one.
    for (int m = 1; m <= save::kJetSkiCount; ++m) store.setInt(save::JetSkiKey(m).name(), save::kJetSkiOwned);

    // Negative means "not yet" for both times; the frame loop tests them that way.
    double startedAt = -1.0;
    double endedAt = -1.0;
    const std::string completed = fmt::format("{}{}", kCompleted, level);
    // The level is followed by the reason marker, so the prefix for level 1 does not match a
    // failure of level 12. Whatever comes after the prefix becomes the reason in the report.
    const std::string failed = fmt::format("{}{}{}", kFailed, level, kReason);
    engine.analytics().addObserver([&](const AnalyticsEvent& e) {
        // The first result stands; later events cannot overwrite it.
        if (endedAt >= 0.0) return;
        if (e.name == completed) {
            ride.completed = true;
        } else if (e.name.starts_with(failed)) {
            ride.failure = e.name.substr(failed.size());
        } else {
            return;
        }
        endedAt = engine.time().time();
    });
    if (!engine.loadSceneNow(kGameplayScene)) {
        ride.failure = "the gameplay scene could not be loaded";
        return ride;
    }

    auto* gc = engine.findComponent<GameController>();
    LevelManager* lm = gc ? gc->activeLevel() : nullptr;
    if (!lm) {
        ride.failure = "no such level";
        return ride;
    }
    ride.recommended = lm->RecommendedJetSki;
    // Changed before GameStart() is called, and read back below so that the report shows the
    // countdown really used.
    if (countdown) lm->TimeToDrop = *countdown;
    ride.countdown = lm->TimeToDrop;
    Counts counts;
    // Counted before the first frame, so the numbers describe the level as loaded, not what is
    // left after the ride.
    countHazards(lm->node(), counts);
    ride.barrels = counts.barrels;
    ride.riders = counts.riders;

    const float frame = 1.0f / HeadlessRunner::kFramesPerSecond;
    for (std::int64_t n = 0; endedAt < 0.0; ++n) {
        const double now = static_cast<double>(n) / HeadlessRunner::kFramesPerSecond;
        // The first frame at or past kStartAt is number 120, since 120 / 60 = 2.0. startedAt is
        // read from the engine's time, the clock endedAt uses too, so their difference is the
        // riding time.
        if (startedAt < 0.0 && now >= kStartAt) {
            gc->GameStart();
            startedAt = engine.time().time();
        }
        // With a countdown of 60 the ride is given up once more than 65 s have passed since the
        // start. endedAt then stays negative, which becomes "no result" below.
        if (startedAt >= 0.0 && engine.time().time() - startedAt > ride.countdown + kGiveUpAfterCountdown) break;
        engine.input().beginFrame();
        frameWithAds(engine, AdNetworks::find(engine), frame);
    }

    // A ride without a result counts the time up to the moment it was given up.
    ride.secondsUsed = (endedAt >= 0.0 ? endedAt : engine.time().time()) - startedAt;
    if (endedAt < 0.0) ride.failure = "no result";
    ride.gates = lm->TotalCheckPoint;
    ride.gatesTaken = lm->currentCheckPoint;
    ride.stunts = lm->stuntTotal;
    ride.stuntsDone = lm->stuntCurrent;
    // The store began empty, so this is the balance after one ride.
    ride.coinsPaid = store.getInt(save::kEarnedCoins.name, save::kEarnedCoins.defaultValue);
    return ride;
}

std::string levelReportTable(const std::vector<LevelRide>& rides)
{
    std::string out = "| level | jet ski | result | time used (s) | spare (s) | countdown (s) | gates | stunts | barrels "
                      "| riders | coins |\n";
    out += "| ---: | :--- | :--- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
    for (const LevelRide& r : rides) {
        // A ride that was not completed shows its failure text in the result column, so failed
        // rides keep their row.
        const std::string result = r.completed ? "completed" : r.failure;
        const std::string model = r.model == r.recommended ? fmt::format("{} (recommended)", r.model)
                                                           : std::to_string(r.model);
        out += fmt::format("| {} | {} | {} | {:.1f} | {:.1f} | {} | {}/{} | {}/{} | {} | {} | {} |\n", r.level, model,
                           result, r.secondsUsed, r.spareSeconds(), r.countdown, r.gatesTaken, r.gates,
                           r.stuntsDone, r.stunts, r.barrels, r.riders, r.coinsPaid);
    }
    return out;
}

int runLevelReport(const RunOptions& options, std::ostream& out, std::ostream& err)
{
    ScratchFolder scratch;
    RunOptions ride = options;
    ride.dataDir = scratch.path();
    // No script is run during the rides, so one named in the options is dropped and cannot make
    // readGameFiles() fail.
    ride.script.reset();
    ride.startScene = kGameplayScene;
    {
        // Checked once here with the real `err`, because rideLevel() repeats the reading with its
        // messages swallowed. The block drops the files again, as each ride loads its own.
        GameFiles files;
        if (const int status = readGameFiles(ride, files, err); status != kExitOk) return status;
    }
    std::vector<LevelRide> rides;
    // A chosen level makes both bounds equal: reportLevel 4 rides only level 4, once on each jet
    // ski. Without it the range is 1 to kLevelCount.
    const int first = options.reportLevel.value_or(1);
    const int last = options.reportLevel.value_or(save::kLevelCount);
    for (int level = first; level <= last; ++level) {
        for (int model = 1; model <= save::kJetSkiCount; ++model) rides.push_back(rideLevel(ride, level, model));
    }
    out << levelReportTable(rides) << std::flush;
    return kExitOk;
}

} // namespace wf
