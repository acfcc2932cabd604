/*
 * Runs the game inside a browser page. start() builds the canvas, engine, renderer, audio and loop
 * in dependency order, then gives the browser a callback that performs one turn per animation
 * frame. Each turn first lets the script and the queued page lines act, then runs the loop,
 * republishes the page's cover and reports progress to the page's JavaScript object. The exported
 * C functions at the end reach the live runner through one global pointer, and do nothing or
 * answer empty while it is null.
 */
#include "app/web/WebRunner.h"

#include "app/ExitCode.h"
#include "app/GameComposition.h"
#include "app/Script.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/openal/WindowAudio.h"
#include "platform/render/AdOverlay.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIHitTest.h"
#include "save/ProgressKeys.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <cstring>
#include <span>
#include <ostream>

namespace wf {
namespace {

// Set by start() once everything is built, so a non-null runner has its engine, canvas and loop,
// and the methods reached through it dereference them unchecked.
WebRunner* g_runner = nullptr;

} // namespace

WebRunner::WebRunner(RunOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err)
{
}

WebRunner::~WebRunner()
{
    // The comparison keeps a runner that never started from clearing another one's registration.
    if (g_runner == this) g_runner = nullptr;
}

WebRunner* WebRunner::current() { return g_runner; }

int WebRunner::start()
{
    std::string why;
    canvas_ = WebCanvas::open("#canvas", why);
    if (!canvas_) return refuseRun(err_, kExitUnavailable, why);
    if (const int status = readGameFiles(options_, files_, err_); status != kExitOk) return status;

    const bool replay = options_.script.has_value();
    trace_ = std::make_unique<Trace>(options_.trace, out_, err_);
    // The trace reads now_ through this callback, so its times follow the values the beforeFrame
    // hook stores below.
    trace_->setClock([this] { return now_; });
    engine_ = std::make_unique<Engine>(
        EngineOptions{.headless = false, .seed = options_.seed, .autopilot = options_.autopilot});
    renderer_ = std::make_unique<Renderer>(*engine_);
    // Comes after the renderer is created because the settings callback dereferences renderer_.
    connectGame(*engine_, *trace_, options_, files_.scenes,
                replay ? Browser::headlessLauncher() : gameBackends().browserOpener(engine_->log()), {},
                [this](std::string_view key, std::int32_t value) {
                    if (key == save::kGraphics.name) renderer_->setQuality(value);
                });
    engine_->log().writef("Window: {}", canvas_->contextDescription());
    if (!renderer_->initialise(engine_->log())) {
        return refuseRun(err_, kExitUnavailable, "the renderer cannot start (see the log above)");
    }
    renderer_->setQuality(save::read(engine_->store(), save::kGraphics));
    audio_ = gameBackends().openAudio(*engine_);
    if (audio_) audio_->finishOpening(); // its log line before the scene's, as on the desktop
    if (!startGame(*engine_, options_)) {
        return refuseRun(err_, kExitDataError, fmt::format("scene {} could not be loaded", options_.startScene));
    }

    clock_ = std::make_unique<ScriptClock>(*engine_, *trace_, files_.script, options_);
    live_ = std::make_unique<ScriptExecutor>(*engine_, *trace_);
    // Unpaced, since the browser's animation frames already set the rhythm. audio_ may be null
    // here. The loop gets plain references and pointers; loop_ is declared after what they point
    // to, so it is destroyed first.
    loop_ = std::make_unique<WindowLoop>(
        *engine_, *canvas_, [this](int width, int height) { renderer_->draw(width, height); }, audio_.get(),
        WindowLoop::Settings{.fixedStep = replay, .paced = false});
    // Script and page lines run with now_ at the frame's start; it moves to the frame's end before
    // the loop goes on. Returning false when the script clock says so leaves now_ at the start and
    // the pending lines unrun.
    hooks_.beforeFrame = [this](double start, double end) {
        now_ = start;
        if (!clock_->beforeFrame(start)) return false;
        while (!pendingLines_.empty()) {
            const std::string text = std::move(pendingLines_.front());
            pendingLines_.pop_front();
            // The parser expects a leading time, which page lines lack: "get X" is parsed as "0
            // get X". Text that does not parse is dropped.
            if (const auto line = parseScriptLine("0 " + text, 0)) live_->run(*line);
        }
        now_ = end;
        return true;
    };

    // Must precede the next call, which leaves this function by unwinding the stack, so nothing
    // after it would run.
    g_runner = this;
    // The browser calls turn() once per animation frame from here on; this call does not return.
    emscripten_set_main_loop_arg(turnCallback, this, 0, 1);
    return kExitOk;
}

// Queues without running, so the game is not changed from the middle of a page event; the
// beforeFrame hook empties the queue in arrival order.
void WebRunner::runLine(std::string line) { pendingLines_.push_back(std::move(line)); }

std::string WebRunner::buttonAt(double cssX, double cssY)
{
    // A full-screen ad takes every press (WindowLoop::handleEvents): no button lies in reach.
    if (AdNetworks* ads = AdNetworks::find(*engine_); ads && ads->covering()) return {};
    ButtonWidget* button = buttonAtWindowPoint(*engine_, canvas_->toBuffer(cssX, cssY));
    return button ? button->node().path() : std::string();
}

void WebRunner::turnCallback(void* self) { static_cast<WebRunner*>(self)->turn(); }

void WebRunner::turn()
{
    // Makes a callback arriving after the end harmless to the engine and trace, which have been
    // told to quit.
    if (ended_) return;
    if (!loop_->turn(hooks_)) {
        ended_ = true;
        emscripten_cancel_main_loop();
        engine_->quit();
        trace_->quit();
        EM_ASM({ if (globalThis.wakeflip && wakeflip.ended) wakeflip.ended(); });
        return;
    }
    publishPageCover();
    tellPage();
}

void WebRunner::setPageCover(double anchorX, double anchorY, double cssWidth, double cssHeight)
{
    pageCover_ = ScreenCover{static_cast<float>(anchorX), static_cast<float>(anchorY), static_cast<float>(cssWidth),
                             static_cast<float>(cssHeight)};
}

std::string WebRunner::bannerBoxes() const
{
    std::string out = "[";
    if (AdNetworks* ads = AdNetworks::find(*engine_)) {
        const Vec2 buffer = canvas_->framebufferSize();
        // Subtracting two mapped points cancels any offset and leaves the scale. At 2 buffer
        // pixels per CSS pixel, a box 640 wide is reported as 320.
        const float bufferPerCss = canvas_->toBuffer(1.0, 0.0).x - canvas_->toBuffer(0.0, 0.0).x;
        for (const auto& view : ads->admob().banners()) {
            if (!view->visible()) continue;
            const PixelBox b = bannerLayout(*view, buffer).creative;
            // A length above 1 means a box already follows the opening bracket, so a comma is due.
            out += fmt::format("{}[{},{},{},{}]", out.size() > 1 ? "," : "", b.x / bufferPerCss, b.y / bufferPerCss,
                               b.width / bufferPerCss, b.height / bufferPerCss);
        }
    }
    return out + "]";
}

void WebRunner::publishPageCover()
{
    if (!(pageCover_.width > 0.0f && pageCover_.height > 0.0f)) return;
    const Vec2 buffer = canvas_->framebufferSize();
    const float bufferPerCss = canvas_->toBuffer(1.0, 0.0).x - canvas_->toBuffer(0.0, 0.0).x;
    // With 3 buffer pixels per CSS pixel and 2 per dp, the factor is 1.5, and a 40-pixel button
    // covers 60 dp.
    const float dpPerCss = bufferPerCss / Canvas::pixelsPerDp(buffer);
    // Scales a copy: pageCover_ stays in CSS pixels, so repeating this every turn does not
    // compound the factor and follows canvas resizes. The anchors are fractions and need no
    // scaling.
    ScreenCover cover = pageCover_;
    cover.width *= dpPerCss;
    cover.height *= dpPerCss;
    engine_->screenCovers().set("page", std::span<const ScreenCover>(&cover, 1));
}

void WebRunner::tellPage()
{
    // True in a single turn at most, and not before the loop has run a frame.
    const bool first = !firstFrameTold_ && loop_->framesRun() > 0;
    firstFrameTold_ |= first;
    const AdNetworks* ads = AdNetworks::find(*engine_);
    const bool covering = ads && ads->covering();
    EM_ASM(
        {
            var w = globalThis.wakeflip;
            if (!w) return;
            w.frames = $0;
            w.gameTime = $1;
            if (w.scene !== $2) {
                // Written on change alone, which spares the page a DOM update every frame.
                w.scene = $2;
                if (typeof document !== "undefined") document.body.dataset.scene = String($2);
            }
            if ($3 && w.firstFrame) w.firstFrame(performance.now());
            w.adCovering = $4 !== 0;
        },
        static_cast<double>(loop_->framesRun()), loop_->elapsed(), engine_->activeScene().buildIndex(), first ? 1 : 0,
        covering ? 1 : 0);
}

} // namespace wf

