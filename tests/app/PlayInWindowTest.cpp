// A person at the keyboard and mouse plays the whole loop in a real window on the virtual
// display: the consent dialog, the menus, level 1 ridden with the arrow key held, the ads
// closed as they come, and back to the main menu. The presses and moves are real X events
// (XHands), so they pass through the window system, the windowing library and
// our window code exactly as a person's do.

#include "platform/ads/AdNetworks.h"
#include "platform/render/AdOverlay.h"

#include "GameInWindow.h"
#include "XHands.h"
#include "XvfbDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

    // The low graphics setting draws fastest under a software renderer.
    test::GameInWindow game(*window, {.scene = 0, .quality = 0});
    ASSERT_TRUE(game.ready()) << game.error();

    // What the person sees: a button they can press where it is drawn, an ad over the game.
    auto ads = [&] { return AdNetworks::find(game.engine()); };
    auto covered = [&] { return ads() && ads()->covering(); };
    auto canPress = [&](std::string path) {
        return [&, path] { return !covered() && game.pressableCentre(path).has_value(); };
    };
    auto press = [&](std::string path) {
        return [&, path] { hands.click(window->position() + *game.pressableCentre(path)); };
    };

    // The first ad (level selection's) is closed with the mouse, later ones with the back key.
    constexpr std::size_t kFirstAdStep = 3;
    const std::vector<Step> steps = {
        {"answers yes to the consent dialog", canPress("Consent/Dialog/Yes"), press("Consent/Dialog/Yes")},
        {"presses Play", canPress("Mainmenu/MMPanel/Play"), press("Mainmenu/MMPanel/Play")},
        {"takes the jet ski in the showroom", canPress("Mainmenu/BSPanel/Go"), press("Mainmenu/BSPanel/Go")},
        {"closes the ad with its close button", covered,
         [&] {
             const AdSimulation::CoveringAd* ad = ads()->simulation().coveringAd();
             const PixelBox b = adCardLayout(window->framebufferSize(), ad->kind).button;
             hands.click(window->position() + Vec2(b.x + 0.5f * b.width, b.y + 0.5f * b.height));
         }},
        {"picks level 1", canPress("Mainmenu/LSPanel/Levels/Level1"), press("Mainmenu/LSPanel/Levels/Level1")},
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
    // been possible for a quarter of a second.
    constexpr int kReaction = 15;
    constexpr int kTurns = 60 * 150;
    std::size_t next = 0;
    int seen = 0, adSeen = 0, turns = 0;
    game.run([&] {
        if (next == steps.size() || ++turns > kTurns) return false;
        const Step& step = steps[next];
        seen = step.ready() ? seen + 1 : 0;
        if (seen > kReaction) {
            step.act();
            ++next;
            seen = 0;
        } else if (next > kFirstAdStep && covered()) {
            if (++adSeen > kReaction) {
                hands.tap(Key::Escape);
                adSeen = 0;
            }
        }
        return true;
    });
    hands.key(Key::Up, false);
    ASSERT_EQ(next, steps.size()) << "the person got stuck: nobody " << steps[std::min(next, steps.size() - 1)].what
                                  << "\n" << game.error();

    std::vector<std::string> events;
    std::vector<int> scenes;
    int closedByThePlayer = 0;
    for (const json& l : test::traceLines(game.trace())) {
        const std::string type = l.value("type", "");
        if (type == "scene") scenes.push_back(l["index"].get<int>());
        if (type == "event" && l["sink"] == "custom") events.push_back(l["name"].get<std::string>());
        if (type == "ad" && l.value("detail", "") == "closed by the player") ++closedByThePlayer;
    }
    EXPECT_THAT(events, ::testing::IsSupersetOf({"Play Clicked", "Level Started : 1", "Level Completed : 1"}));
    EXPECT_THAT(scenes, ::testing::ElementsAre(0, 1, 0));
    EXPECT_GE(closedByThePlayer, 2) << "the ad card's button and the back key each closed one";
}

} // namespace
} // namespace wf
