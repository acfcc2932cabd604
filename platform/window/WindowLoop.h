#pragma once

#include "platform/ui/Vec2.h"
#include "platform/window/ControlMixer.h"
#include "platform/window/FramePacer.h"
#include "platform/window/PointerRouter.h"
#include "platform/window/WindowSurface.h"

#include <functional>
#include <vector>

namespace wf {

class AdNetworks;
class Engine;
class WindowAudio;

/// Sizes every canvas of the engine's scenes (active or not) to the window's pixels, so
/// layout, drawing and pointer hits agree on where the interface is.
void fitCanvasesToWindow(Engine& engine, Vec2 framebufferPixels);

/// The window's frame loop: events, controls, the engine's frame, drawing, sound.
///
/// Each turn: the window's events (key presses, pointer, focus); then, if the game stands
/// still (the window is minimised or in the background), sound is paused and the last picture
/// redrawn every tenth of a second without running a frame, with time spent so never
/// reaching the game. Otherwise: controls into the engine's input (ControlMixer), canvases
/// sized to the window, `beforeFrame`, the engine's frame (whose render hook draws), sound,
/// `afterDraw`, the swap, then a wait for the engine's target frame rate (`idle` may use
/// it). A window asked to
/// close while the frame was made ends the loop before the swap.
///
/// While an ad covers the game (AdNetworks) the turn runs no engine frame: the game stands
/// still under the ad card, sound is muted, the ad's clock moves (frameWithAds), and a click
/// on the card's close or skip button, or the back key, closes it.
///
/// F11 switches full screen (the game sees the key too). The loop ends when the window is
/// closed, the game quits, or a hook says so.
class WindowLoop {
public:
    /// Draws the scene into the framebuffer of this size (pixels).
    using Draw = std::function<void(int width, int height)>;

    struct Hooks {
        /// Before a frame that runs from `start` to `end` (unscaled seconds), after the
        /// controls were read; false ends the loop before this frame.
        std::function<bool(double start, double end)> beforeFrame = {};
        /// After the frame was drawn, before the swap (the picture is in the back buffer);
        /// false ends the loop after this frame.
        std::function<bool()> afterDraw = {};
        /// When the loop is about to wait `seconds` for its next frame: work may use that
        /// time, and the loop then waits what is left.
        std::function<void(double seconds)> idle = {};
    };

    struct Settings {
        /// Exactly 1/60 s of game time per frame, as headless runs do, so a run replays.
        bool fixedStep = false;
        /// Wait for the target frame rate; off, frames follow each other at once.
        bool paced = true;
    };

    /// All must outlive the loop; `audio` may be null (no sound at all).
    WindowLoop(Engine& engine, WindowSurface& window, Draw draw, WindowAudio* audio, Settings settings);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Turns until the loop ends.
    void run(const Hooks& hooks);
    /// One turn, for a host that calls back once per display refresh (the web page); false
    /// once the loop has ended.
    bool turn(const Hooks& hooks);

    /// Frames the engine ran (not the turns an ad covered the game).
    [[nodiscard]] long long framesRun() const { return frames_; }
    /// Unscaled seconds the loop has run, covered turns included.
    [[nodiscard]] double elapsed() const { return elapsed_; }
    [[nodiscard]] PointerRouter& pointer() { return pointer_; }

    static constexpr int kFixedFramesPerSecond = 60;
    /// How often a standing-still window redraws and looks at its events.
    static constexpr double kStillRedrawSeconds = 0.1;

private:
    void handleEvents(const std::vector<WindowEvent>& events);
    [[nodiscard]] bool standingStill() const;
    /// The substitutes while one of their ads covers the game, else nullptr.
    [[nodiscard]] AdNetworks* coveringAds() const;
    [[nodiscard]] bool onAdCloseButton(Vec2 point) const;
    void setMuted(bool muted);
    /// Redraws the picture as the game stands, without running a frame.
    void drawWithoutFrame();

    Engine& engine_;
    WindowSurface& window_;
    Draw draw_;
    WindowAudio* audio_;
    Settings settings_;
    PointerRouter pointer_;
    ControlMixer mixer_;
    FramePacer pacer_;
    long long frames_ = 0;
    long long turns_ = 0;
    double elapsed_ = 0.0;
    bool started_ = false;
    bool still_ = false;
    bool adPress_ = false;
};

} // namespace wf
