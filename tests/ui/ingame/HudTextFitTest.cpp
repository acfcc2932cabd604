// Every text of the heads-up display lies inside its box, measured with the interface's own
// font at the size the renderer draws it: the gate and stunt counters inside their pills and
// clear of their captions, the countdown and the speed inside theirs, each hint of every
// level inside its band between the sticks (on two lines at most), each level's brief inside its
// card. On wide screens, a tablet and phones held upright.

#include "app/GameComposition.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/render/FontCache.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/TextLayout.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UILayout.h"
#include "ui/ingame/HudReadouts.h"
#include "ui/ingame/UIController.h"
#include "ads/AdsManager.h"
#include "ui/ingame/BackButton.h"
#include "support/TextMeasure.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace wf {
namespace {

struct Shape {
    const char* name;
    Vec2 window;
};
constexpr Shape kShapes[] = {{"1920x1080", {1920, 1080}},
                             {"2400x1080", {2400, 1080}},
                             {"tablet upright", {1080, 1440}},
                             {"tall phone upright", {1080, 2400}},
                             {"a 390 x 844 page upright at ratio 3", {1170, 2532}}};

/// Where a label's text lands and the box it must keep to, in window pixels (y down).
struct Measured {
    PixelBox ink;
    PixelBox box;
    int lines = 0;
};

bool inside(const PixelBox& inner, const PixelBox& outer)
{
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string describe(const PixelBox& b) { return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", b.x, b.y, b.width, b.height); }

class HudTextFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        gl = OffscreenContext::create(16, 16, &why);
        if (!gl) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
        AdsManager::Instance.reset();
        BackButton::instance.reset();
        registerGameModules(engine.registry());
        engine.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine, WF_DATA_ROOT, "scenes/gameplay.json"));
    }

    void load(int level)
    {
        engine.store().setInt("SelectedBoat", 1);
        engine.store().setInt("LevelNo", level);
        ASSERT_TRUE(engine.loadSceneNow(1));
        for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60.0f);
        ASSERT_TRUE(engine.findPath("UI/BriefPanel/Start")->getComponent<ButtonWidget>()->press());
        engine.frame(1.0f / 60.0f);
    }

    /// The label's current text laid out as the renderer lays it out, in a window of `window`.
    Measured measure(const SceneNode& node, Vec2 window)
    {
        Canvas& canvas = *engine.findPath("UI")->getComponent<Canvas>();
        canvas.setWindowSize(window);
        const TextLabel& label = *node.getComponent<TextLabel>();
        const UIPlacement p = placementOf(node);
        const float scale = canvas.scaleFactor();
        auto pixels = [&](const Rect& r) {
            return PixelBox{r.x * scale, window.y - (r.y + r.height) * scale, r.width * scale, r.height * scale};
        };
        Measured out;
        out.box = pixels(p.rect);
        const BakedFont* font = fonts.get(label.font(), static_cast<float>(label.fontSize()) * scale);
        if (!font) {
            ADD_FAILURE() << "no font " << label.font();
            return out;
        }
        const TextBlock block = layoutText(*font->atlas, label.text(), pixels(label.textRect(p.layoutRect)), label.alignment());
        out.lines = static_cast<int>(block.lines.size());
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const GlyphQuad& q : block.quads) {
            x0 = std::min(x0, q.x0), y0 = std::min(y0, q.y0), x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
        }
        if (!block.quads.empty()) out.ink = {x0, y0, x1 - x0, y1 - y0};
        return out;
    }

    /// Checks the label's text, at every shape, against its box and, when it has one, its
    /// caption's text.
    void expectFits(std::string_view path, int maxLines = 1)
    {
        const SceneNode& node = *engine.findPath(path);
        const std::string text = node.getComponent<TextLabel>()->text();
        if (text.empty()) return;
        const SceneNode* caption = node.childCount() > 0 ? node.child(0) : nullptr;
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(fmt::format("{} \"{}\" at {}", path, text, shape.name));
            const Measured m = measure(node, shape.window);
            EXPECT_LE(m.lines, maxLines) << "wraps";
            EXPECT_TRUE(inside(m.ink, m.box)) << "text " << describe(m.ink) << " leaves its box " << describe(m.box);
            if (caption && caption->getComponent<TextLabel>()) {
                const Measured c = measure(*caption, shape.window);
                EXPECT_TRUE(inside(c.ink, m.box)) << "caption " << describe(c.ink) << " leaves the box " << describe(m.box);
                EXPECT_LT(c.ink.x + c.ink.width, m.ink.x) << "caption " << describe(c.ink) << " runs into " << describe(m.ink);
            }
        }
    }

    Engine engine{EngineOptions{true, 5}};
    std::unique_ptr<OffscreenContext> gl;
    Log fontLog;
    FontCache fonts{fontLog, FontCache::systemFolders()};
};

