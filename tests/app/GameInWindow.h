#pragma once

// The real game in a real window of the virtual display, set up as the window build sets it
// up (connectGame, startGame, WindowLoop), run turn by turn with fixed 1/60 s steps.

#include "app/GameSetup.h"
#include "app/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UILayout.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/WindowLoop.h"

#include "AppTestSupport.h"

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

namespace wf::test {

class GameInWindow {
public:
    struct Setup {
        int scene = 0;
        bool autopilot = false;
        /// Draw the game (a Renderer at `quality`), or run it without pictures.
        bool draw = true;
        int quality = 1;
        /// Written to the store before the first scene loads.
        std::vector<std::pair<std::string, std::int32_t>> store = {};
    };

    /// `window` must outlive the game. ready() says whether it started; error() why not.
    GameInWindow(GlfwWindow& window, Setup setup) : window_(window)
    {
        options_.dataRoot = WF_DATA_ROOT;
        options_.dataDir = dir_.path();
        options_.startScene = setup.scene;
        options_.storeValues = setup.store;
        GameFiles files;
        if (readGameFiles(options_, files, err_) != 0) return;
        trace_.setClock([this] { return now_; });
        engine_ = std::make_unique<Engine>(EngineOptions{.headless = false, .autopilot = setup.autopilot});
        if (setup.draw) renderer_ = std::make_unique<Renderer>(*engine_);
        connectGame(*engine_, trace_, options_, files.scenes, Browser::headlessLauncher(), {});
        if (renderer_) {
            if (!renderer_->initialise(engine_->log())) {
                err_ << "the renderer did not start";
                return;
            }
            renderer_->setQuality(setup.quality);
        }
        if (!startGame(*engine_, options_)) return;
        WindowLoop::Draw draw;
        if (renderer_) draw = [this](int w, int h) { renderer_->draw(w, h); };
        loop_ = std::make_unique<WindowLoop>(*engine_, window_, std::move(draw), nullptr,
                                             WindowLoop::Settings{.fixedStep = true, .paced = false});
        ready_ = true;
    }

    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] std::string error() const { return err_.str(); }
    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] WindowLoop& loop() { return *loop_; }
    [[nodiscard]] Renderer& renderer() { return *renderer_; }
    /// The trace lines printed so far.
    [[nodiscard]] std::string trace() const { return out_.str(); }

    /// Runs turns while `eachTurn` (called before each) says so.
    void run(const std::function<bool()>& eachTurn)
    {
        loop_->run({.beforeFrame = [&](double, double end) {
            now_ = end;
            return eachTurn();
        }});
    }
    void runFor(double seconds)
    {
        int turns = static_cast<int>(seconds * WindowLoop::kFixedFramesPerSecond);
        run([&] { return turns-- > 0; });
    }

    /// Where the button at `path` is drawn (window pixels), if a click there would press it
    /// now: shown, settled in place (no tween moving it) and not covered by anything.
    [[nodiscard]] std::optional<Vec2> pressableCentre(std::string_view path) const
    {
        SceneNode* node = engine_->findPath(path);
        if (!node || !node->activeInHierarchy()) return std::nullopt;
        auto* button = node->getComponent<ButtonWidget>();
        const UIPlacement p = placementOf(*node);
        if (!button || !p.canvas || p.hidden || p.rect != p.layoutRect) return std::nullopt;
        const Vec2 at = p.canvas->toWindow(p.rect.center());
        if (buttonAtWindowPoint(*engine_, at) != button) return std::nullopt;
        return at;
    }

private:
    GlfwWindow& window_;
    ScratchDir dir_;
    RunOptions options_;
    std::ostringstream out_, err_;
    double now_ = 0.0;
    Trace trace_{true, out_, err_};
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowLoop> loop_;
    bool ready_ = false;
};

} // namespace wf::test
