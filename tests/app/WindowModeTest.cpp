// The real wakeflip binary without --headless: on a virtual display (Xvfb with Mesa) it
// opens the window, and without one it says so and plays the headless game instead.

#include "AppTestSupport.h"
#include "support/WakeflipProcess.h"
#include "XHands.h"
#include "XvfbDisplay.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "save/ProgressKeys.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>


#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace wf {
namespace {

using nlohmann::json;

using Outcome = test::ProcessOutcome;
using test::readWholeFile;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// An RGB picture read back from a PNG.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    static Picture load(const std::filesystem::path& file)
    {
        Picture p;
        int channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &p.width, &p.height, &channels, 3),
                                                      stbi_image_free);
        if (data) p.rgb.assign(data.get(), data.get() + static_cast<std::size_t>(p.width) * p.height * 3);
        return p;
    }

    /// Share of the pixels taken by the commonest colour (to 4 bits a channel), and how many
    /// such colours there are.
    [[nodiscard]] std::pair<double, std::size_t> colourSpread() const
    {
        std::map<std::uint32_t, std::size_t> counts;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            ++counts[(rgb[i] >> 4) << 8 | (rgb[i + 1] >> 4) << 4 | (rgb[i + 2] >> 4)];
        std::size_t top = 0;
        for (const auto& [colour, n] : counts) top = std::max(top, n);
        return {rgb.empty() ? 1.0 : static_cast<double>(top) / static_cast<double>(rgb.size() / 3), counts.size()};
    }
};

class WindowMode : public ::testing::Test {
protected:
    /// Runs the binary with `env` ("NAME=value" words) in place of the display variables.
    Outcome wakeflip(const std::vector<std::string>& env, const std::vector<std::string>& args) const
    {
        return test::runWakeflip(args, dir_.path(), env, /*withoutDisplay=*/true);
    }

    /// The game's data and a progress folder of the scratch folder (`user` unless named).
    std::vector<std::string> withData(std::vector<std::string> more, const std::string& user = "user") const
    {
        std::vector<std::string> args{"--data-dir", (dir_.path() / user).string(), "--data-root", WF_DATA_ROOT};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    test::ScratchDir dir_;
};

TEST_F(WindowMode, WithoutADisplayTheAutopilotRidesLevelOne)
{
    const Outcome o = wakeflip({}, withData({}));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto errLines = linesOf(o.err);
    ASSERT_EQ(errLines.size(), 1u) << o.err;
    EXPECT_NE(errLines[0].find("no display"), std::string::npos) << o.err;
    EXPECT_NE(errLines[0].find("playing the headless game instead"), std::string::npos) << o.err;

    const auto lines = linesOf(o.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("The autopilot rides level 1", 0), 0u) << o.out;
    for (const auto& l : lines) EXPECT_NE(l.front(), '{') << "a readable log, not JSON: " << l;
    EXPECT_NE(o.out.find("Level Started : 1"), std::string::npos) << o.out;
    const bool ended = o.out.find("Level Completed : 1") != std::string::npos ||
                       o.out.find("Level Failed : 1") != std::string::npos;
    EXPECT_TRUE(ended) << "the ride reaches an end of the level within the demo:\n" << o.out;
    EXPECT_LT(lines.size(), 40u) << "short";
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "user" / "progress.db")) << "the player's progress is left alone";
}

TEST_F(WindowMode, WithoutADisplayAToolsRunStaysAsAsked)
{
    const auto script = dir_.write("run.txt", "0.5 get GameManager\n1 quit\n");
    const auto args = withData({"--scene", "1", "--script", script.string(), "--trace"});
    const Outcome window = wakeflip({}, args);
    auto headlessArgs = args;
    headlessArgs.push_back("--headless");
    const Outcome headless = wakeflip({}, headlessArgs);
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.out, headless.out);
    EXPECT_EQ(test::ofType(test::traceLines(window.out), "get").size(), 1u) << window.out;
}

TEST_F(WindowMode, CommandLineRefusals)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* mention;
    };
    const Case cases[] = {
        {{"--at", "2"}, 64, "it needs --screenshot FILE"},
        {{"--screenshot", "x.png", "--headless"}, 64, "--screenshot needs the window"},
        {{"--screenshot", "x.png", "--at", "soon"}, 64, "--at wants a number of seconds"},
        {{"--screenshot", "x.png", "--at", "-1"}, 64, "--at wants a number of seconds"},
        {{"--screenshot", "x.png"}, 69, "no display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mention);
        const Outcome o = wakeflip({}, withData(c.args));
        EXPECT_EQ(o.status, c.status);
        EXPECT_NE(o.err.find(c.mention), std::string::npos) << o.err;
    }
}