TEST_F(HudTextFit, EveryTextOfEveryLevelLiesInsideItsBox)
{
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        load(level);
        GameController& gc = *engine.findPath("GameManager")->getComponent<GameController>();
        LevelManager* lm = gc.activeLevel();
        ASSERT_NE(lm, nullptr);

        expectFits("UI/BriefPanel/Brief", 6);
        // The countdown as the level starts it: its longest reading.
        expectFits("UI/InGame/Timer");
        // Each gate count and hint the level shows, up to the last gate.
        for (std::int32_t taken = 0; taken <= lm->TotalCheckPoint; ++taken) {
            lm->currentCheckPoint = taken;
            lm->UpdateCheckPointText();
            expectFits("UI/InGame/CheckPoints");
            expectFits("UI/InGame/Hint", 2);
        }
        if (lm->stuntTotal > 0) {
            lm->stuntCurrent = lm->stuntTotal - 1;
            lm->StuntDone();
            ASSERT_TRUE(engine.findPath("UI/InGame/Stunts")->activeInHierarchy());
            expectFits("UI/InGame/Stunts");
        }
    }

    // The speed as fast as any jet ski goes, with room for a ramp's push past its top speed.
    float fastest = 0.0f;
    GameController& gc = *engine.findPath("GameManager")->getComponent<GameController>();
    for (const auto& boat : gc.PlayerBoats) {
        if (const SceneNode* n = boat.get(); n && n->getComponent<JetSkiController>()) {
            fastest = std::max(fastest, n->getComponent<JetSkiController>()->topSpeed);
        }
    }
    ASSERT_GT(fastest, 0.0f);
    engine.findPath("UI/InGame/Speed")->getComponent<TextLabel>()->setText(HudReadouts::speedLabel(2.0f * fastest));
    expectFits("UI/InGame/Speed");
}

// A word wider than its box is broken between letters ("RECOMMENDE" over "D JET SKI"): every
// word of every label the gameplay scene shows, cards and panels included, fits its box's width.
TEST_F(HudTextFit, NoWordOfAnyLabelIsBrokenBetweenLetters)
{
    load(14); // a level with stunts, riders and a recommended jet ski, so every panel has its text
    Canvas& canvas = *engine.findPath("UI")->getComponent<Canvas>();
    std::vector<const SceneNode*> labels;
    const std::function<void(const SceneNode&)> collect = [&](const SceneNode& n) {
        if (const auto* label = n.getComponent<TextLabel>(); label && !label->text().empty()) labels.push_back(&n);
        for (std::size_t i = 0; i < n.childCount(); ++i) collect(*n.child(i));
    };
    collect(*engine.findPath("UI"));
    ASSERT_GT(labels.size(), 10u);
    for (const Shape& shape : kShapes) {
        canvas.setWindowSize(shape.window);
        const float scale = canvas.scaleFactor();
        for (const SceneNode* node : labels) {
            const TextLabel& label = *node->getComponent<TextLabel>();
            const UIPlacement p = placementOf(*node);
            const float room = label.textRect(p.layoutRect).width * scale;
            std::string_view rest = label.text();
            while (!rest.empty()) {
                const std::size_t end = rest.find_first_of(" \n");
                const std::string_view word = rest.substr(0, end);
                rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
                if (word.empty()) continue;
                const auto width = test::lineWidth(fonts, label, scale, word);
                ASSERT_TRUE(width.has_value()) << label.font();
                EXPECT_LE(*width, room) << node->path() << ": \"" << word << "\" in \"" << label.text() << "\" at "
                                             << shape.name;
            }
        }
    }
}

} // namespace
} // namespace wf
