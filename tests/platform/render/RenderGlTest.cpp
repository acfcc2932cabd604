// The renderer drawing into an offscreen OpenGL context (Mesa's surfaceless EGL: no display
// needed). Skipped where no such context can be made.

#include "platform/ads/AdNetworks.h"
#include "platform/camera/Camera.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/RadialBlur.h"
#include "platform/effects/SkySettings.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/AdOverlay.h"
#include "platform/render/FontCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/PostEffects.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shaders.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIRect.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>

namespace wf {
namespace {

// Draws small scenes with the real renderer and judges the pixels that come back, often by
// comparing two pictures that differ in a single thing. The fixture makes the context, the engine
// and the renderer before each test body; a test then builds nodes, calls draw(), changes
// something and draws again, and the picture type counts the pixels that moved. Game time is held
// still, so such counts can be as strict as zero. Tests of single passes skip the scene: they draw
// into their own render targets and read the bytes back directly. The blur strength is shared by
// the whole process, so a test that raises it sets it back to 0.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Four bytes per pixel, row after row: at width 320 the pixel (2, 2) starts at byte (2 * 320 +
    // 2) * 4 = 2568. Nothing checks the range, so x and y must lie inside the picture. Alpha is
    // left out, and so is ignored by the comparisons built on this.
    [[nodiscard]] std::array<int, 3> at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    /// Pixels in the box (rows from the top) that differ from `other` by more than `tolerance`.
    [[nodiscard]] int differing(const Picture& other, int x0, int y0, int x1, int y1, int tolerance = 24) const
    {
        // The far edges x1 and y1 are not included, so neighbouring boxes can share an edge
        // without counting a pixel twice. A pixel's gap is its largest single channel difference,
        // not the sum: (10, 10, 30) against (10, 10, 0) is 30. With a tolerance of 0 one step in
        // one channel counts. Both pictures must contain the box, as at() checks neither.
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const auto a = at(x, y);
                const auto b = other.at(x, y);
                int gap = 0;
                for (int c = 0; c < 3; ++c) gap = std::max(gap, std::abs(a[c] - b[c]));
                count += gap > tolerance;
            }
        }
        return count;
    }
    /// Rows (from the top) of the first and last pixel that differ from `other`; -1 when none.
    [[nodiscard]] std::pair<int, int> differingRows(const Picture& other, int tolerance) const
    {
        // Asks differing() about boxes one row high. Pictures that agree within the tolerance
        // leave both values at -1, so a caller that subtracts them should first make sure
        // something was found.
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y) {
            if (differing(other, 0, y, width, y + 1, tolerance) > 0) {
                if (first < 0) first = y;
                last = y;
            }
        }
        return {first, last};
    }
    // Packs red, green and blue into one 24-bit number and counts the different ones. A flat
    // picture gives 1, which makes this a cheap test that something was drawn.
    [[nodiscard]] std::size_t distinctColours() const
    {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i < rgba.size(); i += 4) seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return seen.size();
    }
};

// Holds one context, engine and renderer per test, since GoogleTest builds a new fixture object
// for each. The helpers add nodes to the active scene, so what a test creates stays in later
// pictures until it is switched off.
class RenderGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        gl = OffscreenContext::create(kWidth, kHeight, &why);
        // GTEST_SKIP returns from here and GoogleTest then leaves out the test body, so the bodies
        // can use gl and renderer without testing them for null.
        if (!gl) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
        registerRenderComponents(engine.registry());
        // Waves and clouds move with game time: hold it, so two pictures differ only by what
        // a test changes.
        engine.time().setTimeScale(0.0f);
        // The sink goes in before the renderer is initialised, so that a failure there can show
        // its last log line and logged() also sees messages from the start.
        engine.log().setSink([this](std::string_view line) { logLines.emplace_back(line); });
        renderer = std::make_unique<Renderer>(engine);
        ASSERT_TRUE(renderer->initialise(engine.log())) << (logLines.empty() ? "" : logLines.back());
    }

    SceneNode& node(std::string name, SceneNode* parent = nullptr) { return engine.activeScene().createNode(std::move(name), parent); }

    // Pitch is positive downwards, so {10, 0, 0} looks slightly down at the scene. The node is
    // reached through the returned component, which is how tests add blurs to the same camera.
    Camera& camera(Vec3 at, Vec3 euler)
    {
        SceneNode& n = node("Camera");
        n.setPosition(at);
        n.setLocalEulerAngles(euler);
        return n.addComponent<Camera>();
    }

    SceneNode& model(const std::string& shape, Vec3 at, std::string name = "Model")
    {
        SceneNode& n = node(std::move(name));
        n.setPosition(at);
        n.addComponent<MeshRenderer>().setShape(shape);
        return n;
    }

    /// An image filling a canvas of its own, as a splash's background does.
    ImageWidget& screenImage(const std::string& sprite)
    {
        // Anchors from (0, 0) to (1, 1) with a size delta of zero make the rectangle exactly as
        // large as the canvas. A test changes the size delta to make it overhang or fall short of
        // the screen.
        SceneNode& ui = node("UI");
        ui.addComponent<Canvas>().setReferenceResolution({1280, 720});
        SceneNode& screen = node("Screen", &ui);
        auto& rect = screen.addComponent<UIRect>();
        rect.setAnchors({0, 0}, {1, 1});
        rect.setSizeDelta({0, 0});
        auto& image = screen.addComponent<ImageWidget>();
        image.setSprite(sprite);
        return image;
    }

    /// Runs frames and draws each at `width` x `height` pixels (the lower left part of the
    /// context's framebuffer when smaller); returns the whole framebuffer.
    Picture draw(int frames = 1, int width = kWidth, int height = kHeight)
    {
        for (int i = 0; i < frames; ++i) {
            engine.frame(1.0f / 60.0f);
            // Bound again for every frame, because a test may have left a render target of its own
            // bound and the renderer should draw into the context's framebuffer.
            gl->bind();
            renderer->draw(width, height);
        }
        // The read covers the full framebuffer even when a smaller size was drawn. GL counts rows
        // from the bottom and the picture from the top, so a 160 x 90 drawing is found in rows 90
        // to 179 of the result.
        Picture p{gl->width(), gl->height(), gl->readPixels()};
        // With WF_RENDER_TEST_PICTURES set to a folder, each draw() also leaves a PNG named after
        // the test and a running number, starting at 1, to look at when a count is off.
        if (const char* folder = std::getenv("WF_RENDER_TEST_PICTURES")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            gl->savePng(std::filesystem::path(folder) / (std::string(info->name()) + "-" + std::to_string(++shots) + ".png"));
        }
        return p;
    }

    // Counts lines that contain the text, not occurrences within a line. The lines gather from the
    // renderer's start, so an expected count covers the whole test so far.
    [[nodiscard]] int logged(std::string_view part) const
    {
        int n = 0;
        for (const auto& line : logLines) n += line.find(part) != std::string::npos;
        return n;
    }

    // A quarter of the 1280 x 720 canvas in each direction, so four canvas units make one pixel
    // and the shape is the same 16:9.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // renderer goes while the context and the engine it was made with still exist.
    Engine engine;
    std::unique_ptr<OffscreenContext> gl;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::string> logLines;
    int shots = 0;
};

