// The window's frame loop driven by a scripted window with its own clock: standing still in
// the background, frame timing, keys, full screen and the ways the loop ends.

#include "platform/PresentationComponents.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/openal/WindowAudio.h"
#include "platform/engine/Engine.h"
#include "platform/render/AdOverlay.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/UIRect.h"
#include "platform/window/WindowLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace wf {
namespace {

/// A window whose events and clock the test writes. Each poll lets `pollTakes` pass (a
/// frame's work); waits and sleeps let their own time pass.
class ScriptedWindow : public WindowSurface {
public:
    std::vector<WindowEvent> poll() override { return next(pollTakes); }
    // Counts the wait and lets the whole of `seconds` pass, even when the script returns events.
    // Waits and plain polls share one numbering, so a script's poll number counts both.
    std::vector<WindowEvent> waitAndPoll(double seconds) override
    {
        ++waits;
        return next(seconds);
    }
    bool closeRequested() const override { return close; }
    void swapBuffers() override { ++swaps; }
    // Zero while minimised, whatever `size` says, so a loop that drew then would have no area to
    // draw into.
    Vec2 framebufferSize() const override { return minimisedNow ? Vec2(0.0f) : size; }
    bool focused() const override { return focusedNow; }
    bool minimised() const override { return minimisedNow; }
    void toggleFullscreen() override { ++fullscreenToggles; }
    PhysicalControls readControls() const override { return controls; }
    double now() const override { return clock; }
    // Moves the scripted clock instead of blocking. A paced loop sees its wait go by, the test
    // takes no real time over it, and `slept` keeps the sum for the checks.
    void sleep(double seconds) override
    {
        slept += seconds;
        clock += seconds;
    }

    /// Called on every poll with its number (from 0), before the time passes; may change
    /// the window and return events.
    std::function<std::vector<WindowEvent>(int poll)> script;

    bool close = false;
    bool focusedNow = true;
    bool minimisedNow = false;
    Vec2 size{1280, 720};
    PhysicalControls controls;
    // Starts away from zero, so a first frame measured from zero instead of from the loop's start
    // would show as a huge step.
    double clock = 100.0;
    // Zero by default: time then passes only in waits and sleeps, or where a test moves `clock`
    // itself.
    double pollTakes = 0.0;
    double slept = 0.0;
    int polls = 0;
    int waits = 0;
    int swaps = 0;
    int fullscreenToggles = 0;

private:
    std::vector<WindowEvent> next(double passes)
    {
        // The script runs before the count and the clock move on. It sees its own poll's number,
        // while code running later in the same turn reads `polls` as one more.
        auto events = script ? script(polls) : std::vector<WindowEvent>{};
        ++polls;
        clock += passes;
        return events;
    }
};

class WindowLoopTest : public ::testing::Test {
protected:
    WindowLoopTest()
    {
        registerPresentationComponents(engine.registry());
        engine.log().setSink({});
    }

    // Builds a loop without sound that counts its pictures in `draws`. The loop works on the
    // fixture's engine and window, which outlive any loop local to a test body.
    WindowLoop loop(WindowLoop::Settings settings = {})
    {
        return WindowLoop(engine, window, [this](int, int) { ++draws; }, nullptr, settings);
    }

