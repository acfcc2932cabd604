// What the menu camera shows on every screen shape: behind the main menu and level selection
// the hero afloat where no button covers it, and none of the showroom's stands or riders; in
// the showroom the whole jet ski on display.

#include "FrontendRig.h"
#include "support/ScreenProjection.h"

#include "frontend/MenuHero.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Models.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace wf::test {
namespace {

struct Shape {
    const char* name;
    Vec2 window;
};
constexpr Shape kShapes[] = {
    {"16:9", {1920, 1080}}, {"20:9 sideways", {2400, 1080}}, {"20:9 upright", {1080, 2400}}, {"3:4 upright", {1080, 1440}},
    {"a phone's page upright", {390, 844}}};

/// Where the hero can appear whichever way it has turned and wherever the swell has it: the
/// upright cylinder round its model, raised and lowered by the bob and the roll.
Box heroBox(FrontendRig& rig, Vec2 window)
{
    const SceneNode& modelNode = rig.node("Hero/Model");
    const auto* look = modelNode.getComponent<MeshRenderer>();
    const auto* hero = rig.node("Hero").getComponent<MenuHero>();
    const auto mesh = buildModel(look->shape());
    EXPECT_TRUE(mesh.has_value());
    float radius = 0.0f, low = 1e9f, high = -1e9f;
    for (const MeshVertex& v : mesh->vertices) {
        radius = std::max(radius, std::hypot(v.position.x, v.position.z));
        low = std::min(low, v.position.y + look->center().y);
        high = std::max(high, v.position.y + look->center().y);
    }
    const float sway = hero->bobHeight + radius * std::sin(hero->roll * std::numbers::pi_v<float> / 180.0f);
    const Vec3 at = look->anchor()->position();
    const Camera& camera = *rig.node("MenuCamera").getComponent<Camera>();
    Box box;
    for (int i = 0; i < 36; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 36.0f;
        for (const float y : {low - sway, high + sway}) {
            const auto p = onScreen(camera, window, at + Vec3(radius * std::cos(a), y, radius * std::sin(a)));
            EXPECT_TRUE(p.has_value()) << "the hero is behind the camera";
            if (p) box.add(*p);
        }
    }
    return box;
}

TEST(MenuShot, TheHeroFloatsInViewAndClearOfTheMenuOnEveryShape)
{
    FrontendRig rig;
    rig.loadFrontend();
    ASSERT_TRUE(rig.runUntil([&] { return rig.active("Mainmenu/MMPanel"); }, 10.0));
    rig.run(2.0);
    SceneNode& panel = rig.node("Mainmenu/MMPanel");
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        setWindowSize(rig.engine, shape.window);
        rig.run(0.1);
        ASSERT_TRUE(rig.active("Hero/Model"));
        const Box hero = heroBox(rig, shape.window);

        // Inside the window, below any banner, and big enough to be the menu's picture.
        const UIPlacement whole = placementOf(panel);
        ASSERT_NE(whole.canvas, nullptr);
        const Rect safe = whole.canvas->safeRect();
        Box clear;
        clear.add(whole.canvas->toWindow({safe.x, safe.y}));
        clear.add(whole.canvas->toWindow({safe.x + safe.width, safe.y + safe.height}));
        EXPECT_TRUE(hero.inside(clear)) << "hero at " << hero << ", the window clear of banners " << clear;
        EXPECT_GT(hero.right - hero.left, 0.2f * std::min(shape.window.x, shape.window.y)) << "hero at " << hero;

        int checked = 0;
        walk(panel, [&](SceneNode& n) {
            if (!n.activeInHierarchy() || (!n.getComponent<ButtonWidget>() && n.name() != "Title")) return;
            const UIPlacement p = placementOf(n);
            if (!p.canvas || p.hidden || p.opacity <= 0.0f) return;
            ++checked;
            EXPECT_FALSE(hero.overlaps(windowBox(p))) << "hero at " << hero << " behind " << n.path() << " at "
                                                      << windowBox(p);
        });
        EXPECT_GE(checked, 5) << "the menu's buttons and title were not found";
    }
}