TEST_F(RenderGl, ALevelIsDrawnWithTheJetSkiInTheMiddle)
{
    camera({0, 2.5f, -7}, {12, 0, 0});
    node("Sky").addComponent<SkySettings>().setMaterial("SkyMorning");
    SceneNode& water = node("Water");
    auto& surface = water.addComponent<MeshRenderer>();
    surface.setShape("Water");
    surface.setSize({400, 1, 400});
    model("CheckpointGate", {0, 0, 30}, "Gate");
    // Drawn before the jet ski is added, so the later differences come from the jet ski alone.
    const Picture empty = draw();
    EXPECT_GT(empty.distinctColours(), 200u) << "sky, water and gate are not one colour";

    model("JetSki1", {0, 0, 0}, "JetSki");
    const Picture withSki = draw();
    // The jet ski lands in the middle third of the picture and nowhere else.
    const int midX0 = kWidth / 3, midX1 = 2 * kWidth / 3;
    EXPECT_GT(withSki.differing(empty, midX0, kHeight / 3, midX1, kHeight), 100);
    // The outer quarters, columns 0 to 79 and 240 to 319, must not change at all beyond the
    // default tolerance. The columns between them and the middle third are left unchecked, which
    // gives the model's outline some room.
    EXPECT_EQ(withSki.differing(empty, 0, 0, kWidth / 4, kHeight), 0);
    EXPECT_EQ(withSki.differing(empty, 3 * kWidth / 4, 0, kWidth, kHeight), 0);
}

TEST_F(RenderGl, RightIsRightAndUpIsUp)
{
    camera({0, 0, 0}, {0, 0, 0});
    auto& right = model("Box", {3, 0, 10}, "Right");
    auto& top = model("Sphere", {0, 3, 10}, "Top");
    // Three pictures, each with one shape fewer: the first two differ by the sphere and the last
    // two by the box, so each shape is judged by itself. A mirrored or upside-down image would put
    // the counts in the wrong half.
    const Picture both = draw();
    top.setActive(false);
    const Picture rightOnly = draw();
    right.setActive(false);
    const Picture none = draw();
    // The box at +x shows on the right half only, the sphere at +y on the top half only.
    EXPECT_GT(rightOnly.differing(none, kWidth / 2, 0, kWidth, kHeight), 50);
    EXPECT_EQ(rightOnly.differing(none, 0, 0, kWidth / 2, kHeight), 0);
    EXPECT_GT(both.differing(rightOnly, 0, 0, kWidth, kHeight / 2), 50);
    EXPECT_EQ(both.differing(rightOnly, 0, kHeight / 2, kWidth, kHeight), 0);
}

TEST_F(RenderGl, OnlyTheOutsideOfAFaceIsDrawn)
{
    // A plane faces +y: seen from above it is there, from below it is culled.
    SceneNode& eye = node("Camera");
    eye.addComponent<Camera>();
    SceneNode& plane = model("Plane", {0, 0, 0}, "Plane");
    plane.setLocalScale({50, 1, 50});
    // Puts the camera above or below the plane, facing it, and returns how many pixels the plane
    // accounts for. The plane is switched on again at the end because the next call needs it.
    auto look = [&](float height) {
        eye.setPosition({0, height, 0});
        eye.setLocalEulerAngles({height > 0 ? 90.0f : -90.0f, 0, 0});
        const Picture with = draw();
        plane.setActive(false);
        const Picture without = draw();
        plane.setActive(true);
        return with.differing(without, 0, 0, kWidth, kHeight);
    };
    // From above, the plane must change more than 28800 of the 57600 pixels; from below the count
    // must be zero, which shows that the back face is culled and not merely dark.
    EXPECT_GT(look(5.0f), kWidth * kHeight / 2);
    EXPECT_EQ(look(-5.0f), 0);
}

TEST_F(RenderGl, TextIsDrawnWhereItsLabelSitsAtAnySize)
{
    camera({0, 2, -5}, {0, 0, 0});
    SceneNode& ui = node("UI");
    ui.addComponent<Canvas>().setReferenceResolution({1280, 720});
    SceneNode& label = node("CheckPoints", &ui);
    // Anchor and pivot are both the upper left corner, so the position (24, -20) is 24 units in
    // and 20 down. Divided by four this gives the pixel corner (6, 5), and the size 400 x 80
    // becomes 100 x 20 pixels.
    auto& rect = label.addComponent<UIRect>();
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    rect.setAnchoredPosition({24, -20});
    rect.setSizeDelta({400, 80});
    auto& text = label.addComponent<TextLabel>();
    text.setText("1 / 3");
    text.setFontSize(64);
    text.setAlignment(TextAlignment::UpperLeft);

    const Picture with = draw();
    label.setActive(false);
    const Picture without = draw();
    // 1280 x 720 canvas units onto 320 x 180 pixels: the label's box is (6, 5)..(106, 25).
    const int inside = with.differing(without, 6, 5, 106, 25, 60);
    EXPECT_GT(inside, 40) << "the glyphs are there";
    // The count over the whole picture equals the count over its upper left 110 x 30 pixels only
    // if no pixel outside that box changed. The box is a little larger than the label's to hold
    // the shadow.
    EXPECT_EQ(with.differing(without, 0, 0, kWidth, kHeight, 60), with.differing(without, 0, 0, 110, 30, 60))
        << "and nowhere else (their shadow included)";

    // At half the size (drawn into the lower left of the framebuffer) the text is half as tall:
    // laid out again at that size, not shrunk from a bigger picture.
    label.setActive(true);
    const Picture halfWith = draw(1, kWidth / 2, kHeight / 2);
    label.setActive(false);
    const Picture halfWithout = draw(1, kWidth / 2, kHeight / 2);
    const auto [top, bottom] = with.differingRows(without, 60);
    const auto [halfTop, halfBottom] = halfWith.differingRows(halfWithout, 60);
    // The half-size drawing begins at row 90 of the framebuffer. If no text was found halfTop is
    // -1, and the test stops here instead of comparing meaningless heights.
    ASSERT_GE(halfTop, kHeight / 2) << "drawn in the lower half of the framebuffer";
    // Heights and positions come in whole pixels at both sizes, so half of one may miss the other
    // by a pixel or so; 1.5 allows for that rounding.
    EXPECT_NEAR(halfBottom - halfTop, (bottom - top) / 2.0, 1.5);
    EXPECT_NEAR(halfTop - kHeight / 2, top / 2.0, 1.5);
    EXPECT_EQ(logged("no font file"), 0);
}