    Engine engine;
    ScriptedWindow window;
    int draws = 0;
};

TEST_F(WindowLoopTest, StandsStillWhileMinimisedOrInTheBackground)
{
    // Polls 10..39 in the background (0.1 s each: 3 s), 40..59 minimised, then back.
    window.pollTakes = 1.0 / 60;
    // Not focused covers polls 10 to 59, so the minimised polls 40 to 59 count as background too.
    // Poll 70 asks to close and gets no frame.
    window.script = [this](int poll) {
        window.focusedNow = poll < 10 || poll >= 60;
        window.minimisedNow = poll >= 40 && poll < 60;
        if (poll == 70) window.close = true;
        return std::vector<WindowEvent>{};
    };
    std::vector<float> dts;
    // The first count takes in minimised draws as well. Only because the second must be zero does
    // a positive first count prove drawing in the background.
    int drawsWhileStill = 0, drawsWhileMinimised = 0;
    int lastFramePoll = -1;
    WindowLoop l(engine, window,
                 [&](int, int) {
                     if (!window.focusedNow) ++drawsWhileStill;
                     if (window.minimisedNow) ++drawsWhileMinimised;
                 },
                 nullptr, {.fixedStep = false, .paced = false});
    l.run({.beforeFrame = [&](double start, double end) {
        dts.push_back(static_cast<float>(end - start));
        // Read after the poll was counted: the last frame belongs to poll 69, so this ends at 70.
        lastFramePoll = window.polls;
        return true;
    }});

    // Polls 0 to 9 and 60 to 69 each give a frame; the fifty between them give none.
    EXPECT_EQ(l.framesRun(), 10 + 10) << "no frame while it stood still";
    EXPECT_EQ(lastFramePoll, 70);
    EXPECT_GT(drawsWhileStill, 0) << "a window in the background still shows its picture";
    EXPECT_EQ(drawsWhileMinimised, 0) << "nothing to draw into while minimised";
    // Poll 10 is still an ordinary poll, as it is the one that finds the window in the background.
    // The waits are then polls 11 to 60, which makes fifty.
    EXPECT_GE(window.waits, 50) << "standing still waits for events instead of spinning";
    // The small allowance covers rounding: the times are differences of clock values near 100,
    // narrowed to float.
    for (float dt : dts) EXPECT_LE(dt, 1.0f / 60 + 1e-6f) << "the 5 s of standing still never reach the game";
    // Twenty frames of at most 1/60 s come to 20/60 s, so one more frame's worth is a bound that a
    // single 0.1 s wait leaking in would break.
    EXPECT_LT(engine.time().unscaledTime(), 21.0 / 60);
}

TEST_F(WindowLoopTest, SoundWaitsWhileTheGameStandsStill)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1); // a device on every machine, silent
    AudioClips::shared().add(AudioClip{"Hum", 1.0f, {}});
    SoundSource& hum = engine.activeScene().createNode("Hum").addComponent<SoundSource>();
    hum.setClip("Hum");
    // Looped, so the sound cannot reach its end during the run and `isPlaying` at the end tells
    // only about the standing still.
    hum.setLoop(true);
    hum.play();
    WindowAudio audio(engine);
    ASSERT_TRUE(audio.audible());

    std::vector<bool> mutedAt;
    window.script = [&](int poll) {
        // Noted before this poll changes the focus, so entry n shows what turn n - 1 left behind.
        // Focus goes at poll 5 and returns at poll 10, hence entry 5 is still unmuted and entry 10
        // still muted.
        mutedAt.push_back(audio.muted());
        window.focusedNow = poll < 5 || poll >= 10;
        window.close = poll == 15;
        return std::vector<WindowEvent>{};
    };
    WindowLoop l(engine, window, {}, &audio, {.fixedStep = false, .paced = false});
    l.run({});
    ASSERT_EQ(mutedAt.size(), 16u);
    EXPECT_FALSE(mutedAt[5]) << "the poll that finds it in the background";
    EXPECT_TRUE(mutedAt[7]);
    EXPECT_TRUE(mutedAt[10]);
    EXPECT_FALSE(mutedAt[12]) << "back in front: the sound carries on";
    EXPECT_TRUE(hum.isPlaying());
    // Still one voice: going to the background and back neither dropped the sound nor started it a
    // second time.
    EXPECT_EQ(audio.mirror().voiceCount(), 1u);
}

TEST_F(WindowLoopTest, TheSoundDeviceOpensBehindTheStartAndTheFirstFramesSoundsStartInIt)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    AudioClips::shared().add(AudioClip{"Splash", 1.0f, {}});
    std::vector<std::string> lines;
    // Collects the log from before the sound device is opened, so a line written too early would
    // be caught.
    engine.log().setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    SoundSource& splash = engine.activeScene().createNode("Splash").addComponent<SoundSource>();
    splash.setClip("Splash");
    splash.play();

    WindowAudio audio(engine);
    EXPECT_TRUE(lines.empty()) << "the opening thread writes nothing to the log";
    std::size_t voicesAfterFirstFrame = 0;
    window.script = [&](int poll) {
        // Poll 1 comes right after the frame of poll 0, so this is the count that the first frame
        // left.
        if (poll == 1) voicesAfterFirstFrame = audio.mirror().voiceCount();
        window.close = poll == 2;
        return std::vector<WindowEvent>{};
    };
    WindowLoop l(engine, window, {}, &audio, {.fixedStep = true, .paced = false});
    l.run({});
    EXPECT_EQ(voicesAfterFirstFrame, 1u) << "the splash's sound starts in the first frame";
    // The sink refers to the local `lines`, and the engine belongs to the fixture and outlives
    // this body, so the sink is taken off here.
    engine.log().setSink({});
    ASSERT_EQ(lines.size(), 1u);
    // `rfind` from position 0 finds the text only at the very start. What follows it is left open,
    // as it may differ between machines.
    EXPECT_EQ(lines[0].rfind("Sound plays through ", 0), 0u) << lines[0];
}