class WindowOnXvfb : public WindowMode {
protected:
    /// The environment of a window run on the display; the sound as the machine has it.
    static std::vector<std::string> on(const test::XvfbDisplay& display, std::vector<std::string> more = {})
    {
        more.push_back("DISPLAY=" + display.name());
        return more;
    }

    void expectPicture(const std::filesystem::path& png)
    {
        const Picture p = Picture::load(png);
        ASSERT_EQ(p.width, 1280) << png;
        ASSERT_EQ(p.height, 720) << png;
        const auto [commonest, colours] = p.colourSpread();
        EXPECT_LT(commonest, 0.8) << "one colour fills most of " << png;
        EXPECT_GT(colours, 64u) << "too few colours in " << png;
    }
};

TEST_F(WindowOnXvfb, ScreenshotsOfTheFrontEndAndALevel)
{
    WF_REQUIRE_XVFB(display);
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"front end", {"--scene", "0", "--at", "1"}},
        {"level", {"--scene", "1", "--at", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = dir_.path() / (std::string(c.name) + ".png");
        auto args = c.args;
        args.insert(args.end(), {"--screenshot", png.string()});
        const Outcome o = wakeflip(on(*display), withData(args));
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.err.find("Screenshot written to " + png.string()), std::string::npos) << o.err;
        expectPicture(png);
    }
}

TEST_F(WindowOnXvfb, AWindowReopensAsBigAsItWasClosedAndSizeOverridesIt)
{
    WF_REQUIRE_XVFB(display);
    const auto kept = dir_.path() / "user" / "window.txt";
    auto keptSize = [&] {
        std::istringstream in(readWholeFile(kept));
        int x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        return std::pair{w, h};
    };
    const Outcome first = wakeflip(on(*display), withData({"--size", "900x640", "--seconds", "0.3"}));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(keptSize(), (std::pair{900, 640}));
    // No --size: the window opens as it was, and is kept so again, without a rewrite.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(kept, longAgo);
    const Outcome second = wakeflip(on(*display), withData({"--seconds", "0.3"}));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(keptSize(), (std::pair{900, 640}));
    EXPECT_EQ(std::filesystem::last_write_time(kept), longAgo) << "a window left where it was is not written again";

    // A picture run is the same whatever a played run left, and leaves the kept size alone.
    const auto png = dir_.path() / "upright.png";
    const Outcome shot =
        wakeflip(on(*display), withData({"--size", "600x800", "--screenshot", png.string(), "--at", "0.2"}));
    ASSERT_EQ(shot.status, 0) << shot.err;
    const Picture p = Picture::load(png);
    EXPECT_EQ(p.width, 600);
    EXPECT_EQ(p.height, 800);
    EXPECT_EQ(keptSize(), (std::pair{900, 640}));

    std::ofstream(kept, std::ios::trunc) << "broken\n";
    const Outcome broken = wakeflip(on(*display), withData({"--seconds", "0.3"}));
    ASSERT_EQ(broken.status, 0) << broken.err;
    EXPECT_NE(broken.err.find("no usable window size"), std::string::npos) << broken.err;
    EXPECT_EQ(keptSize(), (std::pair{1280, 720}));
}

TEST_F(WindowOnXvfb, WindowAndHeadlessReachTheSameState)
{
    WF_REQUIRE_XVFB(display);
    struct Case {
        const char* name;
        const char* scene;
        const char* script;
        std::size_t gets;
    };
    const Case cases[] = {
        // Start, throttle and steer, pause with the back key, ask where things stand.
        {"a ride", "1", R"(0.5 click UI/BriefPanel/Start
1 axis Vertical 1
1.5 axis Horizontal 0.6
2 get JetSkis/JetSki1
2.5 key Escape
2.75 get JetSkis/JetSki1
2.75 get UI/InGame/Timer:TextLabel
3 quit
)", 3},
        // Level selection's and the level pick's interstitials hold both still until a click
        // and the back key close them.
        {"an ad", "0", R"(0.5 click Consent/Dialog/Yes
7 click Mainmenu/MMPanel/Play
8.5 click Mainmenu/BSPanel/Go
9.5 click AdCard
10 click Mainmenu/LSPanel/Levels/Level1
11 get Mainmenu
11.5 key Escape
12 get UI/InGame/Timer:TextLabel
12.5 quit
)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto script = dir_.write("script.txt", c.script);
        // Low graphics quality draws faster; the store write it makes shows in both traces alike.
        // Each mode starts from an empty progress folder of its own.
        const std::vector<std::string> args{"--scene", c.scene, "--script", script.string(), "--trace",
                                            "--seed", "7", "--set", "Graphics=0"};
        const Outcome window = wakeflip(on(*display), withData(args, std::string("window-") + c.scene));
        auto headlessArgs = withData(args, std::string("headless-") + c.scene);
        headlessArgs.push_back("--headless");
        const Outcome headless = wakeflip({}, headlessArgs);
        ASSERT_EQ(window.status, 0) << window.err;
        ASSERT_EQ(headless.status, 0) << headless.err;

        const auto w = test::traceLines(window.out);
        const auto h = test::traceLines(headless.out);
        // Every report but the debug log is the game's state: they must be the same, in order.
        EXPECT_EQ(test::without(w, "log"), test::without(h, "log"));
        EXPECT_EQ(test::ofType(h, "get").size(), c.gets) << headless.out;
        // The window may log more (its device, its sound), but never lose a line of the game's.
        const auto wl = test::ofType(w, "log");
        auto at = wl.begin();
        for (const json& line : test::ofType(h, "log")) {
            at = std::find(at, wl.end(), line);
            ASSERT_NE(at, wl.end()) << "missing from the window's log: " << line.dump();
            ++at;
        }
    }
}