TEST_F(RenderGl, LowQualityDropsTheEffectsAndTheResolution)
{
    Camera& view = camera({0, 2, -5}, {10, 0, 0});
    view.node().addComponent<MotionBlur>();
    view.node().addComponent<RadialBlur>();
    // Strength belongs to the class and not to one component, so it outlives this test's scene.
    // The call at the end of the test sets it back to 0 for the tests that follow in the same
    // process.
    RadialBlur::setStrength(0.2f);
    model("Barrel", {0, 0.3f, 0});
    draw();
    // Copied before the quality changes, so the draw at low quality cannot alter the numbers it is
    // compared with.
    const RenderStats high = renderer->stats();
    EXPECT_EQ(high.sceneWidth, kWidth);
    renderer->setQuality(0);
    const Picture low = draw();
    const RenderStats lowStats = renderer->stats();
    // Low quality draws the scene at 0.6 of each side: 320 x 180 becomes 192 x 108.
    EXPECT_EQ(lowStats.sceneWidth, static_cast<int>(std::lround(kWidth * 0.6f)));
    EXPECT_EQ(lowStats.sceneHeight, static_cast<int>(std::lround(kHeight * 0.6f)));
    EXPECT_LT(lowStats.drawCalls, high.drawCalls) << "no blur passes";
    EXPECT_GT(low.distinctColours(), 50u);
    // A level above the highest is clamped rather than refused: 7 reads back as 1.
    renderer->setQuality(7);
    EXPECT_EQ(renderer->quality(), 1);
    RadialBlur::setStrength(0.0f);
}

TEST_F(RenderGl, APixelBudgetDrawsTheWorldSmallerAndScalesItUpToTheWholeScreen)
{
    Camera& view = camera({0, 2, -5}, {10, 0, 0});
    view.node().addComponent<MotionBlur>();
    model("Barrel", {-1.2f, 0.3f, 0});
    model("Buoy", {1.5f, 0.3f, 1});
    // A budget of 0 means no limit, as the full scene width checked below confirms.
    renderer->setPixelBudget(0);
    const Picture whole = draw(3);
    EXPECT_EQ(renderer->stats().sceneWidth, kWidth);
    renderer->setPixelBudget(kWidth * kHeight * 3 / 4);
    const Picture budgeted = draw(3);
    const RenderStats& stats = renderer->stats();
    // The budget is in pixels, so each side shrinks by its square root. Three quarters of 57600 is
    // 43200; 320 * 0.866 rounds to 277 and 180 * 0.866 to 156. Scaling each side by 0.75 would
    // leave only about 56 percent of the pixels.
    EXPECT_EQ(stats.sceneWidth, static_cast<int>(std::lround(kWidth * std::sqrt(0.75))));
    EXPECT_EQ(stats.sceneHeight, static_cast<int>(std::lround(kHeight * std::sqrt(0.75))));
    // The same picture, a little softer at the edges of things, over the whole screen: the
    // top and right strips a picture drawn small and not scaled would leave are there too.
    EXPECT_LT(budgeted.differing(whole, 0, 0, kWidth, kHeight, 40), kWidth * kHeight / 50);
    // The strips get their own limit of 144 pixels, since the limit of 1152 for the whole picture
    // could hide a fault that is confined to one edge.
    EXPECT_LT(budgeted.differing(whole, 0, 0, kWidth, kHeight / 8, 40), kWidth * kHeight / 8 / 50);
    EXPECT_LT(budgeted.differing(whole, kWidth * 7 / 8, 0, kWidth, kHeight, 40), kWidth * kHeight / 8 / 50);
    // With no tolerance there must be some difference. Without this, a renderer that ignored the
    // budget would meet the limits above with an identical picture.
    EXPECT_GT(budgeted.differing(whole, 0, 0, kWidth, kHeight, 0), 0) << "it was drawn smaller";
}

TEST_F(RenderGl, AMotionBlurTrailsWhatMovesAndSettlesOnWhatStays)
{
    Camera& view = camera({0, 2, -5}, {10, 0, 0});
    SceneNode& ball = model("Sphere", {-1.5f, 1, 3});
    // Both sharp pictures are taken before the camera gets its motion blur, so they hold no trail
    // and can serve as the references for either position of the ball.
    const Picture sharpLeft = draw();
    ball.setPosition({1.5f, 1, 3});
    const Picture sharpRight = draw();

    ball.setPosition({-1.5f, 1, 3});
    view.node().addComponent<MotionBlur>();
    // The history is each frame's result, so a still view settles on the picture itself.
    EXPECT_EQ(draw(12).differing(sharpLeft, 0, 0, kWidth, kHeight, 2), 0);
    ball.setPosition({1.5f, 1, 3});
    // Exactly one frame after the move, while the history still holds the ball on the left. More
    // frames here would let the trail fade and weaken the counts that follow.
    const Picture moved = draw();
    // The ball lingers where it was, on the left half, and shows faintly where it now is.
    EXPECT_GT(moved.differing(sharpRight, 0, 0, kWidth / 2, kHeight), 100);
    // The right half differs from the sharp picture as well, because a single frame mixes the ball
    // in at less than full strength.
    EXPECT_GT(moved.differing(sharpRight, kWidth / 2, 0, kWidth, kHeight), 100);
    EXPECT_EQ(draw(20).differing(sharpRight, 0, 0, kWidth, kHeight, 2), 0) << "and the trail fades";
}

