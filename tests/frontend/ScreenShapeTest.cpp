// Every screen of the front end on the three shapes a player brings: a 16:9 phone or desktop,
// a 20:9 phone held sideways and a 3:4 tablet held upright. Each button shown lies inside the
// window and clear of a banner ad shown with the screen, the pressable ones take a press at
// their centre, and no two buttons overlap; the same holds for the screen's other controls
// that sit among them (the showroom card, the tiles' rewards), which must also keep clear of
// every button.

#include "FrontendRig.h"

#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UILayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace wf::test {
namespace {

struct Shape {
    const char* name;
    Vec2 window;
};
constexpr Shape kShapes[] = {{"16:9", {1920, 1080}}, {"20:9 sideways", {2400, 1080}}, {"3:4 upright", {1080, 1440}}};

bool overlap(const Rect& a, const Rect& b)
{
    constexpr float kTouch = 0.5f; // buttons laid edge to edge are not overlapping
    return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width && a.y + kTouch < b.y + b.height &&
           b.y + kTouch < a.y + a.height;
}

bool within(const SceneNode& node, const SceneNode& ancestor)
{
    for (const SceneNode* n = &node; n; n = n->parent()) {
        if (n == &ancestor) return true;
    }
    return false;
}

struct Shown {
    SceneNode* node;
    ButtonWidget* button;
    UIPlacement placement;
};

/// Puts the engine's canvases in a window of `size` and checks every button of the screen
/// under `root`, and every node named in `controls` (what lies under a dialog is the
/// dialog's business, not the screen's).
void expectEveryButtonFitsAndTakesItsPress(FrontendRig& rig, std::string_view root, const Shape& shape,
                                           const std::vector<std::string>& controls = {})
{
    const SceneNode& screenRoot = rig.node(root);
    SCOPED_TRACE(shape.name);
    std::vector<Shown> shown;
    setWindowSize(rig.engine, shape.window);
    forEachNode(rig.engine, [&](SceneNode& n) {
        auto* button = n.getComponent<ButtonWidget>();
        const bool control = std::find(controls.begin(), controls.end(), n.name()) != controls.end();
        if (button && !button->enabled()) button = nullptr;
        if ((!button && !control) || !n.activeInHierarchy() || !within(n, screenRoot)) return;
        const UIPlacement p = placementOf(n);
        if (!p.canvas || p.hidden || p.opacity <= 0.0f) return;
        shown.push_back({&n, button, p});
    });
    ASSERT_GE(shown.size(), 3u) << "hardly a screen";

    for (const Shown& s : shown) {
        // The part of the window no banner covers.
        const Rect screen = s.placement.canvas->safeRect();
        const Rect& r = s.placement.rect;
        EXPECT_TRUE(r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.width <= screen.x + screen.width + 0.5f &&
                    r.y + r.height <= screen.y + screen.height + 0.5f)
            << s.node->path() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
            << " is not inside the " << screen.width << "x" << screen.height << " canvas clear of the banners";
        if (!s.button || !s.button->canPress()) continue;
        const Vec2 centre = s.placement.canvas->toWindow(r.center());
        EXPECT_EQ(buttonAtWindowPoint(rig.engine, centre), s.button) << s.node->path() << " does not take its press";
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            if (a.placement.canvas != b.placement.canvas || within(*a.node, *b.node) || within(*b.node, *a.node)) continue;
            EXPECT_FALSE(overlap(a.placement.rect, b.placement.rect)) << a.node->path() << " overlaps " << b.node->path();
        }
    }
}

