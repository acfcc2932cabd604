/*
 * Drives the engine from the window, one turn at a time: events, input, an engine frame, sound,
 * buffer swap, then a wait. Normal drawing happens inside the engine frame through a render hook
 * set by the constructor; when no engine frame runs, the loop calls the same draw function itself.
 * While the window is minimised or unfocused, the game does not advance and the sound is muted. A
 * full-screen ad takes pointer events away from the game and also mutes it.
 */
#include "platform/window/WindowLoop.h"

#include "platform/ads/AdNetworks.h"
#include "platform/audio/openal/WindowAudio.h"
#include "platform/engine/Engine.h"
#include "platform/render/AdOverlay.h"
#include "platform/ui/Canvas.h"

namespace wf {
namespace {

// Inactive nodes are not skipped, so a canvas that is hidden now already has the right size when
// it is shown.
void fitNode(const SceneNode& node, Vec2 pixels)
{
    std::vector<Canvas*> canvases;
    node.getComponents<Canvas>(canvases);
    for (Canvas* c : canvases) c->setWindowSize(pixels);
    for (std::size_t i = 0; i < node.childCount(); ++i) fitNode(*node.child(i), pixels);
}

} // namespace

void fitCanvasesToWindow(Engine& engine, Vec2 framebufferPixels)
{
    for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) fitNode(*scene->root(i), framebufferPixels);
    }
}

WindowLoop::WindowLoop(Engine& engine, WindowSurface& window, Draw draw, WindowAudio* audio, Settings settings)
    : engine_(engine), window_(window), draw_(std::move(draw)), audio_(audio), settings_(settings), pointer_(engine)
{
    // The hook captures `this`, so the loop must stay at the same address while it is installed.
    engine_.setRenderHook([this] {
        const Vec2 size = window_.framebufferSize();
        if (size.x < 1.0f || size.y < 1.0f) return; // minimised: nothing to draw into
        // Canvases made during this frame must draw at the window's size too.
        fitCanvasesToWindow(engine_, size);
        if (draw_) draw_(static_cast<int>(size.x), static_cast<int>(size.y));
    });
}

// Without this, a later engine frame would call into a destroyed loop. The engine must therefore
// outlive the loop.
WindowLoop::~WindowLoop() { engine_.setRenderHook({}); }

bool WindowLoop::standingStill() const { return window_.minimised() || !window_.focused(); }

AdNetworks* WindowLoop::coveringAds() const
{
    AdNetworks* ads = AdNetworks::find(engine_);
    return ads && ads->covering() ? ads : nullptr;
}

// The box is laid out again from the current framebuffer size, so it follows a resize. Edges count
// as inside: a button at x 100 with width 50 accepts 100 to 150.
bool WindowLoop::onAdCloseButton(Vec2 point) const
{
    AdNetworks* ads = coveringAds();
    if (!ads) return false;
    const AdSimulation::CoveringAd* ad = ads->simulation().coveringAd();
    const PixelBox b = adCardLayout(window_.framebufferSize(), ad->kind).button;
    return point.x >= b.x && point.x <= b.x + b.width && point.y >= b.y && point.y <= b.y + b.height;
}

// Does nothing without audio, and passes on only a change, so it can be called every turn.
void WindowLoop::setMuted(bool muted)
{
    if (!audio_ || audio_->muted() == muted) return;
    audio_->setMuted(muted);
}

void WindowLoop::handleEvents(const std::vector<WindowEvent>& events)
{
    for (const WindowEvent& e : events) {
        // A full-screen ad takes the pointer: the game's interface lies behind it.
        if (coveringAds() && (e.kind == WindowEvent::Kind::PointerPressed ||
                              e.kind == WindowEvent::Kind::PointerMoved ||
                              e.kind == WindowEvent::Kind::PointerReleased ||
                              e.kind == WindowEvent::Kind::PointerCancelled)) {
            if (e.kind == WindowEvent::Kind::PointerPressed) {
                // Drops whatever the pointers held from before the ad, without clicking it.
                pointer_.cancel();
                adPress_ = onAdCloseButton(e.point);
            } else if (e.kind == WindowEvent::Kind::PointerReleased) {
                // Closing takes a press and a release that both land on the button; a press
                // elsewhere that slides onto it does nothing.
                if (adPress_ && onAdCloseButton(e.point)) coveringAds()->closeAd();
                adPress_ = false;
            }
            continue;
        }
        switch (e.kind) {
        case WindowEvent::Kind::KeyPressed:
            engine_.input().pressKey(e.key);
            if (e.key == Key::F11) window_.toggleFullscreen();
            break;
        case WindowEvent::Kind::PointerPressed: pointer_.pressed(e.point, e.pointer); break;
        case WindowEvent::Kind::PointerMoved: pointer_.moved(e.point, e.pointer); break;
        case WindowEvent::Kind::PointerReleased: pointer_.released(e.point, e.pointer); break;
        case WindowEvent::Kind::PointerCancelled: pointer_.cancel(e.pointer); break;
        case WindowEvent::Kind::Focus:
            // Lets go without clicking, so a control does not stay held while the window is in the
            // background.
            if (!e.on) pointer_.cancel();
            break;
        case WindowEvent::Kind::Minimised:
        case WindowEvent::Kind::Resized: break; // read from the window when needed
        }
    }
}