/// Every showroom model the menu camera would draw now.
std::vector<std::string> showroomModelsInView(FrontendRig& rig, Vec2 window)
{
    std::vector<std::string> seen;
    const Camera& camera = *rig.node("MenuCamera").getComponent<Camera>();
    walk(rig.node("Showroom"), [&](SceneNode& n) {
        if (!n.activeInHierarchy() || !n.getComponent<MeshRenderer>()) return;
        const auto p = onScreen(camera, window, n.position());
        if (p && p->x > -0.1f * window.x && p->x < 1.1f * window.x && p->y > -0.1f * window.y && p->y < 1.1f * window.y)
            seen.push_back(n.path());
    });
    return seen;
}

TEST(MenuShot, NoShowroomModelShowsBehindLevelSelectionOrTheMenuAfterTheShowroom)
{
    struct Case {
        const char* name;
        std::function<void(FrontendRig&)> open;
        const char* panel;
    };
    const Case cases[] = {
        {"level selection", [](FrontendRig& r) { r.openLevelSelection(); }, "Mainmenu/LSPanel"},
        {"main menu from the showroom",
         [](FrontendRig& r) {
             r.openShowroom();
             ASSERT_TRUE(r.click("Mainmenu/BSPanel/Back"));
         },
         "Mainmenu/MMPanel"},
        {"main menu from level selection",
         [](FrontendRig& r) {
             r.openLevelSelection();
             ASSERT_TRUE(r.click("Mainmenu/LSPanel/Home"));
         },
         "Mainmenu/MMPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendRig rig;
        c.open(rig);
        rig.run(3.0);
        ASSERT_TRUE(rig.active(c.panel));
        // The showroom itself still shows its model.
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            setWindowSize(rig.engine, shape.window);
            rig.run(0.1);
            const auto seen = showroomModelsInView(rig, shape.window);
            EXPECT_TRUE(seen.empty()) << seen.front();
        }
    }

    // Back into the showroom, its camera finds the jet ski again.
    FrontendRig rig;
    rig.openLevelSelection();
    ASSERT_TRUE(rig.click("Mainmenu/LSPanel/Back"));
    rig.run(4.0);
    ASSERT_TRUE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(showroomModelsInView(rig, {1920, 1080}).empty());
}

TEST(MenuShot, TheShowroomShowsEachJetSkiWholeAndLargeOnEveryShapeAsItTurns)
{
    FrontendRig rig;
    rig.openShowroom();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(fmt::format("jet ski {}", n));
        if (n > 1) {
            ASSERT_TRUE(rig.click("Mainmenu/BSPanel/SelectionButtons/Next"));
        }
        ASSERT_EQ(rig.menu().BoatSelected, n);
        SceneNode& model = rig.node(fmt::format("Showroom/Stand{0}/JetSki{0}", n));
        SceneNode& body = rig.node(fmt::format("Showroom/Stand{0}/JetSki{0}/MeshBody", n));
        const Camera& camera = *rig.node("MenuCamera").getComponent<Camera>();
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            setWindowSize(rig.engine, shape.window);
            rig.run(3.0); // the camera eases to its place for this shape
            // A whole turn on the stand, nose and tail pointing every way.
            for (int degrees = 0; degrees < 360; degrees += 30) {
                body.setLocalEulerAngles({0.0f, static_cast<float>(degrees), 0.0f});
                Box ski;
                addModels(ski, camera, shape.window, model);
                ASSERT_FALSE(ski.empty());
                const Box window{0.0f, 0.0f, shape.window.x, shape.window.y};
                EXPECT_TRUE(ski.inside(window)) << "turned " << degrees << " degrees, the jet ski at " << ski;
                // Seen nose on it is narrow but tall: its larger side is what reads as its size.
                EXPECT_GT(std::max(ski.right - ski.left, ski.bottom - ski.top), 0.25f * std::min(shape.window.x, shape.window.y))
                    << "turned " << degrees << " degrees, the jet ski at " << ski;
            }
        }
    }
}

} // namespace
} // namespace wf::test
