// The game's start and quit beside an empty GLFW window's (bench/empty_window.c), each as its
// own process on a private virtual display (Xvfb with Mesa), timed from outside:
//
//   FirstFrame: the whole process of `wakeflip --seconds 0.017` (start, the first frames, quit)
//   against the empty window's (create, clear, swap, destroy); and, in the same runs, the time
//   from the process's start to its window's first picture, as the X server sees it.
//   Quit/N: the window is asked to close N seconds after it appeared, as a window manager asks
//   when the player clicks its close button; timed from the request to the process's end.
//
// Counters: empty_s, game_s and their ratio, per iteration; FirstFrame adds the time to the
// first picture, empty_picture_s, game_picture_s and picture_ratio. Children inherit the CPU
// affinity, so `taskset -c 3 startup_bench` pins both to one core. `--cold` gives every run a
// fresh, empty Mesa shader cache (a first start after installing); without it the cache in
// the user's folder is used as a player's would be.

#include "bench/support/FirstPicture.h"
#include "tests/app/XHands.h"
#include "tests/app/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wf::bench::FirstPicture;

bool g_cold = false;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// A folder of its own under the temporary folder, removed with it.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& name)
    {
        path = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// A child process on the display, its output dropped.
class Child {
public:
    Child(const std::string& display, std::vector<std::string> args)
    {
        std::vector<std::string> env{"DISPLAY=" + display};
        static int runs = 0;
        if (g_cold) {
            cache_.emplace("wakeflip-cold-cache-" + std::to_string(++runs));
            env.push_back("MESA_SHADER_CACHE_DIR=" + cache_->path.string());
        }
        for (char** e = environ; *e; ++e) {
            const bool replaced = std::strncmp(*e, "DISPLAY=", 8) == 0 ||
                                  (g_cold && std::strncmp(*e, "MESA_SHADER_CACHE_DIR=", 22) == 0);
            if (!replaced) env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        started_ = Clock::now();
        pid_ = wf::test::spawnQuietly(std::move(args), envp.data());
    }
    ~Child()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] Clock::time_point started() const { return started_; }
    /// Not ended yet (an ended child is reaped here).
    bool running()
    {
        if (pid_ <= 0 || ended_) return false;
        if (::waitpid(pid_, &status_, WNOHANG) != pid_) return true;
        ended_ = true;
        return false;
    }
    /// Waits for the end; true when it exited with status 0.
    bool wait()
    {
        if (pid_ <= 0) return false;
        if (!ended_) {
            if (::waitpid(pid_, &status_, 0) != pid_) return false;
            ended_ = true;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }
    /// How it ended, for an error message.
    [[nodiscard]] std::string outcome() const
    {
        if (pid_ <= 0) return "it could not be started";
        if (WIFSIGNALED(status_)) return "it was killed by signal " + std::to_string(WTERMSIG(status_));
        return "it exited with status " + std::to_string(WEXITSTATUS(status_));
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    Clock::time_point started_;
    std::optional<TempFolder> cache_;
};

const std::string* displayOrSkip(benchmark::State& state)
{
    std::string why;
    const wf::test::XvfbDisplay* display = wf::test::XvfbDisplay::shared(why);
    if (!display) {
        state.SkipWithError(("no virtual display: " + why).c_str());
        return nullptr;
    }
    return &display->name();
}

std::vector<std::string> game(const fs::path& dataDir, std::vector<std::string> more)
{
    // A returning player: the consent question is settled, so the splash runs as it would.
    std::vector<std::string> args{WF_GAME_BINARY, "--data-dir", dataDir.string(), "--set", "showConsent=1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void report(benchmark::State& state, double empty, double played, int runs, const std::string& prefix = "")
{
    state.counters["empty_" + prefix + "s"] = empty / runs;
    state.counters["game_" + prefix + "s"] = played / runs;
    state.counters[prefix + "ratio"] = played / empty;
}

/// One run of a program that ends by itself: the seconds to its first picture and to its end.
struct Run {
    double picture = 0.0;
    double whole = 0.0;
};

std::optional<Run> runToTheEnd(const std::string& display, FirstPicture& eyes, std::vector<std::string> args,
                               std::string& why)
{
    eyes.arm();
    Child child(display, std::move(args));
    const auto picture = eyes.wait([&] { return child.running(); }, std::chrono::seconds(30));
    const bool ok = child.wait();
    const double whole = secondsSince(child.started());
    if (!ok || !picture) {
        why = !ok ? child.outcome() : "its window showed no picture";
        return std::nullopt;
    }
    return Run{std::chrono::duration<double>(*picture - child.started()).count(), whole};
}

void BM_FirstFrame(benchmark::State& state)
{
    const std::string* display = displayOrSkip(state);
    if (!display) return;
    // Held open, so the server does not reset between runs as it does when its last client
    // leaves (a desktop's stays up).
    const wf::test::XHands x(*display);
    FirstPicture eyes(*display);
    if (!eyes.ready()) {
        state.SkipWithError("the virtual display reports no damage");
        return;
    }
    TempFolder data("wakeflip-startup-bench");
    Run empty, played;
    int runs = 0;
    for (auto _ : state) {
        std::string why;
        const auto bare = runToTheEnd(*display, eyes, {WF_EMPTY_WINDOW}, why);
        if (!bare) {
            state.SkipWithError(("the empty window did not run: " + why).c_str());
            return;
        }
        const auto wakeflip = runToTheEnd(*display, eyes, game(data.path, {"--seconds", "0.017"}), why);
        if (!wakeflip) {
            state.SkipWithError(("the game did not run: " + why).c_str());
            return;
        }
        state.SetIterationTime(wakeflip->whole);
        empty.whole += bare->whole;
        empty.picture += bare->picture;
        played.whole += wakeflip->whole;
        played.picture += wakeflip->picture;
        ++runs;
    }
    report(state, empty.whole, played.whole, runs);
    report(state, empty.picture, played.picture, runs, "picture_");
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// Seconds from the close request to the end of the process, or nothing when it went wrong.
std::optional<double> closeAfter(const std::string& display, wf::test::XHands& x, std::vector<std::string> args,
                                 double open)
{
    Child child(display, std::move(args));
    const auto start = Clock::now();
    while (!x.showsWindowOf(child.pid())) {
        if (secondsSince(start) > 30.0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(open));
    const auto asked = Clock::now();
    if (!x.askToClose(child.pid()) || !child.wait()) return std::nullopt;
    return secondsSince(asked);
}

void BM_Quit(benchmark::State& state)
{
    const std::string* display = displayOrSkip(state);
    if (!display) return;
    wf::test::XHands x(*display);
    if (!x.ready()) {
        state.SkipWithError("cannot connect to the virtual display");
        return;
    }
    TempFolder data("wakeflip-quit-bench");
    const double open = static_cast<double>(state.range(0));
    double empty = 0.0, played = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto bare = closeAfter(*display, x, {WF_EMPTY_WINDOW, "--wait"}, open);
        const auto wakeflip = closeAfter(*display, x, game(data.path, {}), open);
        if (!bare || !wakeflip) {
            state.SkipWithError(!bare ? "the empty window did not close" : "the game did not close");
            return;
        }
        state.SetIterationTime(*wakeflip);
        empty += *bare;
        played += *wakeflip;
        ++runs;
    }
    report(state, empty, played, runs);
}
// During the splash (its work built behind it), and on the main menu.
BENCHMARK(BM_Quit)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cold") == 0) {
            g_cold = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