// Repaints the scene as it stands without advancing the engine. The render hook does not run here,
// so the size check and canvas fitting are repeated.
void WindowLoop::drawWithoutFrame()
{
    const Vec2 size = window_.framebufferSize();
    if (size.x < 1.0f || size.y < 1.0f || !draw_) return;
    fitCanvasesToWindow(engine_, size);
    draw_(static_cast<int>(size.x), static_cast<int>(size.y));
}

void WindowLoop::run(const Hooks& hooks)
{
    while (turn(hooks)) {
    }
}

// Returns false when the loop should end, which can happen at several points; a turn that ends
// early skips the steps after it.
bool WindowLoop::turn(const Hooks& hooks)
{
    if (!started_) {
        // The clock starts at the first turn, so time spent between building the loop and running
        // it is not counted.
        started_ = true;
        pacer_.restart(window_.now());
    }
    // Comes before handleEvents(), which writes this turn's key presses into the same input.
    engine_.input().beginFrame();
    // Uses the state left by the previous turn: a still window waits for an event or the redraw
    // interval instead of spinning.
    handleEvents(still_ ? window_.waitAndPoll(kStillRedrawSeconds) : window_.poll());
    if (window_.closeRequested()) return false;

    if (standingStill()) {
        still_ = true;
        setMuted(true);
        drawWithoutFrame();
        window_.swapBuffers();
        // Leaves before the counters change, so neither turns_ nor elapsed_ grows while the game
        // stands still.
        return true;
    }
    if (still_) {
        still_ = false;
        // Keeps the time spent standing still out of the next step.
        pacer_.restart(window_.now());
    }

    // Follows the events, so the on-screen axes reflect this turn's pointer positions.
    mixer_.apply(window_.readControls(), pointer_.onScreenAxes(), engine_.input());
    fitCanvasesToWindow(engine_, window_.framebufferSize());

    float dt = 0.0f;
    double start = elapsed_, end = 0.0;
    if (settings_.fixedStep) {
        // Whole turns counted, not float steps added, so times match a headless run exactly.
        dt = 1.0f / kFixedFramesPerSecond;
        // At 50 frames per second, for example, the turn with turns_ at 3 spans 0.06 to 0.08.
        start = static_cast<double>(turns_) / kFixedFramesPerSecond;
        end = static_cast<double>(turns_ + 1) / kFixedFramesPerSecond;
        // The step ignores real time here; the clock serves only the wait at the end of the turn.
        pacer_.restart(window_.now());
    } else {
        dt = pacer_.frameStarts(window_.now());
        end = start + static_cast<double>(dt);
    }
    // A refusal stops the loop before the engine frame, with the counters unchanged.
    if (hooks.beforeFrame && !hooks.beforeFrame(start, end)) return false;

    AdNetworks* ads = AdNetworks::find(engine_);
    setMuted(ads && ads->covering());
    // False means the engine made no frame, so the turn counts in turns_ but not in frames_.
    if (frameWithAds(engine_, ads, dt)) {
        ++frames_;
    } else {
        drawWithoutFrame(); // the ad card over the game as it stood
    }
    ++turns_;
    elapsed_ = end;
    if (audio_) audio_->update();
    // Runs before the swap, while the back buffer still holds this picture for a screenshot. Its
    // answer is acted on after the swap, so the last picture is still shown.
    const bool carryOn = !hooks.afterDraw || hooks.afterDraw();
    // Closed while the frame was made: nobody will see it, and with a software renderer
    // showing a picture costs as much as drawing it, so the quit does not wait for that.
    if (window_.askedToClose()) return false;
    window_.swapBuffers();
    if (!carryOn || engine_.quitRequested()) return false;

    if (settings_.paced) {
        const int fps = engine_.time().targetFrameRate();
        double wait = pacer_.waitBeforeNext(window_.now(), fps);
        if (wait > 0.0 && hooks.idle) {
            hooks.idle(wait);
            // Measured again because the idle work used some of the time: of 10 ms spare, 4 ms of
            // work leaves about 6 to sleep.
            wait = pacer_.waitBeforeNext(window_.now(), fps);
        }
        if (wait > 0.0) window_.sleep(wait);
    }
    return true;
}

} // namespace wf