extern "C" {

/// The page's way to run a protocol line on the live game (see WebRunner::runLine).
EMSCRIPTEN_KEEPALIVE void wf_web_run_line(const char* line)
{
    // The null test on the text matters because building a std::string from a null pointer is
    // undefined.
    if (wf::WebRunner* runner = wf::WebRunner::current(); runner && line) runner->runLine(line);
}

/// The page's (and its tests') way to find where the interface put a button; the caller
/// frees the text.
EMSCRIPTEN_KEEPALIVE char* wf_web_button_at(double cssX, double cssY)
{
    wf::WebRunner* runner = wf::WebRunner::current();
    const std::string path = runner ? runner->buttonAt(cssX, cssY) : std::string();
    // The local string dies on return, so the page gets a malloc'd copy, to be freed even when it
    // is empty.
    return strdup(path.c_str());
}

/// The page's (and its tests') way to keep its own controls off the banner ads; the caller
/// frees the text.
EMSCRIPTEN_KEEPALIVE char* wf_web_banner_boxes()
{
    wf::WebRunner* runner = wf::WebRunner::current();
    return strdup(runner ? runner->bannerBoxes().c_str() : "[]");
}

/// The page names what it lays over the canvas, so the interface keeps clear of it.
EMSCRIPTEN_KEEPALIVE void wf_web_set_page_cover(double anchorX, double anchorY, double cssWidth, double cssHeight)
{
    // A cover sent before the runner is registered is not kept; the page has to send it again.
    if (wf::WebRunner* runner = wf::WebRunner::current()) runner->setPageCover(anchorX, anchorY, cssWidth, cssHeight);
}

} // extern "C"