TEST_F(RenderGl, ARadialSmearLeavesTheMiddleSharpAndStreaksTheEdges)
{
    Camera& view = camera({0, 2, -6}, {10, 0, 0});
    view.node().addComponent<RadialBlur>();
    // Detail in the middle of the view and out toward its left edge.
    model("JetSki1", {0, 1.1f, 1});
    model("CheckpointGate", {-6, 0, 8});
    // The reference is taken with the component in place and a strength of 0, so the two pictures
    // differ in the strength alone.
    RadialBlur::setStrength(0.0f);
    const Picture sharp = draw();
    RadialBlur::setStrength(1.0f);
    const Picture smeared = draw();
    // Set back right after the last draw that needs it, ahead of the checks, so the value is
    // restored whatever they find.
    RadialBlur::setStrength(0.0f);
    // Full reach (0.06) spans under two pixels within 30 pixels of the middle: untouched there.
    EXPECT_EQ(smeared.differing(sharp, kWidth / 2 - 30, kHeight / 2 - 20, kWidth / 2 + 30, kHeight / 2 + 20, 2), 0);
    EXPECT_GT(smeared.differing(sharp, 0, 0, kWidth / 2 - 40, kHeight), 100);
}

TEST_F(RenderGl, TwoLayersInOnePassMatchTwoBlendedCopies)
{
    // A texture with every level of cover, laid twice (the second mirrored) over a picture.
    constexpr int kSize = 64;
    // Red grows with x, green falls with y and alpha runs from 0 to 252 along the diagonal, so a
    // flipped axis, a swapped channel or a wrongly weighted layer changes the result.
    std::vector<std::uint8_t> texels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* t = &texels[static_cast<std::size_t>(y * kSize + x) * 4];
            t[0] = static_cast<std::uint8_t>(x * 4);
            t[1] = static_cast<std::uint8_t>(255 - y * 4);
            t[2] = static_cast<std::uint8_t>((x * y) & 255);
            t[3] = static_cast<std::uint8_t>((x + y) * 2);
        }
    }
    Texture layer;
    layer.create(kSize, kSize, TextureFormat::Rgba8, texels.data(), true, false);
    PostEffects post;
    ASSERT_TRUE(post.initialise(engine.log()));
    // The second layer differs from the first in direction across and starts at 0.7 instead of 1,
    // so it is mirrored and wraps around the texture's edge. Two equal regions would not show
    // whether the single pass keeps them apart.
    const std::array<glm::vec4, 2> regions{glm::vec4(0, 1, 1, -1), glm::vec4(1, 0.7f, -1, -1)};
    const std::array<glm::vec4, 2> tints{glm::vec4(1, 0.9f, 0.8f, 0.7f), glm::vec4(0.6f, 1, 1, 0.5f)};
    auto laid = [&](bool onePass) {
        RenderTarget target;
        // EXPECT rather than ASSERT, as a fatal assertion returns without a value and cannot be
        // used in a lambda that returns the pixels.
        EXPECT_TRUE(target.ensure(kSize, kSize, false));
        target.bind();
        glClearColor(0.2f, 0.5f, 0.3f, 0.4f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (onePass) {
            post.copyTwice(layer.id(), regions, tints);
        } else {
            // Colour is blended by the layer's alpha, while the factors zero and one for alpha
            // leave the target's own 0.4 in place. The single pass must give the same result,
            // alpha included, because the comparison runs over all four bytes of a pixel.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            for (std::size_t i = 0; i < 2; ++i) post.copy(layer.id(), regions[i], tints[i]);
        }
        glDisable(GL_BLEND);
        std::vector<std::uint8_t> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<std::uint8_t> twice = laid(false);
    const std::vector<std::uint8_t> once = laid(true);
    int worst = 0;
    for (std::size_t i = 0; i < once.size(); ++i) worst = std::max(worst, std::abs(once[i] - twice[i]));
    EXPECT_LE(worst, 2) << "the colours agree to rounding and the picture's alpha is kept";
    int covered = 0;
    // The cleared colour is 0.2 and 0.5 in red and green, or 51 and 128 as bytes. A pixel counts
    // as covered when the two have moved by more than 40 together; this keeps two empty drawings
    // from passing as a match.
    for (std::size_t i = 0; i < twice.size(); i += 4) covered += std::abs(twice[i] - 51) + std::abs(twice[i + 1] - 128) > 40;
    EXPECT_GT(covered, kSize * kSize / 4) << "the layers show over the cleared picture";
}

TEST_F(RenderGl, ARimInOnePassMatchesItsNineLayers)
{
    // Glyphs at sizes where the ring's diagonal lands on whole, fractional and half pixels,
    // scaled and moved as tweens do, over a picture with its own alpha.
    struct Case {
        float pixels;
        float rim;
        float scale;
        glm::vec2 offset;
    };
    constexpr int kW = 512;
    constexpr int kH = 192;
    FontCache fonts(engine.log(), FontCache::systemFolders());
    UiBatch batch;
    ASSERT_TRUE(batch.initialise(engine.log()));
    for (const Case& c : {Case{33, 1, 1.0f, {0, 0}}, Case{20, 1, 1.1f, {0.5f, 0.5f}}, Case{53, 2, 0.93f, {0.37f, -0.41f}},
                          Case{100, 4, 1.0f, {0.3f, 0.6f}}, Case{150, 5, 0.8f, {0.5f, 0.5f}}, Case{150, 5, 1.0f, {-0.25f, 0.75f}}}) {
        SCOPED_TRACE(c.pixels);
        const std::string text = "WAKE fly!";
        const BakedFont* font = fonts.get(FontCache::kDefaultFont, c.pixels, text);
        // Skipping inside the loop ends the whole test, so on a machine without the font the
        // remaining sizes are not tried either.
        if (!font) GTEST_SKIP() << "no DejaVu font here";
        // The text is centred in a box 16 pixels in from the sides and 8 from the top and bottom,
        // 480 x 176 pixels of the 512 x 192 target.
        const TextBlock block = layoutText(*font->atlas, text, {16, 8, kW - 32, kH - 16}, TextAlignment::MiddleCenter);
        const glm::vec4 dark{0.02f, 0.04f, 0.08f, 0.55f};
        auto drawn = [&](bool onePass) {
            RenderTarget target;
            EXPECT_TRUE(target.ensure(kW, kH, false));
            target.bind();
            glViewport(0, 0, kW, kH);
            glClearColor(0.9f, 0.7f, 0.3f, 0.6f);
            glClear(GL_COLOR_BUFFER_BIT);
            batch.begin(kW, kH);
            if (onePass) {
                batch.rim(block, font->texture.id(), dark, c.rim, c.scale, c.offset);
            } else {
                // The reference is built from nine layers: one copy moved by the rim across and
                // twice the rim along y, then eight around the glyph. The diagonal steps use 0.7
                // because (0.7, 0.7) is about one unit long, which keeps the ring round. With a
                // rim of 5 the first copy moves by (5, 10) and a diagonal one by 3.5 each way.
                batch.text(block, font->texture.id(), dark, c.scale, c.offset + glm::vec2(c.rim, 2.0f * c.rim));
                for (const glm::vec2 d : {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(0, 1),
                                          glm::vec2(-0.7f, -0.7f), glm::vec2(0.7f, -0.7f), glm::vec2(-0.7f, 0.7f),
                                          glm::vec2(0.7f, 0.7f)}) {
                    batch.text(block, font->texture.id(), dark, c.scale, c.offset + d * c.rim);
                }
            }
            batch.end();
            glDisable(GL_BLEND);
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kW * kH * 4));
            glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        };
        const std::vector<std::uint8_t> layers = drawn(false);
        const std::vector<std::uint8_t> once = drawn(true);
        int worst = 0;
        for (std::size_t i = 0; i < once.size(); ++i) worst = std::max(worst, std::abs(once[i] - layers[i]));
        // Each layer is stored in 8 bits before the next is blended over it, so the reference
        // gathers rounding errors that a single pass does not have. Where all nine fully cover a
        // pixel, 0.45 to the ninth power, under a thousandth, of the background remains.
        EXPECT_LE(worst, 4) << "the same pixels to the rounding of nine blends, edges that pass a pixel centre included";
        int darkened = 0;
        // The background's red is 0.9, about 230 as a byte, and one full layer of the dark colour
        // brings it to about 106, so a value below 200 means the rim has clearly reached that
        // pixel.
        for (std::size_t i = 0; i < layers.size(); i += 4) darkened += layers[i] < 200;
        // The limit grows with the glyph size, so a large text cannot pass on a few stray pixels:
        // at 33 pixels it is 544, at 100 it is 5000.
        EXPECT_GT(darkened, static_cast<int>(c.pixels * c.pixels) / 2) << "the rim shows";
    }
}

