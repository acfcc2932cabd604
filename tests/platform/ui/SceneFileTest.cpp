/*
 * Loads UI widgets from JSON and checks both outcomes: a good scene yields working components, and
 * bad data yields an error naming the faulty spot. The first test loads a fixture through the
 * engine, compares the fields with what the file should give, then presses a button and follows
 * its effects on two panels and a label. The second writes a one-component scene to a temporary
 * folder for each case and hands it straight to the loader.
 */
#include "platform/data/SceneLoader.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIHitTest.h"

#include "platform/ui/UITestKit.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace wf::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(WF_TEST_SOURCE_ROOT) / "platform/ui/fixtures";

class UISceneFileTest : public PresentationTest {
protected:
    // Finds the node by path and then its T, reporting the path if either lookup fails.
    template <class T>
    T& at(std::string_view path)
    {
        SceneNode* n = engine.findPath(path);
        EXPECT_NE(n, nullptr) << path;
        T* c = n ? n->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // Reads a component through its registered type description: an image gives its fill amount, a
    // button true here, and a label its text.
    nlohmann::json get(const Component& c) { return c.type()->describe(c); }
};

TEST_F(UISceneFileTest, WidgetsLoadFromSceneDataAndTheButtonRunsItsBinding)
{
    engine.setSceneBuilder(1, "ui", sceneFileBuilder(engine, kFixtures, "ui_scene.json"));
    // On failure the last log line, if there is one, becomes the test's message.
    ASSERT_TRUE(engine.loadSceneNow(1)) << (logLines.empty() ? "" : logLines.back());

    const auto& canvas = at<Canvas>("UI");
    EXPECT_EQ(canvas.referenceResolution(), (Vec2{1280, 720}));
    EXPECT_FLOAT_EQ(canvas.matchWidthOrHeight(), 0.5f);
    EXPECT_EQ(canvas.sortOrder(), 2);

    auto& fade = at<TweenPanel>("UI/Fade");
    EXPECT_TRUE(fade.isOpen()) << "a fade that starts black";
    EXPECT_EQ(fade.kind(), TweenKind::Fade);
    EXPECT_EQ(at<ImageWidget>("UI/Fade").color(), (Color{0, 0, 0, 1}));

    const auto& health = at<ImageWidget>("UI/Health");
    EXPECT_FLOAT_EQ(health.fillAmount(), 0.75f);
    EXPECT_EQ(health.fillMethod(), FillMethod::Horizontal);
    EXPECT_EQ(health.fillOrigin(), 1);
    EXPECT_FALSE(health.raycastTarget());
    EXPECT_EQ(get(health), 0.75f);

    const auto& text = at<TextLabel>("UI/Brief/Text");
    EXPECT_EQ(text.alignment(), TextAlignment::UpperLeft);
    EXPECT_EQ(text.fontSize(), 48);
    // Brief starts inactive, yet its Text child was found by path above; the press below has to
    // activate it.
    EXPECT_FALSE(engine.findPath("UI/Brief")->activeSelf());

    auto& start = at<ButtonWidget>("UI/Start");
    EXPECT_EQ(get(start), true);
    engine.frame(kFrame);
    // Pressed by touch: the button sits 40 units above the bottom edge, centred.
    EXPECT_EQ(buttonAt(canvas, {640, 40 + 45}), &start);
    // The bound operations run inside the press, so the checks that follow need no frame in
    // between.
    ASSERT_TRUE(start.press());

    auto& brief = at<TweenPanel>("UI/Brief");
    EXPECT_TRUE(brief.node().activeSelf()) << "the toggle activated the brief";
    EXPECT_TRUE(brief.isOpen());
    // The open state flips as soon as closing starts, while the fade counts as hidden only once
    // its tween has run, as checked at the end.
    EXPECT_FALSE(fade.isOpen());
    EXPECT_EQ(get(text), "Go!");
    run(0.5f);
    EXPECT_FLOAT_EQ(brief.value(), 1.0f);
    EXPECT_TRUE(fade.hidden());
}

TEST_F(UISceneFileTest, BrokenWidgetDataIsRefusedWithItsPath)
{
    struct Case {
        const char* name;
        const char* component; ///< one component entry
        const char* path;      ///< JSON path the fault must carry
        // Only a fragment that the error message must contain, whereas the path has to match
        // exactly.
        const char* message;
    };
    // Indices in the paths count from zero, so the 1.5 in the second colour channel is reported at
    // color/1. A pivot of the wrong length is reported at the array itself, with no index.
    const Case cases[] = {
        {"colour channel above 1", R"({"type": "ImageWidget", "fields": {"color": [1, 1.5, 0]}})",
         "/nodes/0/components/0/fields/color/1", "0..1"},
        {"unknown tween kind", R"({"type": "TweenPanel", "fields": {"kind": "Spin"}})",
         "/nodes/0/components/0/fields/kind", "Spin"},
        {"pivot of one number", R"({"type": "UIRect", "fields": {"pivot": [0.5]}})",
         "/nodes/0/components/0/fields/pivot", "[x, y]"},
        {"click bound to a missing operation",
         R"({"type": "ButtonWidget", "fields": {"onClick": [{"target": "Root", "operation": "Explode"}]}})",
         "/nodes/0/components/0/fields/onClick/0/operation", "Explode"},
    };
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("wf-ui-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the loader reads it. The node is named Root so that the click binding's target exists
        // and only its operation is wrong.
        std::ofstream(dir / "broken.json") << R"({"nodes": [{"name": "Root", "components": [)" << c.component << "]}]}";
        // A new scene for each case keeps anything from an earlier failed load out of the next.
        Scene scene(engine, 7, "broken");
        const auto error = SceneLoader(engine.registry(), dir).load(scene, "broken.json");
        // Stops here when the load succeeded, because the next lines read the error.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->jsonPath, c.path) << error->describe();
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->describe();
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace wf::test
