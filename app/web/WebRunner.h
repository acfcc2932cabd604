#pragma once

#include "app/GameSetup.h"
#include "app/RunOptions.h"
#include "app/ScriptExecutor.h"
#include "app/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ScreenCovers.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebCanvas.h"
#include "platform/window/WindowLoop.h"

#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

namespace wf {

class WindowAudio;

/// The game on the web page: the window loop's turns, one per animation frame, drawing into
/// the page's canvas.
///
/// The browser calls back once per display refresh and main() returns before the first
/// call, so everything a run needs lives here, on the heap, for as long as the page: start()
/// builds it and hands turn() to the browser. Frames follow the clock (dt clamped as on the
/// desktop); a run with a script advances exactly 1/60 s per frame as headless runs do.
///
/// The page can run protocol lines on the live game (runLine, e.g. "get <target>"); their
/// answers go to the trace. After each turn the page's `wakeflip` object is told the frames
/// run, the game time and the scene, and `wakeflip.firstFrame(ms)` is called after the
/// first drawn frame, so the page and its tests see the game without reading pixels.
class WebRunner {
public:
    /// `options.dataRoot` and `options.dataDir` must be resolved; the streams must outlive
    /// the runner.
    WebRunner(RunOptions options, std::ostream& out, std::ostream& err);
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    /// Builds the game on the canvas and starts the browser's frame callbacks; returns only
    /// when the game cannot start (the exit status, ExitCode.h), since a started loop never
    /// returns to its caller.
    int start();

    /// Runs `line` (a protocol line without its time) before the next frame.
    void runLine(std::string line);
    /// The path of the button a press at this page point (CSS pixels from the canvas's top
    /// left) would go to; empty for none, and while a full-screen ad takes every press.
    [[nodiscard]] std::string buttonAt(double cssX, double cssY);
    /// A part of the page laid over the canvas (its full-screen button), `cssWidth` x
    /// `cssHeight` CSS pixels against the canvas's corner or edge at `anchorX`, `anchorY`
    /// (0..1, y up). From the next turn the interface keeps clear of it.
    void setPageCover(double anchorX, double anchorY, double cssWidth, double cssHeight);
    /// Where the banner ads shown now draw, as a JSON list of [left, top, width, height] in
    /// CSS pixels from the canvas's top left: what the page must not lay anything over.
    [[nodiscard]] std::string bannerBoxes() const;

    /// The one runner of the page, for the browser's callbacks; null before start().
    [[nodiscard]] static WebRunner* current();

private:
    static void turnCallback(void* self);
    void turn();
    void tellPage();
    /// The page's cover in density-independent pixels for the canvas's size now.
    void publishPageCover();

    RunOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    double now_ = 0.0;
    std::unique_ptr<WebCanvas> canvas_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowAudio> audio_;
    GameFiles files_;
    std::unique_ptr<ScriptClock> clock_;
    std::unique_ptr<ScriptExecutor> live_;
    /// In CSS pixels; a cover of no size is none.
    ScreenCover pageCover_{0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<WindowLoop> loop_;
    WindowLoop::Hooks hooks_;
    std::deque<std::string> pendingLines_;
    bool firstFrameTold_ = false;
    bool ended_ = false;
};

} // namespace wf