TEST(ScreenShapes, EveryFrontEndScreenFitsEveryShape)
{
    struct Screen {
        const char* root;
        std::function<void(FrontendRig&)> open;
        bool banner; ///< the screen shows a banner ad at the top
        std::vector<std::string> controls;
    };
    // From a cold start, so the networks are set up before the menu asks for its banner.
    const auto coldStartMenu = [](FrontendRig& r) {
        r.loadFrontend();
        ASSERT_TRUE(r.runUntil([&] { return r.active("Mainmenu/MMPanel"); }, 10.0));
        r.run(2.0);
    };
    const Screen screens[] = {
        {"Mainmenu/MMPanel", coldStartMenu, true, {}},
        {"Mainmenu/BSPanel", [](FrontendRig& r) { r.openShowroom(); r.run(1.0); }, false, {"Card"}},
        // A locked jet ski: BUY, its coin and price join the screen.
        {"Mainmenu/BSPanel",
         [](FrontendRig& r) {
             r.openShowroom();
             ASSERT_TRUE(r.click("Mainmenu/BSPanel/SelectionButtons/Next"));
             r.run(1.0);
             ASSERT_TRUE(r.active("Mainmenu/BSPanel/BuyJetSki2"));
         },
         false,
         {"Card"}},
        {"Mainmenu/LSPanel", [](FrontendRig& r) { r.openLevelSelection(); r.run(1.0); }, true, {"Reward"}},
        {"Mainmenu/SettingsPanel",
         [&](FrontendRig& r) {
             coldStartMenu(r);
             ASSERT_TRUE(r.click("Mainmenu/MMPanel/Settings"));
             r.run(1.0);
         },
         true,
         {}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.root);
        FrontendRig rig;
        rig.readGameplayFromData();
        screen.open(rig);
        EXPECT_EQ(!rig.engine.screenCovers().empty(), screen.banner);
        for (const std::string& name : screen.controls) {
            bool found = false;
            forEachNode(rig.engine, [&](SceneNode& n) { found = found || (n.name() == name && n.activeInHierarchy()); });
            EXPECT_TRUE(found) << "no " << name << " is shown";
        }
        for (const Shape& shape : kShapes) expectEveryButtonFitsAndTakesItsPress(rig, screen.root, shape, screen.controls);
    }
}

TEST(ScreenShapes, SettingsOpenLeavesNoMenuButtonBehindItInReach)
{
    // Upright, the box's top edge crosses PLAY: the half still in view must not answer, nor
    // EXIT and PRIVACY POLICY below the box, on any shape.
    FrontendRig rig;
    rig.loadFrontend();
    ASSERT_TRUE(rig.runUntil([&] { return rig.active("Mainmenu/MMPanel"); }, 10.0));
    rig.run(2.0);
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Settings"));
    rig.run(1.0);
    const SceneNode& menu = rig.node("Mainmenu/MMPanel");
    const SceneNode& settings = rig.node("Mainmenu/SettingsPanel");
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        setWindowSize(rig.engine, shape.window);
        int probed = 0;
        forEachNode(rig.engine, [&](SceneNode& n) {
            const auto* button = n.getComponent<ButtonWidget>();
            if (!button || !button->enabled() || !n.activeInHierarchy() || !within(n, menu)) return;
            const UIPlacement p = placementOf(n);
            if (!p.canvas || p.hidden) return;
            ++probed;
            // A 5 x 5 grid over the button, edges included.
            for (int i = 0; i <= 4; ++i) {
                for (int j = 0; j <= 4; ++j) {
                    const Vec2 at{p.rect.x + p.rect.width * 0.25f * static_cast<float>(i),
                                  p.rect.y + p.rect.height * 0.25f * static_cast<float>(j)};
                    const ButtonWidget* hit = buttonAtWindowPoint(rig.engine, p.canvas->toWindow(at));
                    EXPECT_TRUE(!hit || within(hit->node(), settings))
                        << hit->node().path() << " answers at " << at.x << "," << at.y << " behind the settings";
                }
            }
        });
        EXPECT_GE(probed, 4) << "the menu's buttons were not found";
    }
}

TEST(ScreenShapes, TheConsentDialogFitsEveryShape)
{
    FrontendRig rig(/*settleConsent=*/false);
    rig.loadFrontend();
    rig.run(1.0);
    ASSERT_TRUE(rig.active("Consent/Dialog"));
    for (const Shape& shape : kShapes) expectEveryButtonFitsAndTakesItsPress(rig, "Consent/Dialog", shape);
}

} // namespace
} // namespace wf::test