TEST_F(RenderGl, ASheetDrawnOverItsCoveredTilesIsTheSheetDrawnWhole)
{
    // The lens drops at a quarter of their size, laid mirrored and part way down the sheet,
    // so the repeat splits tiles over the picture's bottom and top.
    const Image sheet = waterDropsTexture(256, 144, 5u);
    // Tiles of 16 pixels divide the 256 x 144 sheet into 16 x 9 = 144. The list must be shorter
    // than that, or drawing by tiles would spare nothing.
    const ImageTiles tiles = coveredTiles(sheet, 16, 2);
    ASSERT_FALSE(tiles.tiles.empty());
    EXPECT_LT(tiles.tiles.size(), std::size_t{16 * 9}) << "most of the sheet is clear";
    Texture texture;
    texture.create(sheet.width, sheet.height, TextureFormat::Rgba8, sheet.rgba.data(), true, true);
    PostEffects post;
    ASSERT_TRUE(post.initialise(engine.log()));
    // Starting at 0.63 and running one full sheet backwards ends at -0.37, so the sheet wraps
    // inside the picture and some tiles have to be drawn in two parts.
    const glm::vec4 region{1, 0.63f, -1, -1};
    const glm::vec4 tint{1, 1, 1, 0.8f};
    auto laid = [&](bool tiled) {
        RenderTarget target;
        EXPECT_TRUE(target.ensure(kWidth, kHeight, false));
        target.bind();
        glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        if (tiled) post.copyTiles(texture.id(), tiles, region, tint);
        else post.copy(texture.id(), region, tint);
        glDisable(GL_BLEND);
        // Read straight from GL, these rows run from the bottom up, unlike the ones draw()
        // returns. That makes no difference here, since both pictures are read the same way and
        // compared over their whole area.
        Picture p{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    };
    const Picture whole = laid(false);
    EXPECT_EQ(laid(true).differing(whole, 0, 0, kWidth, kHeight, 1), 0);
    EXPECT_GT(whole.distinctColours(), 50u) << "the drops show";
}

TEST_F(RenderGl, CloudNoiseReadFromTheLatticeIsTheNoiseOfItsSines)
{
    // Painted once and used for every case below; it must be filled before the shader samples it.
    RenderTarget lattice;
    ASSERT_TRUE(paintCloudLattice(lattice, engine.log()));
    // The noise both ways side by side: red from the lattice, green from the sines at each of
    // the four corners, as the sky worked it out before.
    const std::string fragment = std::string(shaders::kLatticeHash) + shaders::kCloudNoise + R"(
uniform vec2 uOrigin;
uniform float uStep;
out vec4 fragColor;
float sines(vec2 p) {
    vec2 i = floor(p);
    vec2 u = p - i;
    u = u * u * (3.0 - 2.0 * u);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
void main() {
    vec2 p = uOrigin + floor(gl_FragCoord.xy) * uStep;
    fragColor = vec4(noise(p), sines(p), 0.0, 1.0);
}
)";
    ShaderProgram both;
    ASSERT_TRUE(both.build("noise both ways", shaders::kScreenVertex, fragment, engine.log()));
    constexpr int kSize = 128;
    // The 128 pixels span 127 steps from the origin. At 0.031 the first case goes from -1.7 to
    // about 2.2 across, crossing zero, where rounding down and cutting off differ. At 1.99 the
    // second goes from -127.9 to about 124.8.
    const struct {
        glm::vec2 origin;
        float step;
        const char* where;
    } cases[] = {
        {{-1.7f, -2.3f}, 0.031f, "within a few cells, where the easing shows"},
        {{-127.9f, -127.6f}, 1.99f, "across all the lattice the sky reaches, both signs"},
        {{-128.0f, 122.9f}, 0.031f, "the far corners, where the lattice's halves meet"},
    };
    for (const auto& c : cases) {
        RenderTarget out;
        ASSERT_TRUE(out.ensure(kSize, kSize, false));
        out.bind();
        both.use();
        // Texture unit 0, the same one the lattice is bound to below. The two numbers have to
        // agree.
        both.set("uNoise", 0);
        both.set("uOrigin", c.origin);
        both.set("uStep", c.step);
        lattice.bindColor(0);
        // A core profile context refuses to draw without a vertex array object, even though no
        // vertex buffers are set up here and the three corners come from the vertex shader.
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDeleteVertexArrays(1, &vertexArray);
        std::vector<std::uint8_t> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int worst = 0;
        std::set<int> values;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // Red holds the lattice's noise and green the directly computed one for the same
            // point, so a single picture carries both and no second draw has to be lined up with
            // it.
            worst = std::max(worst, std::abs(pixels[i] - pixels[i + 1]));
            values.insert(pixels[i]);
        }
        EXPECT_LE(worst, 2) << c.where;
        // A shader that wrote the same constant twice would agree perfectly; more than 100
        // different levels out of 256 rule that out.
        EXPECT_GT(values.size(), 100u) << c.where << ": the noise varies";
    }
}