TEST_F(WindowLoopTest, LiveFramesFollowTheClockAtTheTargetRate)
{
    // A hitch of a whole second at poll 5.
    window.script = [this](int poll) {
        // The jump comes inside the poll, so it counts towards the frame of that same turn,
        // `dts[5]`.
        if (poll == 5) window.clock += 1.0;
        window.close = poll == 10;
        return std::vector<WindowEvent>{};
    };
    std::vector<double> dts;
    auto l = loop({.fixedStep = false, .paced = true});
    l.run({.beforeFrame = [&](double start, double end) {
        dts.push_back(end - start);
        return true;
    }});
    ASSERT_EQ(dts.size(), 10u);
    // The measured step would be a little over 1 s; the game is given 0.1 s and the rest is
    // dropped, as the next frame is back at 1/60 s.
    EXPECT_NEAR(dts[5], 0.1, 1e-6) << "a hitch is clamped";
    // Entry 0 is left out because no frame comes before it to measure from, and entry 5 because it
    // is the hitch.
    for (std::size_t i : {1u, 2u, 3u, 4u, 6u, 9u}) EXPECT_NEAR(dts[i], 1.0 / 60, 1e-6) << i;
    // Frames take no time here, so after each the loop waits out the rest of 1/60 s.
    EXPECT_NEAR(window.slept, 10.0 / 60, 1e-6);
    EXPECT_EQ(window.swaps, 10);
    EXPECT_EQ(draws, 10);
}

TEST_F(WindowLoopTest, TheWaitForTheNextFrameGoesToIdleWorkFirst)
{
    window.script = [this](int poll) {
        window.close = poll == 6;
        return std::vector<WindowEvent>{};
    };
    std::vector<double> offered;
    auto l = loop({.fixedStep = false, .paced = true});
    l.run({.idle = [&](double seconds) {
        offered.push_back(seconds);
        // Moving the clock is how the loop learns what the work took. Of each 16.67 ms wait, 4 ms
        // go here and about 12.67 ms are left to sleep.
        window.clock += 0.004; // the work takes a part of it
    }});
    ASSERT_EQ(offered.size(), 6u);
    for (double s : offered) EXPECT_NEAR(s, 1.0 / 60, 1e-6) << "the whole wait is offered";
    EXPECT_NEAR(window.slept, 6 * (1.0 / 60 - 0.004), 1e-6) << "and only the rest is slept";
    EXPECT_EQ(l.framesRun(), 6);
}

TEST_F(WindowLoopTest, FixedFramesIgnoreTheClock)
{
    window.script = [this](int poll) {
        // Jumps by 0, 0.37, 0.74 and 1.11 s on the four polls; none of it may show in the frame
        // times.
        window.clock += poll * 0.37; // a clock gone wild
        return std::vector<WindowEvent>{};
    };
    std::vector<std::pair<double, double>> frames;
    auto l = loop({.fixedStep = true, .paced = false});
    l.run({.beforeFrame = [&](double start, double end) {
        frames.emplace_back(start, end);
        // The fourth call returns false after noting its times, so four entries are kept but only
        // three frames run.
        return frames.size() < 4;
    }});
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Compared exactly: times taken as frame number over 60 match to the last bit, while a
        // running sum of 1/60 could drift.
        EXPECT_EQ(frames[i].first, static_cast<double>(i) / 60);
        EXPECT_EQ(frames[i].second, static_cast<double>(i + 1) / 60);
    }
    EXPECT_EQ(l.framesRun(), 3) << "a beforeFrame that says no ends the loop before that frame";
    // The engine steps by a float 1/60 widened to double, so three frames give about 0.0500000026
    // s and not quite 3/60.
    EXPECT_DOUBLE_EQ(engine.time().unscaledTime(), static_cast<double>(1.0f / 60) * 3);
}

