// Every caption of every front-end button lies on one line inside its button with room on
// both sides, at the size the renderer draws it, on a wide and an upright screen: a caption
// that wraps leaves a word alone on a second line.

#include "FrontendRig.h"
#include "support/TextMeasure.h"

#include "platform/render/OffscreenContext.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace wf::test {
namespace {

TEST(ButtonCaptions, EveryCaptionFitsItsButtonWithRoomOnBothSides)
{
    std::string why;
    const auto gl = OffscreenContext::create(16, 16, &why);
    if (!gl) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
    Log fontLog;
    FontCache fonts{fontLog, FontCache::systemFolders()};
    // Units of the canvas each side; "AUTO THROTTLE: OFF" ran edge to edge of its button.
    constexpr float kRoom = 12.0f;

    const struct {
        const char* root;
        std::function<void(FrontendRig&)> open;
    } screens[] = {
        {"Mainmenu/MMPanel", [](FrontendRig& r) { r.openMainMenu(); }},
        {"Mainmenu/BSPanel", [](FrontendRig& r) { r.openShowroom(); }},
        {"Mainmenu/LSPanel", [](FrontendRig& r) { r.openLevelSelection(); }},
        {"Mainmenu/SettingsPanel",
         [](FrontendRig& r) {
             r.openMainMenu();
             ASSERT_TRUE(r.click("Mainmenu/MMPanel/Settings"));
         }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.root);
        FrontendRig rig;
        rig.readGameplayFromData();
        screen.open(rig);
        rig.run(1.0);
        const SceneNode& root = rig.node(screen.root);
        int captions = 0;
        for (const Vec2 window : {Vec2{1920, 1080}, Vec2{1080, 1440}}) {
            setWindowSize(rig.engine, window);
            forEachNode(rig.engine, [&](SceneNode& n) {
                const auto* label = n.getComponent<TextLabel>();
                if (!n.getComponent<ButtonWidget>() || !label || label->text().empty() || !n.activeInHierarchy()) return;
                bool under = false;
                for (const SceneNode* p = &n; p && !under; p = p->parent()) under = p == &root;
                if (!under) return;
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
    }
}

} // namespace
} // namespace wf::test