TEST_F(RenderGl, ASecondCameraDrawsIntoItsViewport)
{
    camera({0, 2, -5}, {10, 0, 0});
    SceneNode& mapNode = node("Minimap");
    mapNode.setPosition({0, 50, 0});
    mapNode.setLocalEulerAngles({90, 0, 0});
    auto& map = mapNode.addComponent<Camera>();
    // Fractions of the screen counted from the lower left, so this is columns 240 to 319 and, in
    // the picture's rows, 0 to 44.
    map.setViewport({0.75f, 0.75f, 0.25f, 0.25f});
    const Picture before = draw();
    map.setEnabled(false);
    const Picture mainOnly = draw();
    // Top right quarter-size corner (rows from the top): only there does the map change things.
    const int corner = before.differing(mainOnly, kWidth * 3 / 4, 0, kWidth, kHeight / 4, 8);
    // A quarter of the corner's 3600 pixels, 900, must change. The two checks after it stay one
    // row and one column clear of the border, so the edge pixel itself is not judged.
    EXPECT_GT(corner, kWidth * kHeight / 16 / 4);
    EXPECT_EQ(before.differing(mainOnly, 0, kHeight / 4 + 1, kWidth, kHeight, 8), 0);
    EXPECT_EQ(before.differing(mainOnly, 0, 0, kWidth * 3 / 4 - 1, kHeight, 8), 0);
}

TEST_F(RenderGl, AShownAdCoversTheGame)
{
    camera({0, 2, -5}, {10, 0, 0});
    model("JetSki2", {0, 0, 0});
    const Picture game = draw();
    AdNetworks& ads = AdNetworks::install(engine, AdNetworkSettings{});
    AdSimulation::CoveringAd ad;
    ad.id = ads.simulation().nextShowId();
    ad.network = AdNetworkId::AdMob;
    ad.kind = AdKind::Interstitial;
    ad.seconds = 5.0;
    ads.simulation().cover(ad, [](bool) {});
    const Picture covered = draw();
    // A light card with the creative's product on a blue sky at its left, its orange call to
    // action and the yellow ad mark; round it the game shows darkened.
    const AdCardLayout l = adCardLayout({kWidth, kHeight}, AdKind::Interstitial);
    // The creative follows from the show id, and the sample points below are meant for this
    // particular picture. If another one were chosen the test should stop here and not report
    // wrong colours.
    ASSERT_EQ(adCreative(ad.id).picture, AdCreative::Picture::Sunglasses);
    auto centreOf = [&](const PixelBox& b) { return covered.at(static_cast<int>(b.x + 0.5f * b.width), static_cast<int>(b.y + 0.5f * b.height)); };
    const auto ground = covered.at(static_cast<int>(l.card.x + 0.75f * l.card.width), static_cast<int>(l.card.y + 0.9f * l.card.height));
    // White would add up to 765, so a sum over 600 means a light surface. The checks below compare
    // channels with each other instead, which leaves room for the exact shade to change.
    EXPECT_GT(ground[0] + ground[1] + ground[2], 600) << "light card";
    const auto sky = covered.at(static_cast<int>(l.picture.x + 0.1f * l.picture.width), static_cast<int>(l.picture.y + 0.4f * l.picture.height));
    EXPECT_GT(sky[2], sky[0] + 40) << "the product's sky";
    const auto action = covered.at(static_cast<int>(l.action.x + 0.1f * l.action.width), static_cast<int>(l.action.y + 0.5f * l.action.height));
    EXPECT_GT(action[0], action[2] + 80) << "orange call to action";
    const auto mark = centreOf(l.mark);
    EXPECT_GT(mark[0] + mark[1], 2 * mark[2] + 100) << "yellow ad mark";
    const auto corner = covered.at(2, 2);
    const auto before = game.at(2, 2);
    // The pixel (2, 2) lies in the corner, off the card, and must have less than half the
    // brightness the game had there.
    EXPECT_LT(corner[0] + corner[1] + corner[2], (before[0] + before[1] + before[2]) / 2);
    ads.closeAd();
    EXPECT_EQ(draw().differing(game, 0, 0, kWidth, kHeight, 30), 0) << "closed: the game is back";
}

// A shown banner is a strip across the top, as deep as the banner; the rest of the picture is
// the game's.
TEST_F(RenderGl, AShownBannerIsAStripAlongTheTop)
{
    camera({0, 2, -5}, {10, 0, 0});
    model("JetSki2", {0, 0, 0});
    const Picture game = draw();
    AdNetworks& ads = AdNetworks::install(engine, AdNetworkSettings{});
    AdMobBannerView& view = ads.admob().createBanner("banner", kAdSizeBanner, AdPosition::Top);
    view.loadAd(AdRequest{});
    view.show();
    // Moves the ads' own clock forward after the load and show requests; the banner is expected to
    // be visible only after that. Time in the engine stays held.
    ads.advance(5.0);
    ASSERT_TRUE(view.visible());
    const BannerLayout l = bannerLayout(view, {kWidth, kHeight});
    const int depth = static_cast<int>(l.strip.height);
    // The shorter side of 180 pixels stands for 360 units, half a pixel each, so a banner 50 units
    // deep takes 25 pixels and its width of 320 units takes 160.
    EXPECT_EQ(depth, 25) << "50 of 360 across the shorter side";
    EXPECT_NEAR(l.creative.width, 160.0f, 0.5f);
    const Picture shown = draw();
    // At least three quarters of the strip's 8000 pixels must differ, far more than the creative's
    // 4000, so the strip beside it has to be painted as well.
    EXPECT_GT(shown.differing(game, 0, 0, kWidth, depth), kWidth * depth * 3 / 4);
    EXPECT_EQ(shown.differing(game, 0, depth + 1, kWidth, kHeight, 30), 0);
    view.hide();
    EXPECT_EQ(draw().differing(game, 0, 0, kWidth, kHeight, 30), 0) << "hidden: the game is back";
}

