#pragma once

// Test kit for the front end: an engine with every game type registered, the real scene 0
// from data/scenes/frontend.json, a stand-in gameplay scene, quick ad networks, the real
// front-end settings, and one ordered record of what the game did (log lines, analytics
// reports, store writes, scene loads, opened addresses, ad requests).

#include "frontend/MainMenuController.h"
#include "frontend/PlayUIAnim.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Vec2.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <string_view>
#include <vector>

namespace wf {
class AdNetworks;
class ButtonWidget;
class TweenPanel;
} // namespace wf

namespace wf::test {

using Strings = std::vector<std::string>;

/// What happened, in order. `what` reads like "store LevelNo=7", "custom 7 Selected",
/// "progression LevelProgression Started=Level7", "log loddin 2", "scene 1", "url https://...",
/// "interstitial 2" (a request at placement 2), "timescale 0".
struct Happening {
    double t; ///< unscaled seconds
    std::string what;
};

class FrontendRig {
    // First, so the record outlives the engine, whose shutdown may still report.
    std::vector<Happening> record_;
    std::string lastAdRequest_;
    std::int64_t lastAdFrame_ = -1;

public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// `settleConsent` stores the consent question as answered, so no dialog pauses the game.
    explicit FrontendRig(bool settleConsent = true);
    ~FrontendRig();
    FrontendRig(const FrontendRig&) = delete;
    FrontendRig& operator=(const FrontendRig&) = delete;

    /// Scene 1 becomes the real gameplay scene file, whose jet skis and levels the front end
    /// reads at its set-up (call before loading scene 0). Entering scene 1 then plays it.
    void readGameplayFromData();
    /// The real gameplay scene file, built but never live, for checking what the front end
    /// shows against the data it comes from.
    [[nodiscard]] std::unique_ptr<Scene> gameplayAsWritten();

    /// Resets the hand-over values, as a fresh start of the application does.
    static void resetHandOver();

    /// Loads scene 0 now (between frames), as a start or a return from a level does.
    void loadFrontend();
    /// Loads scene 0 as the main-menu return does (no splash) and lets the menu settle.
    void openMainMenu();
    /// openMainMenu(), then the play button and its transition: the showroom is up.
    void openShowroom();
    /// openShowroom(), then the showroom's go button and its transition: level selection is up.
    void openLevelSelection();
    /// Whole frames of 1/60 s covering `seconds` of real time.
    void run(double seconds);
    /// Frames until `done` holds (at most `limit` seconds); false if it never did.
    bool runUntil(const std::function<bool()>& done, double limit = 30.0);
    [[nodiscard]] double now() const;

    // The scene.
    [[nodiscard]] SceneNode& node(std::string_view path) const;
    [[nodiscard]] bool active(std::string_view path) const;
    [[nodiscard]] MainMenuController& menu() const;
    [[nodiscard]] ButtonWidget& button(std::string_view path) const;
    [[nodiscard]] TweenPanel& tween(std::string_view path) const;
    /// Presses the button on `path` as the headless `click` does; false when it cannot be pressed.
    bool click(std::string_view path) const;
    /// Calls a menu operation as a button bound to it would.
    bool call(std::string_view operation, const Value& argument = {}) const;
    /// The front end is in the gameplay stand-in.
    [[nodiscard]] bool inGameplay() const;

    // The record.
    [[nodiscard]] Strings whats() const;
    /// Entries starting with `prefix`, in order.
    [[nodiscard]] Strings matching(std::string_view prefix) const;
    [[nodiscard]] int count(std::string_view what) const;
    /// Times at which `what` happened.
    [[nodiscard]] std::vector<double> times(std::string_view what) const;
    void clear() { record_.clear(); }

    [[nodiscard]] std::int32_t stored(std::string_view key, std::int32_t fallback);
    void store(std::string_view key, std::int32_t value);

    Engine engine{EngineOptions{true, 11}};
    AdNetworks* ads = nullptr;

private:
    void note(std::string what);
};

/// Calls `visit` on `node` and everything below it, parents first.
void walk(SceneNode& node, const std::function<void(SceneNode&)>& visit);
/// walk() over every root of the persistent and the active scene.
void forEachNode(Engine& engine, const std::function<void(SceneNode&)>& visit);
/// Puts every canvas of the engine's scenes in a window of `pixels`.
void setWindowSize(Engine& engine, Vec2 pixels);

} // namespace wf::test