TEST_F(WindowOnXvfb, WhatARunWritesUpToItsQuitIsKept)
{
    WF_REQUIRE_XVFB(display);
    Log log;
    log.setSink({});
    auto storeOf = [&](const std::string& user) { return SqliteStore::open(dir_.path() / user / "progress.db", log); };
    // Connected first, so the display does not reset between the runs.
    test::XHands hands(display->name());
    ASSERT_TRUE(hands.ready());

    // The consent answered in the very frame a script quits: both of its writes are kept.
    const auto script = dir_.write("answer.txt", "0.5 click Consent/Dialog/Yes\n0.5 quit\n");
    const Outcome answered = wakeflip(on(*display), withData({"--script", script.string(), "--trace"}, "scripted"));
    ASSERT_EQ(answered.status, 0) << answered.err;
    EXPECT_EQ(test::traceLines(answered.out).back().value("type", ""), "quit") << "the trace is whole";
    {
        const auto store = storeOf("scripted");
        EXPECT_EQ(save::read(*store, save::kShowConsent), 1);
        EXPECT_EQ(save::read(*store, save::kSetConsent), 1);
    }

    // A played run closed from its title bar, as a window manager asks: the progress and the
    // window's place are both kept.
    std::vector<std::string> env{"DISPLAY=" + display->name()};
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = test::spawnQuietly(
        {WF_BINARY, "--data-dir", (dir_.path() / "played").string(), "--data-root", WF_DATA_ROOT, "--set", "EarnedCoins=4321"},
        envp.data());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 3000 && !hands.showsWindowOf(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Into the splash, with the renderer's work behind it under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const bool asked = hands.askToClose(pid);
    if (!asked) ::kill(pid, SIGKILL);
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(asked) << "the window was on view";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(save::read(*storeOf("played"), save::kEarnedCoins), 4321);
    std::istringstream kept(readWholeFile(dir_.path() / "played" / "window.txt"));
    int x = -1, y = -1, width = 0, height = 0;
    kept >> x >> y >> width >> height;
    EXPECT_EQ((std::pair{width, height}), (std::pair{1280, 720})) << "window.txt";
}

TEST_F(WindowOnXvfb, SoundIsHeardThroughTheDevice)
{
    WF_REQUIRE_XVFB(display);
    // OpenAL Soft's wave writer stands in for a sound card: what the game plays lands in a file.
    const auto wav = dir_.path() / "heard.wav";
    const auto conf = dir_.write("alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wav.string() + "\n");
    const auto script = dir_.write("ride.txt", "0.5 click UI/BriefPanel/Start\n1 axis Vertical 1\n2 quit\n");
    const Outcome o = wakeflip(on(*display, {"ALSOFT_CONF=" + conf.string(), "ALSOFT_DRIVERS=wave"}),
                               withData({"--scene", "1", "--script", script.string(), "--set", "Graphics=0"}));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("No sound device"), std::string::npos) << o.err;

    const std::string data = readWholeFile(wav);
    const auto chunk = data.find("data");
    ASSERT_NE(chunk, std::string::npos) << "no wave data written";
    std::size_t loud = 0, samples = 0;
    for (std::size_t i = chunk + 8; i + 1 < data.size(); i += 2, ++samples) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(data[i]) |
                                                 static_cast<std::uint8_t>(data[i + 1]) << 8);
        if (std::abs(v) > 300) ++loud;
    }
    ASSERT_GT(samples, 0u);
    EXPECT_GT(loud, samples / 100) << "the engine and the splash should be heard";
}

TEST_F(WindowOnXvfb, WithoutASoundDeviceTheGameRunsSilent)
{
    WF_REQUIRE_XVFB(display);
    const auto script = dir_.write("quit.txt", "0.5 quit\n");
    const Outcome o = wakeflip(on(*display, {"ALSOFT_DRIVERS=none-such"}),
                               withData({"--scene", "1", "--script", script.string(), "--set", "Graphics=0"}));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto lines = linesOf(o.err);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No sound device found: the game runs silent"), 1) << o.err;
}

} // namespace
} // namespace wf