TEST_F(RenderGl, AStopCheckThatSaysStopLeavesTheFrameBeforeItsPictureIsShown)
{
    camera({0, 2, -5}, {10, 0, 0});
    model("JetSki2", {0, 0, 0});
    const Picture whole = draw();
    bool stop = true;
    int asked = 0;
    // Counts the questions as well as answering them: the checks below expect exactly one per
    // drawn frame. Both variables are captured by reference, so the answer can change between
    // frames without setting the check again.
    renderer->setStopCheck([&] {
        ++asked;
        return stop;
    });
    // The caller's framebuffer is magenta before the frame, or is left so without one.
    const auto overMagenta = [&](bool frame) {
        if (frame) engine.frame(1.0f / 60.0f);
        gl->bind();
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frame) renderer->draw(kWidth, kHeight);
        return Picture{gl->width(), gl->height(), gl->readPixels()};
    };
    // Taken without a frame, so the renderer is not asked and the counter is still 0 afterwards.
    const Picture magenta = overMagenta(false);

    EXPECT_EQ(overMagenta(true).differing(magenta, 0, 0, kWidth, kHeight, 0), 0) << "nothing reached the framebuffer";
    EXPECT_EQ(asked, 1);
    stop = false;
    // The tolerance of 0 against a picture from before the check was set shows two things: the
    // magenta is fully painted over, and the abandoned frame left nothing that changes the next
    // one.
    EXPECT_EQ(overMagenta(true).differing(whole, 0, 0, kWidth, kHeight, 0), 0) << "the next frame is drawn whole";
    EXPECT_EQ(asked, 2);
}

TEST_F(RenderGl, UnknownShapesAndSkiesAreLoggedOnce)
{
    camera({0, 2, -5}, {0, 0, 0});
    model("Zeppelin", {0, 0, 5});
    node("Sky").addComponent<SkySettings>().setMaterial("SkyOnMars");
    // Three frames meet the same unknown names, so a message written per frame would be counted
    // three times.
    draw(3);
    EXPECT_EQ(logged("no model named \"Zeppelin\""), 1);
    EXPECT_EQ(logged("unknown sky material \"SkyOnMars\""), 1);
}

TEST_F(RenderGl, AWarmUpDrawsWithTheNamedProgramsAndLeavesThePictureAlone)
{
    camera({0, 2, -5}, {0, 0, 0});
    model("Island", {0, 0, 20});
    const Picture before = draw();

    // An empty list asks for every program, 11 in this renderer; a list of names warms up just
    // those. An unknown name is logged and passed over while the known ones still run, so the
    // second call also returns true with 1 program ready.
    EXPECT_TRUE(engine.shaderWarmUp().warmUp({"Everything", {}}));
    EXPECT_TRUE(engine.shaderWarmUp().warmUp({"Some", {"water", "chrome"}}));
    EXPECT_FALSE(engine.shaderWarmUp().warmUp({"Everything", {}})) << "once per run";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(logged("Shaders warmed up: Everything (programs ready: 11)"), 1);
    EXPECT_EQ(logged("Shader warm-up: the renderer has no program \"chrome\""), 1);
    EXPECT_EQ(logged("Shaders warmed up: Some (programs ready: 1)"), 1);
    // Compares the raw bytes, alpha included, where differing() would look at colour only.
    EXPECT_EQ(draw().rgba, before.rgba) << "the warm-up leaves no state behind";

    // The engine outlives the renderer here, so the renderer must withdraw from the warm-up when
    // it is destroyed. The request still returns true, but no line about ready programs appears.
    renderer.reset();
    EXPECT_TRUE(engine.shaderWarmUp().warmUp({"Late", {}}));
    EXPECT_EQ(logged("Shaders warmed up: Late"), 0) << "a renderer that is gone does no work";
}

TEST_F(RenderGl, NothingToLookAtStillShowsTheSky)
{
    // The scene has no nodes at all at this point, so the picture depends on nothing but the
    // renderer's defaults.
    const Picture sky = draw();
    // No camera: the default sky, lighter toward the horizon (lower rows).
    const auto high = sky.at(kWidth / 2, 5);
    const auto low = sky.at(kWidth / 2, kHeight - 5);
    EXPECT_NE(high, low);
    EXPECT_GT(sky.distinctColours(), 10u);
}

// A splash or loading screen that paints the whole picture hides the world under it: the 3D
// picture is not drawn then, and what shows is the same as if it were.
TEST_F(RenderGl, AnOpaqueFullScreenImageHidesTheWorldAndOnlyThen)
{
    camera({0, 2, -5}, {0, 0, 0});
    model("Island", {0, 0, 20});
    ImageWidget& image = screenImage("");
    SceneNode& screen = image.node();
    auto& rect = *screen.getComponent<UIRect>();

    struct Case {
        const char* what;
        const char* sprite;
        Color color;
        Vec2 sizeDelta;
        float fill;
        bool hides;
        bool cleared; ///< one colour: the picture is a clear, with no draw call at all
    };
    // The alpha of 0.999 counts as opaque because it rounds to 255 in a byte (0.999 * 255 =
    // 254.7), while 0.9 gives 230. A size delta of -8 units makes the image two pixels narrower
    // than the screen, which is enough for the world to be needed.
    const Case cases[] = {
        {"a plain opaque colour", "", Color{0.2f, 0.6f, 0.3f, 1.0f}, {0, 0}, 1.0f, true, true},
        {"a splash background", "SplashBackground", Color{1, 1, 1, 1}, {0, 0}, 1.0f, true, false},
        {"larger than the screen", "", Color{0.2f, 0.6f, 0.3f, 1.0f}, {40, 40}, 1.0f, true, true},
        {"all but opaque", "", Color{0.2f, 0.6f, 0.3f, 0.999f}, {0, 0}, 1.0f, true, true},
        {"see-through", "", Color{0.2f, 0.6f, 0.3f, 0.9f}, {0, 0}, 1.0f, false, false},
        {"round corners", "ButtonGreen", Color{1, 1, 1, 1}, {0, 0}, 1.0f, false, false},
        {"short of the sides", "", Color{0.2f, 0.6f, 0.3f, 1.0f}, {-8, 0}, 1.0f, false, false},
        {"half filled", "", Color{0.2f, 0.6f, 0.3f, 1.0f}, {0, 0}, 0.5f, false, false},
    };
    screen.setActive(false);
    const Picture world = draw();
    screen.setActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.setSprite(c.sprite);
        image.setColor(c.color);
        // Sprite, colour, fill and size are all set anew for each case, so none inherits a value
        // from the one before it.
        image.setFillMethod(c.fill < 1.0f ? FillMethod::Horizontal : FillMethod::None);
        image.setFillAmount(c.fill);
        rect.setSizeDelta(c.sizeDelta);
        const Picture shown = draw();
        // The number of cameras drawn tells directly whether the world was left out; the pixels
        // alone could not, as a hidden world looks the same whether it was drawn or not.
        EXPECT_EQ(renderer->stats().cameras, c.hides ? 0 : 1);
        EXPECT_EQ(renderer->stats().drawCalls == 0, c.cleared);
        if (c.cleared) {
            // The colour (0.2, 0.6, 0.3) in bytes: 51, 153 and 76.5, which may be rounded either
            // way and so gets a tolerance of 1.
            const std::array<int, 3> colour{51, 153, 77};
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown.at(kWidth / 2, kHeight / 2)[i], colour[i], 1) << "the image's colour";
        }
        if (c.hides) {
            // Nothing of the world shows: every pixel is the image's, row by row one colour
            // across (the background's gradient runs down).
            for (int y = 0; y < kHeight; y += 7) {
                // Samples every 13th column of every 7th row against the first column. Differences
                // between rows are allowed, differences within one would mean that something else
                // shows through.
                for (int x = 0; x < kWidth; x += 13) ASSERT_EQ(shown.at(x, y), shown.at(0, y)) << x << ", " << y;
            }
        } else {
            EXPECT_GT(shown.differing(world, 0, 0, kWidth, kHeight, 0), 0) << "the image is drawn";
            EXPECT_GT(shown.distinctColours(), 20u) << "and the world shows through or beside it";
        }
    }
}

