// A real window on the virtual display, resized under the running gameplay scene: the
// interface follows the window, stays inside it, and its buttons stay where the pointer is.

#include "platform/engine/Engine.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRect.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/WindowLoop.h"

#include "GameInWindow.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

/// Visible interface elements of the node's subtree that sit where their layout puts them
/// (not moved off by a closing panel), with their rectangles in window pixels.
void shownElements(const SceneNode& node, std::vector<std::pair<std::string, Rect>>& out)
{
    if (!node.activeInHierarchy()) return;
    const bool drawn = node.getComponent<ImageWidget>() || node.getComponent<TextLabel>() ||
                       node.getComponent<ButtonWidget>();
    if (drawn && node.getComponent<UIRect>()) {
        const UIPlacement p = placementOf(node);
        // An element faded to zero opacity or flagged hidden is left out, so the bounds checks
        // judge only what a player can see.
        if (p.canvas && !p.hidden && p.opacity > 0.0f && p.rect == p.layoutRect) {
            const Vec2 a = p.canvas->toWindow(p.rect.min());
            const Vec2 b = p.canvas->toWindow(p.rect.max());
            // Canvas y grows upward and window y downward, so the rectangle's max corner gives its
            // top edge. If min maps to (100, 700) and max to (300, 650), the result is x 100, y
            // 650, width 200, height 50.
            out.emplace_back(node.path(), Rect{a.x, b.y, b.x - a.x, a.y - b.y});
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) shownElements(*node.child(i), out);
}

std::vector<std::pair<std::string, Rect>> shownElements(Engine& engine)
{
    std::vector<std::pair<std::string, Rect>> out;
    for (std::size_t i = 0; i < engine.activeScene().rootCount(); ++i) shownElements(*engine.activeScene().root(i), out);
    return out;
}

TEST(WindowResize, InterfaceFollowsTheWindow)
{
    WF_REQUIRE_XVFB(display);
    // The display has to be chosen before the window opens, because the window is created on
    // whichever display the process uses at that moment.
    display->useInThisProcess();
    std::string why;
    auto window = GlfwWindow::open(WindowSettings{.width = 1280, .height = 720, .vsync = false}, why);
    ASSERT_NE(window, nullptr) << why;

    test::GameInWindow game(*window, {.scene = 1, .draw = false});
    ASSERT_TRUE(game.ready()) << game.error();
    Engine& engine = game.engine();
    WindowLoop& loop = game.loop();
    SceneNode* start = engine.findPath("UI/BriefPanel/Start");
    ASSERT_NE(start, nullptr);
    auto* button = start->getComponent<ButtonWidget>();
    ASSERT_NE(button, nullptr);
    // Works out the placement afresh on each call, so the point follows every resize and any panel
    // still moving.
    auto drawnCentre = [&](const SceneNode& n) {
        const UIPlacement p = placementOf(n);
        return p.canvas ? p.canvas->toWindow(p.rect.center()) : Vec2(-1.0f);
    };

    // Wait (at most 10 s of game time) for the brief to open with its start button.
    int frames = 0;
    // Returning false from the hook ends the loop, either when the hit test finds the button or at
    // the 600th call. The assertion after the loop tells the two apart.
    loop.run({.beforeFrame = [&](double, double) {
        return ++frames < 600 && buttonAtWindowPoint(engine, drawnCentre(*start)) != button;
    }});
    ASSERT_EQ(buttonAtWindowPoint(engine, drawnCentre(*start)), button) << "the brief never opened";

    // The shapes range from 4:3 (1024 x 768) to wider than 2:1 (2560 x 1080), and the last entry
    // returns to the opening size.
    const Vec2 sizes[] = {{1024, 768}, {1920, 1080}, {2560, 1080}, {800, 600}, {1280, 720}};
    std::size_t next = 0;
    int settle = 0;
    int checked = 0;
    WindowLoop::Hooks hooks;
    // Runs as a small state machine over `next` and `settle`. Call 1 has nothing to check and asks
    // for 1024 x 768, calls 2 to 4 count `settle` down, and call 5 checks that size and asks for
    // the next. Call 21 checks the fifth size and stops.
    hooks.beforeFrame = [&](double, double) {
        if (settle > 0) {
            --settle;
            return true;
        }
        if (next > 0) {
            const Vec2 want = sizes[next - 1];
            SCOPED_TRACE(::testing::Message() << want.x << " x " << want.y);
            EXPECT_EQ(window->framebufferSize(), want);
            const WindowPlacement placed = window->windowedPlacement();
            EXPECT_EQ(Vec2(static_cast<float>(placed.width), static_cast<float>(placed.height)), want) << "kept for the quit";
            const auto* canvas = engine.findComponent<Canvas>();
            EXPECT_NE(canvas, nullptr);
            // An ASSERT macro returns void and cannot be used in this bool lambda, so the null
            // case is guarded by hand after the EXPECT.
            if (canvas) {
                EXPECT_EQ(canvas->windowSize(), want);
            }
            const auto elements = shownElements(engine);
            // Without a minimum count, an empty list would pass the loop below without checking
            // anything.
            EXPECT_GT(elements.size(), 5u) << "the HUD and the brief show";
            for (const auto& [path, r] : elements) {
                // Half a pixel of slack absorbs rounding in the scaling: at 800 wide, a right edge
                // at 800.4 passes and one at 800.6 fails.
                EXPECT_GE(r.x, -0.5f) << path;
                EXPECT_GE(r.y, -0.5f) << path;
                EXPECT_LE(r.x + r.width, want.x + 0.5f) << path;
                EXPECT_LE(r.y + r.height, want.y + 0.5f) << path;
            }
            EXPECT_EQ(buttonAtWindowPoint(engine, drawnCentre(*start)), button) << "the pointer finds it where it is drawn";
            ++checked;
        }
        // Comes after the checks, so the last size is examined before the loop ends.
        if (next == std::size(sizes)) return false;
        window->resize(static_cast<int>(sizes[next].x), static_cast<int>(sizes[next].y));
        ++next;
        settle = 3; // a few polls for the window system to answer
        return true;
    };
    loop.run(hooks);
    // Shows that the loop went through all five sizes and did not end early.
    EXPECT_EQ(checked, static_cast<int>(std::size(sizes)));

    // F11 there and back: the whole 1280 x 720 screen, then the window as it was.
    auto settleFor = [&](int count) {
        // The hook lets `count` frames through and stops on the call after them: settleFor(3)
        // returns true three times, then false.
        loop.run({.beforeFrame = [&](double, double) { return count-- > 0; }});
    };
    // A size different from both the screen and the opening window, so a correct restore cannot be
    // mistaken for either.
    window->resize(1000, 600);
    settleFor(3);
    window->toggleFullscreen();
    settleFor(3);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->framebufferSize(), Vec2(1280, 720));
    EXPECT_EQ(engine.findComponent<Canvas>()->windowSize(), Vec2(1280, 720));
    // Read while fullscreen, this must still give the remembered window size and not the screen's.
    const WindowPlacement behind = window->windowedPlacement();
    EXPECT_EQ((std::pair{behind.width, behind.height}), (std::pair{1000, 600})) << "the window as it was";
    window->toggleFullscreen();
    settleFor(3);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->framebufferSize(), Vec2(1000, 600));
    EXPECT_EQ(window->windowedPlacement(), behind);

    // The left-right stick steers through the pointer, the start button starts the level.
    SceneNode* stick = engine.findPath("UI/InGame/Controls/JoystickLR");
    if (stick) {
        const Vec2 at = drawnCentre(*stick);
        loop.pointer().pressed(at);
        loop.pointer().moved(at + Vec2(300.0f, 0.0f)); // well beyond full deflection
        int steered = 0;
        // One frame has to run between the drag and the checks for the stick's position to reach
        // the input axes.
        loop.run({.beforeFrame = [&](double, double) { return steered++ < 1; }});
        EXPECT_FLOAT_EQ(engine.input().axis(Input::Axis::Horizontal), 1.0f);
        EXPECT_FLOAT_EQ(engine.input().rawAxis(Input::Axis::Horizontal), 0.0f) << "the raw axis is keys and pads only";
        loop.pointer().released(at);
    } else {
        // Adds a failure without leaving the test, so the start button below is still tried.
        ADD_FAILURE() << "no UI/InGame/Controls/JoystickLR in the gameplay scene";
    }
    // Taken again here because the window is now 1000 x 600 and earlier centres no longer apply.
    const Vec2 centre = drawnCentre(*start);
    loop.pointer().pressed(centre);
    loop.pointer().released(centre);
    // The count is the button's total, so it also shows that nothing earlier, the stick drag
    // included, pressed it.
    EXPECT_EQ(button->pressCount(), 1) << "pressed at " << centre.x << ", " << centre.y;
}

} // namespace
} // namespace wf
