// A person at the keyboard and mouse plays the whole loop in a real window on the virtual
// display: the consent dialog, the menus, level 1 ridden with the arrow key held, the ads
// closed as they come, and back to the main menu. The presses and moves are real X events
// (XHands), so they pass through the window system, the windowing library and
// our window code exactly as a person's do.

#include "app/GameSetup.h"
#include "app/Trace.h"
#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/render/AdOverlay.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UILayout.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/WindowLoop.h"

#include "AppTestSupport.h"
#include "XvfbDisplay.h"
#include "XHands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

namespace wf {
namespace {

using nlohmann::json;

/// One thing the person does once they see it can be done.
struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
};

TEST(PlayInWindow, ThePersonPlaysFromAColdStartThroughLevelOneBackToTheMenu)
{
    WF_REQUIRE_XVFB(display);
    display->useInThisProcess();
    test::XHands hands(display->name());
    ASSERT_TRUE(hands.ready()) << "no XTest extension on " << display->name();
    std::string why;
    // Small, so the software renderer keeps up; the interface scales to any size.
    auto window = GlfwWindow::open(WindowSettings{.width = 640, .height = 360, .vsync = false}, why);
    ASSERT_NE(window, nullptr) << why;

    test::ScratchDir dir;
    RunOptions options;
    options.dataRoot = WF_DATA_ROOT;
    options.dataDir = dir.path();
    std::ostringstream out, err;
    GameFiles files;
    ASSERT_EQ(readGameFiles(options, files, err), 0) << err.str();
    double now = 0.0;
    Trace trace(true, out, err);
    trace.setClock([&now] { return now; });
    Engine engine(EngineOptions{.headless = false});
    Renderer renderer(engine);
    connectGame(engine, trace, options, files.scenes, Browser::headlessLauncher(), {});
    ASSERT_TRUE(renderer.initialise(engine.log()));
    renderer.setQuality(0); // the low setting draws fastest under a software renderer
    ASSERT_TRUE(startGame(engine, options)) << err.str();
    WindowLoop loop(
        engine, *window, [&renderer](int width, int height) { renderer.draw(width, height); }, nullptr,
        WindowLoop::Settings{.fixedStep = true, .paced = false});

    // What the person sees: a button they can press where it is drawn, an ad over the game.
    auto ads = [&] { return AdNetworks::find(engine); };
    auto covered = [&] { return ads() && ads()->covering(); };
    auto centreOf = [&](std::string_view path) -> std::optional<Vec2> {
        SceneNode* node = engine.findPath(path);
        if (!node || !node->activeInHierarchy()) return std::nullopt;
        auto* button = node->getComponent<ButtonWidget>();
        const UIPlacement p = placementOf(*node);
        if (!button || !p.canvas || p.hidden || p.rect != p.layoutRect) return std::nullopt; // still moving
        const Vec2 at = p.canvas->toWindow(p.rect.center());
        if (buttonAtWindowPoint(engine, at) != button) return std::nullopt;
        return at;
    };
    auto canPress = [&](std::string path) { return [&, path] { return !covered() && centreOf(path).has_value(); }; };
    auto press = [&](std::string path) {
        return [&, path] { hands.click(window->position() + *centreOf(path)); };
    };

    const std::vector<Step> steps = {
        {"answers yes to the consent dialog", canPress("Consent/Dialog/Yes"), press("Consent/Dialog/Yes")},
        {"presses Play", canPress("Mainmenu/MMPanel/Play"), press("Mainmenu/MMPanel/Play")},
        {"takes the jet ski in the showroom", canPress("Mainmenu/BSPanel/Go"), press("Mainmenu/BSPanel/Go")},
        {"picks level 1", canPress("Mainmenu/LSPanel/Levels/Level1"), press("Mainmenu/LSPanel/Levels/Level1")},
        {"closes the ad with its close button", covered,
         [&] {
             const AdSimulation::CoveringAd* ad = ads()->simulation().coveringAd();
             const PixelBox b = adCardLayout(window->framebufferSize(), ad->kind).button;
             hands.click(window->position() + Vec2(b.x + 0.5f * b.width, b.y + 0.5f * b.height));
         }},
        {"starts the level and holds the up arrow", canPress("UI/BriefPanel/Start"),
         [&] {
             press("UI/BriefPanel/Start")();
             hands.key(Key::Up, true);
         }},
        {"lets go at the end and goes back to the menu", canPress("UI/LevelComplete/Menu"),
         [&] {
             hands.key(Key::Up, false);
             press("UI/LevelComplete/Menu")();
         }},
        {"sees the main menu again", canPress("Mainmenu/MMPanel/Play"), [] {}},
    };

    // A person needs a moment to see what is there before acting: a step is taken once it has
    // been possible for a quarter of a second. Ads other than the first are dismissed with the
    // back key.
    constexpr int kReaction = 15;
    constexpr int kTurns = 60 * 150;
    std::size_t next = 0;
    int seen = 0, adSeen = 0, turns = 0;
    loop.run({.beforeFrame = [&](double start, double end) {
        now = end;
        static_cast<void>(start);
        if (next == steps.size() || ++turns > kTurns) return false;
        const Step& step = steps[next];
        seen = step.ready() ? seen + 1 : 0;
        if (seen > kReaction) {
            step.act();
            ++next;
            seen = 0;
        } else if (next > 4 && covered()) {
            if (++adSeen > kReaction) {
                hands.tap(Key::Escape);
                adSeen = 0;
            }
        }
        return true;
    }});
    hands.key(Key::Up, false);
    ASSERT_EQ(next, steps.size()) << "the person got stuck: nobody " << steps[std::min(next, steps.size() - 1)].what
                                  << "\n" << err.str();

    std::vector<std::string> story;
    int closedByThePlayer = 0;
    for (const json& l : test::traceLines(out.str())) {
        const std::string type = l.value("type", "");
        if (type == "scene") story.push_back("scene " + std::to_string(l["index"].get<int>()));
        if (type == "event" && l["sink"] == "custom") story.push_back(l["name"].get<std::string>());
        if (type == "ad" && l.value("detail", "") == "closed by the player") ++closedByThePlayer;
    }
    EXPECT_THAT(story, ::testing::IsSupersetOf({"Play Clicked", "Level Started : 1", "Level Completed : 1"}));
    std::vector<std::string> scenes;
    std::copy_if(story.begin(), story.end(), std::back_inserter(scenes), [](const auto& s) { return s.starts_with("scene"); });
    EXPECT_THAT(scenes, ::testing::ElementsAre("scene 0", "scene 1", "scene 0"));
    EXPECT_GE(closedByThePlayer, 2) << "the ad card's button and the back key each closed one";
}

} // namespace
} // namespace wf