TEST_F(RenderGl, WhatTheFirstFrameLeftIsBuiltBehindACoveringScreenOrAtOnceWhenTheWorldShows)
{
    camera({0, 2.5f, -7}, {12, 0, 0});
    SceneNode& water = node("Water");
    auto& surface = water.addComponent<MeshRenderer>();
    surface.setShape("Water");
    surface.setSize({400, 1, 400});
    model("JetSki1", {0, 0, 0}, "JetSki");
    SceneNode& splash = screenImage("SplashBackground").node();

    // Behind the splash the work goes a slice per frame, and the first frame takes none.
    draw();
    EXPECT_FALSE(renderer->prepared());
    int frames = 1;
    // The limit of 600 frames turns preparation that never finishes into a failed check instead of
    // a test that hangs.
    while (!renderer->prepared() && frames < 600) {
        draw();
        ++frames;
    }
    EXPECT_TRUE(renderer->prepared()) << "within " << frames << " frames";
    EXPECT_GT(frames, 2) << "spread over frames, not done in one";
    splash.setActive(false);
    const Picture afterSplash = draw();

    // A renderer whose first frame shows the world builds what it needs there and then, and
    // draws the same picture.
    Renderer fresh(engine);
    ASSERT_TRUE(fresh.initialise(engine.log()));
    EXPECT_FALSE(fresh.prepared());
    engine.frame(1.0f / 60.0f);
    gl->bind();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f); // nothing left over from the other renderer's frames
    glClear(GL_COLOR_BUFFER_BIT);
    fresh.draw(kWidth, kHeight);
    const Picture first{gl->width(), gl->height(), gl->readPixels()};
    EXPECT_EQ(fresh.stats().cameras, 1);
    EXPECT_EQ(first.differing(afterSplash, 0, 0, kWidth, kHeight, 0), 0);
    EXPECT_FALSE(fresh.failed());

    // The time a frame would wait for the next builds it too, though never before the first.
    splash.setActive(true);
    Renderer idle(engine);
    ASSERT_TRUE(idle.initialise(engine.log()));
    // The same allowance is offered before and after the first frame, and only the second offer
    // may finish the work. The covering screen is back on, so the frame between them does not need
    // the world and cannot build it at once.
    idle.useIdleTime(60.0);
    EXPECT_FALSE(idle.prepared()) << "the first picture is not held back";
    engine.frame(1.0f / 60.0f);
    gl->bind();
    idle.draw(kWidth, kHeight);
    EXPECT_FALSE(idle.prepared());
    idle.useIdleTime(60.0);
    EXPECT_TRUE(idle.prepared()) << "done in the wait, without another frame";
    EXPECT_FALSE(idle.failed());
}

} // namespace
} // namespace wf

namespace wf {
namespace {

TEST(RenderGles, TheSameRendererRunsOnOpenGlEs3)
{
    // What the web build gets from WebGL 2: the shaders must compile in their ES dialect.
    std::string why;
    // The fixture's context is not the ES one, so this test makes its own objects. They are
    // declared in the order context, engine, renderer, and so are destroyed with the renderer
    // first.
    auto gl = OffscreenContext::create(160, 90, &why, OffscreenContext::Api::Es3);
    if (!gl) GTEST_SKIP() << "no offscreen OpenGL ES here: " << why;
    Engine engine;
    registerRenderComponents(engine.registry());
    std::vector<std::string> lines;
    engine.log().setSink([&](std::string_view line) { lines.emplace_back(line); });
    Renderer renderer(engine);
    ASSERT_TRUE(renderer.initialise(engine.log())) << (lines.empty() ? "" : lines.back());
    SceneNode& eye = engine.activeScene().createNode("Camera");
    eye.setPosition({0, 2, -6});
    eye.addComponent<Camera>();
    SceneNode& water = engine.activeScene().createNode("Water");
    auto& surface = water.addComponent<MeshRenderer>();
    surface.setShape("Water");
    surface.setSize({400, 1, 400});
    engine.activeScene().createNode("Ski").addComponent<MeshRenderer>().setShape("JetSki3");
    // The effects' passes too: the smear and the picture written to the scene and the history.
    eye.addComponent<MotionBlur>();
    eye.addComponent<RadialBlur>();
    RadialBlur::setStrength(0.5f);
    // Two frames, so that the second has a history from the first to blend with and the motion
    // blur runs on more than its starting state.
    for (int frame = 0; frame < 2; ++frame) {
        engine.frame(1.0f / 60.0f);
        gl->bind();
        renderer.draw(160, 90);
    }
    RadialBlur::setStrength(0.0f);
    // GL keeps an error until it is asked for, so one question after the frames also catches a
    // failed call inside them.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Picture p{160, 90, gl->readPixels()};
    EXPECT_GT(p.distinctColours(), 100u);
    // Makes sure the context really speaks ES; on desktop OpenGL the checks above would say
    // nothing about the ES shaders.
    EXPECT_NE(gl->description().find("OpenGL ES"), std::string::npos) << gl->description();
}

} // namespace
} // namespace wf