TEST_F(WindowLoopTest, KeysReachTheGameForOneFrameAndF11SwitchesFullScreen)
{
    window.script = [](int poll) {
        if (poll == 1) return std::vector<WindowEvent>{{.kind = WindowEvent::Kind::KeyPressed, .key = Key::Escape}};
        if (poll == 2) return std::vector<WindowEvent>{{.kind = WindowEvent::Kind::KeyPressed, .key = Key::F11}};
        return std::vector<WindowEvent>{};
    };
    // A held control is a state read through `readControls`, not an event, so it lasts over all
    // frames without being sent again.
    window.controls.left = true;
    std::vector<std::pair<bool, bool>> keys; // Escape, F11 per frame
    auto l = loop();
    l.run({.beforeFrame = [&](double, double) {
        // Read before the frame runs, so a key must reach the input in the same turn as its poll
        // and be gone by the next turn.
        keys.emplace_back(engine.input().keyDown(Key::Escape), engine.input().keyDown(Key::F11));
        return keys.size() < 4;
    }});
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], std::make_pair(false, false));
    EXPECT_EQ(keys[1], std::make_pair(true, false));
    // F11 is not swallowed by the full screen switch: the game sees it as well.
    EXPECT_EQ(keys[2], std::make_pair(false, true));
    EXPECT_EQ(keys[3], std::make_pair(false, false));
    EXPECT_EQ(window.fullscreenToggles, 1);
    EXPECT_FLOAT_EQ(engine.input().axis(Input::Axis::Horizontal), -1.0f) << "held keys steer";
}

TEST_F(WindowLoopTest, PointerEventsPressButtons)
{
    SceneNode& ui = engine.activeScene().createNode("UI");
    ui.addComponent<Canvas>();
    SceneNode& b = engine.activeScene().createNode("Go", &ui);
    b.addComponent<UIRect>().setSizeDelta({200, 100});
    b.addComponent<ImageWidget>();
    auto& button = b.addComponent<ButtonWidget>();
    // 1280 x 720: the button's middle is the window's.
    window.script = [](int poll) {
        const Vec2 middle{640, 360};
        // Pressed at poll 1 and released at poll 3, so the button is held over a whole turn and
        // the press counts once, on release.
        if (poll == 1) return std::vector<WindowEvent>{{.kind = WindowEvent::Kind::PointerPressed, .point = middle}};
        if (poll == 3) return std::vector<WindowEvent>{{.kind = WindowEvent::Kind::PointerReleased, .point = middle}};
        return std::vector<WindowEvent>{};
    };
    std::vector<ButtonState> states;
    auto l = loop();
    l.run({.beforeFrame = [&](double, double) {
        states.push_back(button.visualState());
        return states.size() < 5;
    }});
    EXPECT_EQ(states[1], ButtonState::Pressed);
    EXPECT_EQ(button.pressCount(), 1);
}

