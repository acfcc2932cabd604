// Pictures of the real scenes drawn into a real window on the virtual display: the main menu
// and a level in play. Each check draws the same moment twice, once without one thing, so the
// pixels that change are exactly where that thing is drawn.

#include "app/GameSetup.h"
#include "app/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WindowLoop.h"

#include "AppTestSupport.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace wf {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Box {
    int x0, y0, x1, y1; ///< pixels, origin top left, ends excluded
};

/// Pixels of `a` and `b` inside `box` that differ by more than `tolerance` in some channel.
int differing(const RgbImage& a, const RgbImage& b, Box box, int tolerance = 24)
{
    int n = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.height); ++y) {
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.width); ++x) {
            const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)) * 3;
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > tolerance) {
                    ++n;
                    break;
                }
            }
        }
    }
    return n;
}

/// Share of the picture taken by its commonest colour (to 4 bits a channel).
double commonestShare(const RgbImage& p)
{
    std::map<std::uint32_t, int> counts;
    int top = 0;
    for (std::size_t i = 0; i + 2 < p.pixels.size(); i += 3) {
        const std::uint32_t key = (p.pixels[i] >> 4) << 8 | (p.pixels[i + 1] >> 4) << 4 | (p.pixels[i + 2] >> 4);
        top = std::max(top, ++counts[key]);
    }
    return static_cast<double>(top) / (static_cast<double>(p.pixels.size()) / 3.0);
}

/// The real game in a real window, run frame by frame with the window loop.
class WindowPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        display_ = test::XvfbDisplay::shared(why);
        if (!display_) GTEST_SKIP() << "no virtual display: " << why;
        display_->useInThisProcess();
        window_ = GlfwWindow::open(WindowSettings{.width = kWidth, .height = kHeight, .vsync = false}, why);
        ASSERT_NE(window_, nullptr) << why;
    }

    /// Starts `scene` with the autopilot riding and the consent already given.
    void start(int scene)
    {
        options_.dataRoot = WF_DATA_ROOT;
        options_.dataDir = dir_.path();
        options_.startScene = scene;
        options_.storeValues = {{"showConsent", 1}, {"setConsent", 1}};
        GameFiles files;
        ASSERT_EQ(readGameFiles(options_, files, err_), 0) << err_.str();
        engine_ = std::make_unique<Engine>(EngineOptions{.headless = false, .autopilot = true});
        renderer_ = std::make_unique<Renderer>(*engine_);
        connectGame(*engine_, trace_, options_, files.scenes, Browser::headlessLauncher(), {});
        ASSERT_TRUE(renderer_->initialise(engine_->log()));
        ASSERT_TRUE(startGame(*engine_, options_)) << err_.str();
        loop_ = std::make_unique<WindowLoop>(
            *engine_, *window_, [this](int w, int h) { renderer_->draw(w, h); }, nullptr,
            WindowLoop::Settings{.fixedStep = true, .paced = false});
    }

    void runFor(double seconds)
    {
        int frames = static_cast<int>(seconds * 60.0);
        loop_->run({.beforeFrame = [&](double, double) { return frames-- > 0; }});
    }

    /// The picture as the game stands now, drawn without running a frame.
    RgbImage picture()
    {
        renderer_->draw(kWidth, kHeight);
        return readWindowPixels(kWidth, kHeight);
    }

    /// Where the interface element is drawn, in window pixels, grown by `margin` for shadows.
    Box boxOf(const SceneNode& node, int margin = 4) const
    {
        const UIPlacement p = placementOf(node);
        EXPECT_NE(p.canvas, nullptr) << node.path();
        if (!p.canvas) return {0, 0, 0, 0};
        const Vec2 a = p.canvas->toWindow(p.rect.min());
        const Vec2 b = p.canvas->toWindow(p.rect.max());
        return {static_cast<int>(std::min(a.x, b.x)) - margin, static_cast<int>(std::min(a.y, b.y)) - margin,
                static_cast<int>(std::max(a.x, b.x)) + margin, static_cast<int>(std::max(a.y, b.y)) + margin};
    }

    /// Draws with and without the node; expects it in `where` and nowhere else.
    void expectDrawnOnlyIn(SceneNode& node, Box where, int atLeast)
    {
        const RgbImage with = picture();
        node.setActive(false);
        const RgbImage without = picture();
        node.setActive(true);
        const int inside = differing(with, without, where);
        const int all = differing(with, without, {0, 0, kWidth, kHeight});
        EXPECT_GE(inside, atLeast) << node.path() << " is not drawn where it should be";
        EXPECT_EQ(all, inside) << node.path() << " changes " << all - inside << " pixels outside its place";
    }

    const test::XvfbDisplay* display_ = nullptr;
    std::unique_ptr<GlfwWindow> window_;
    test::ScratchDir dir_;
    RunOptions options_;
    std::ostringstream out_, err_;
    Trace trace_{false, out_, err_};
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowLoop> loop_;
};

TEST_F(WindowPictures, TheMainMenuShowsItsButtonsWhereTheLayoutPutsThem)
{
    start(0);
    runFor(8.0); // the splash, then the menu fading in
    SceneNode* play = engine_->findPath("Mainmenu/MMPanel/Play");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->activeInHierarchy()) << "the main menu is not up";
    const RgbImage shot = picture();
    EXPECT_LT(commonestShare(shot), 0.6) << "nearly one colour";
    expectDrawnOnlyIn(*play, boxOf(*play), 2000);
}

TEST_F(WindowPictures, ALevelInPlayShowsTheHudTextAndTheJetSkiInTheMiddle)
{
    start(1);
    runFor(3.0); // the brief opens
    SceneNode* startButton = engine_->findPath("UI/BriefPanel/Start");
    ASSERT_NE(startButton, nullptr);
    const Box b = boxOf(*startButton, 0);
    const Vec2 centre{0.5f * static_cast<float>(b.x0 + b.x1), 0.5f * static_cast<float>(b.y0 + b.y1)};
    loop_->pointer().pressed(centre);
    loop_->pointer().released(centre);
    runFor(3.0);
    const RgbImage shot = picture();
    EXPECT_LT(commonestShare(shot), 0.6) << "nearly one colour";

    SceneNode* checkpoints = engine_->findPath("UI/InGame/CheckPoints");
    ASSERT_NE(checkpoints, nullptr);
    expectDrawnOnlyIn(*checkpoints, boxOf(*checkpoints), 100);

    // The chase camera keeps the rider in the middle third, in the lower two thirds.
    SceneNode* hull = engine_->findPath("JetSkis/JetSki1/MeshBody");
    SceneNode* rider = engine_->findPath("JetSkis/JetSki1/Rider");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(rider, nullptr);
    ASSERT_TRUE(hull->activeInHierarchy());
    const RgbImage with = picture();
    hull->setActive(false);
    rider->setActive(false);
    const RgbImage without = picture();
    hull->setActive(true);
    rider->setActive(true);
    if (const char* folder = std::getenv("WF_RENDER_TEST_PICTURES")) {
        std::string why;
        writePng(with, std::filesystem::path(folder) / "level-with-ski.png", why);
        writePng(without, std::filesystem::path(folder) / "level-without-ski.png", why);
    }
    const int middle = differing(with, without, {kWidth / 3, kHeight / 3, 2 * kWidth / 3, kHeight});
    const int all = differing(with, without, {0, 0, kWidth, kHeight});
    EXPECT_GT(middle, 2000) << "the jet ski is not in the middle third";
    EXPECT_GE(middle, all * 9 / 10) << all - middle << " of its " << all << " pixels lie outside the middle third";
}

} // namespace
} // namespace wf
