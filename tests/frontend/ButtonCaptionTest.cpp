// Every caption of every front-end button lies on one line inside its button with room on
// both sides, at the size the renderer draws it, on wide and upright screens: a caption that
// wraps leaves a word alone on a second line. Every screen keeps its buttons, its title and the
// coin counter in the window and apart, and held upright draws them as large as held sideways.

#include "FrontendRig.h"
#include "support/TextMeasure.h"

#include "platform/render/OffscreenContext.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"
#include "support/ScreenProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wf::test {
namespace {

struct Screen {
    const char* root;
    std::function<void(FrontendRig&)> open;
};
const Screen kScreens[] = {
    {"Mainmenu/MMPanel", [](FrontendRig& r) { r.openMainMenu(); }},
    {"Mainmenu/BSPanel", [](FrontendRig& r) { r.openShowroom(); }},
    {"Mainmenu/LSPanel", [](FrontendRig& r) { r.openLevelSelection(); }},
    {"Mainmenu/SettingsPanel",
     [](FrontendRig& r) {
         r.openMainMenu();
         ASSERT_TRUE(r.click("Mainmenu/MMPanel/Settings"));
     }},
};
// Sideways and upright phones, a tablet upright, and a 390 x 844 page in a phone's browser at
// three pixels to the page's one (the renderer draws text for the pixels).
constexpr Vec2 kWindows[] = {{1920, 1080}, {2400, 1080}, {1080, 1440}, {1080, 2400}, {1170, 2532}};

bool isUnder(const SceneNode& node, const SceneNode& root)
{
    for (const SceneNode* p = &node; p; p = p->parent()) {
        if (p == &root) return true;
    }
    return false;
}

/// Text measured with the interface's font (skipped where no offscreen OpenGL can be made), on
/// each screen opened afresh.
class ButtonCaptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        gl = OffscreenContext::create(16, 16, &why);
        if (!gl) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
    }

    void forEachScreen(const std::function<void(FrontendRig&, const SceneNode& root)>& check)
    {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(screen.root);
            FrontendRig rig;
            rig.readGameplayFromData();
            screen.open(rig);
            rig.run(1.0);
            check(rig, rig.node(screen.root));
        }
    }

    std::unique_ptr<OffscreenContext> gl;
    Log fontLog;
    FontCache fonts{fontLog, FontCache::systemFolders()};
};

TEST_F(ButtonCaptions, EveryCaptionFitsItsButtonWithRoomOnBothSides)
{
    // Units of the canvas each side; "AUTO THROTTLE: OFF" ran edge to edge of its button.
    constexpr float kRoom = 12.0f;

    forEachScreen([&](FrontendRig& rig, const SceneNode& root) {
        int captions = 0;
        for (const Vec2 window : kWindows) {
            setWindowSize(rig.engine, window);
            forEachNode(rig.engine, [&](SceneNode& n) {
                const auto* label = n.getComponent<TextLabel>();
                if (!n.getComponent<ButtonWidget>() || !label || label->text().empty() || !n.activeInHierarchy()) return;
                if (!isUnder(n, root)) return;
                const UIPlacement p = placementOf(n);
                if (!p.canvas || p.hidden) return;
                const float scale = p.canvas->scaleFactor();
                const auto width = lineWidth(fonts, *label, scale, label->text());
                ASSERT_TRUE(width.has_value()) << label->font();
                ++captions;
                // One line: inside the label's own box (its padding taken off), else it wraps.
                const float room = std::min(label->textRect(p.layoutRect).width, p.rect.width - 2.0f * kRoom);
                EXPECT_LE(*width, room * scale)
                    << n.path() << " \"" << label->text() << "\" (" << *width << " px) in " << p.rect.width * scale
                    << " px at " << window.x << "x" << window.y;
            });
        }
        EXPECT_GT(captions, 0);
    });
}

// The level tiles stood five across in a 1920-unit row: upright, shrunk into the width, each
// caption came out at 0.56 of its size held sideways.
TEST_F(ButtonCaptions, EveryScreenKeepsItsButtonsAndTitleInTheWindowApartAndAsLargeUprightAsSideways)
{
    forEachScreen([&](FrontendRig& rig, const SceneNode& root) {
        const Canvas* canvas = placementOf(root).canvas;
        ASSERT_NE(canvas, nullptr);
        for (const Vec2 window : kWindows) {
            SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
            if (window.y > window.x) {
                setWindowSize(rig.engine, {window.y, window.x});
                const float sideways = canvas->scaleFactor();
                setWindowSize(rig.engine, window);
                EXPECT_GE(canvas->scaleFactor(), sideways - 1e-4f) << "smaller than on the screen held sideways";
            }
            setWindowSize(rig.engine, window);
            const Box screenBox{0, 0, window.x, window.y};
            std::vector<std::pair<const SceneNode*, Box>> buttons;
            forEachNode(rig.engine, [&](SceneNode& n) {
                const bool piece = n.getComponent<ButtonWidget>() || n.name() == "Title" || n.name() == "CoinBar";
                if (!piece || !n.activeInHierarchy() || !(isUnder(n, root) || n.name() == "CoinBar")) return;
                UIPlacement p = placementOf(n);
                if (!p.canvas || p.hidden) return;
                p.rect = p.layoutRect; // where it rests once its entrance has played
                Box box = windowBox(p);
                // A title's box runs wider than its words: what counts is where they are.
                const auto* title = n.getComponent<TextLabel>();
                if (n.name() == "Title" && title && !n.getComponent<ButtonWidget>()) {
                    const auto ink = inkBox(fonts, *title, p);
                    ASSERT_TRUE(ink.has_value()) << title->font();
                    box = Box{};
                    box.add({ink->x, ink->y});
                    box.add({ink->x + ink->width, ink->y + ink->height});
                }
                EXPECT_TRUE(box.inside(screenBox)) << n.path() << " " << box;
                for (const auto& [other, at] : buttons) {
                    EXPECT_FALSE(box.overlaps(at)) << n.path() << " " << box << " overlaps " << other->path() << " " << at;
                }
                buttons.emplace_back(&n, box);
            });
            EXPECT_GT(buttons.size(), 1u);
        }
    });
}

} // namespace
} // namespace wf::test