TEST_F(WindowLoopTest, ACoveringAdHoldsTheGameAndTakesThePointerUntilItsCloseButtonIsClicked)
{
    // A game button right where the ad card's close button sits.
    const Vec2 view{1280, 720};
    // Taken from the card's own layout for this view size, so the click still hits the button if
    // the layout changes.
    const PixelBox close = adCardLayout(view, AdKind::Interstitial).button;
    const Vec2 onClose{close.x + 0.5f * close.width, close.y + 0.5f * close.height};
    SceneNode& ui = engine.activeScene().createNode("UI");
    ui.addComponent<Canvas>();
    SceneNode& b = engine.activeScene().createNode("Behind", &ui);
    auto& rect = b.addComponent<UIRect>();
    // Being everywhere, the button would catch any click that got past the ad, so its press count
    // shows every leak.
    rect.setSizeDelta({1920, 1080}); // the whole canvas
    b.addComponent<ImageWidget>();
    auto& button = b.addComponent<ButtonWidget>();

    AdNetworkSettings settings;
    // Thirty seconds is far more than the 0.15 s this run lasts, so the ad's time cannot run out
    // and only the click can account for its closing.
    settings.velmora.interstitial = {.fillRate = 1.0f, .loadSeconds = 0.0f, .adSeconds = 30.0f};
    AdNetworks& ads = AdNetworks::install(engine, settings);
    ads.velmora().initialize("game", false);
    // A step of no length is enough to finish a load that takes zero seconds, and the ad must be
    // ready before it is shown.
    ads.advance(0.0);
    ASSERT_TRUE(ads.velmora().isReady());
    ads.velmora().show();
    ASSERT_TRUE(ads.covering());

    auto click = [](Vec2 at) {
        // Press and release arrive in one poll, so the loop must handle a poll's events in order
        // and without a frame between them.
        return std::vector<WindowEvent>{{.kind = WindowEvent::Kind::PointerPressed, .point = at},
                                        {.kind = WindowEvent::Kind::PointerReleased, .point = at}};
    };
    window.script = [&](int poll) {
        if (poll == 2) return click({20, 20}); // outside the card
        if (poll == 4) return click(view * 0.5f); // on the card, not its button
        if (poll == 6) return click(onClose);
        if (poll == 7) return click(view * 0.5f); // the ad is gone: this one reaches the game
        if (poll == 9) window.close = true;
        return std::vector<WindowEvent>{};
    };
    std::vector<bool> coveredAt;
    auto l = loop({.fixedStep = true, .paced = false});
    l.run({.beforeFrame = [&](double, double) {
        // The hook is called on covered turns too, and after the turn's events: entry 6 already
        // shows the ad closed by the click of poll 6.
        coveredAt.push_back(ads.covering());
        return true;
    }});

    ASSERT_EQ(coveredAt.size(), 9u);
    EXPECT_TRUE(coveredAt[5]) << "clicks beside the close button leave the ad up";
    EXPECT_FALSE(coveredAt[6]) << "the click on its close button closed it";
    // The click of poll 6 closes the ad without also pressing the button behind it; poll 7 gives
    // the one press.
    EXPECT_EQ(button.pressCount(), 1) << "only the click after the ad closed reached the game";
    // Turns 6, 7 and 8. The turn whose click closes the ad already runs a frame.
    EXPECT_EQ(l.framesRun(), 3) << "the game ran no frame while covered";
    EXPECT_EQ(draws, 9) << "the ad card is drawn every turn";
    EXPECT_NEAR(l.elapsed(), 9.0 / 60, 1e-9) << "covered turns count as time that passed";
}

TEST_F(WindowLoopTest, EndsWhenTheGameQuitsOrAHookSaysSo)
{
    auto l = loop();
    int frames = 0;
    l.run({.beforeFrame = [&](double, double) {
        // Quitting lets the current frame finish, unlike returning false from this hook, which
        // skips it.
        if (++frames == 3) engine.quit();
        return true;
    }});
    EXPECT_EQ(l.framesRun(), 3) << "the frame that asked to quit still runs";

    Engine other;
    other.log().setSink({});
    // A new engine, since the first has quit, but the same window. Its counters carry on, so the
    // swaps are compared with the number before the run.
    WindowLoop second(other, window, {}, nullptr, {});
    int swapsBefore = window.swaps;
    // Returning false here ends the loop after one frame, yet that frame's swap still takes place.
    second.run({.afterDraw = [] { return false; }});
    EXPECT_EQ(second.framesRun(), 1);
    EXPECT_EQ(window.swaps, swapsBefore + 1) << "the last frame is still shown";

    // Asked to close while a frame was made: the frame ran, but its picture is not shown.
    Engine third;
    third.log().setSink({});
    // The close request comes from the draw callback, after the frame ran and before the swap.
    // `close` stays set on the shared window, so a loop run after this one would find it already
    // asked to close.
    WindowLoop closing(third, window, [this](int, int) { window.close = true; }, nullptr, {});
    swapsBefore = window.swaps;
    closing.run({});
    EXPECT_EQ(closing.framesRun(), 1);
    EXPECT_EQ(window.swaps, swapsBefore) << "no picture after the close";
}

} // namespace
} // namespace wf
