// Pictures of the real scenes drawn into a real window on the virtual display: the main menu
// and a level in play. Each check draws the same moment twice, once without one thing, so the
// pixels that change are exactly where that thing is drawn.

#include "platform/window/Screenshot.h"

#include "platform/camera/MotionBlur.h"
#include "platform/camera/RadialBlur.h"
#include "platform/effects/ContactShadow.h"

#include "GameInWindow.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <map>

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

/// Pixels that one picture shows darker, and brighter, than the other by more than
/// `tolerance` in the sum of their channels; and the darker ones inside `where`.
struct Darkening {
    int darker = 0;
    int darkerInside = 0;
    int brighter = 0;
};
Darkening darkening(const RgbImage& darkened, const RgbImage& plain, Box where, int tolerance = 30)
{
    Darkening d;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(plain.width) + static_cast<std::size_t>(x)) * 3;
            const int change = (darkened.pixels[i] + darkened.pixels[i + 1] + darkened.pixels[i + 2]) -
                               (plain.pixels[i] + plain.pixels[i + 1] + plain.pixels[i + 2]);
            if (change > tolerance) ++d.brighter;
            if (change >= -tolerance) continue;
            ++d.darker;
            if (x >= where.x0 && x < where.x1 && y >= where.y0 && y < where.y1) ++d.darkerInside;
        }
    }
    return d;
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

/// The real game in a real 1280 x 720 window, the autopilot riding and consent given.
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

    void start(int scene)
    {
        game_ = std::make_unique<test::GameInWindow>(
            *window_, test::GameInWindow::Setup{
                          .scene = scene, .autopilot = true, .store = {{"showConsent", 1}, {"setConsent", 1}}});
        ASSERT_TRUE(game_->ready()) << game_->error();
    }
    [[nodiscard]] SceneNode* find(std::string_view path) const { return game_->engine().findPath(path); }

    /// Level 1 started from its brief and ridden for `seconds`.
    void rideLevelOne(double seconds)
    {
        start(1);
        game_->runFor(3.0); // the brief opens
        const std::optional<Vec2> startButton = game_->pressableCentre("UI/BriefPanel/Start");
        ASSERT_TRUE(startButton.has_value()) << "the brief never opened";
        game_->loop().pointer().pressed(*startButton);
        game_->loop().pointer().released(*startButton);
        game_->runFor(seconds);
    }

    /// The picture as the game stands now, drawn without running a frame.
    RgbImage picture()
    {
        game_->renderer().draw(kWidth, kHeight);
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

    /// Pixels that change when the nodes are hidden: inside `where`, and in all.
    struct Change {
        int inside = 0;
        int all = 0;
    };
    Change changedBy(std::initializer_list<SceneNode*> hidden, Box where)
    {
        const RgbImage with = picture();
        for (SceneNode* n : hidden) n->setActive(false);
        const RgbImage without = picture();
        for (SceneNode* n : hidden) n->setActive(true);
        if (const char* folder = std::getenv("WF_RENDER_TEST_PICTURES")) {
            const std::string name = (*hidden.begin())->name();
            std::string why;
            writePng(with, std::filesystem::path(folder) / (name + "-with.png"), why);
            writePng(without, std::filesystem::path(folder) / (name + "-without.png"), why);
        }
        return {differing(with, without, where), differing(with, without, {0, 0, kWidth, kHeight})};
    }

    /// Expects the node drawn in its own place and nowhere else.
    void expectDrawnOnlyInItsPlace(SceneNode& node, int atLeast)
    {
        const Change c = changedBy({&node}, boxOf(node));
        EXPECT_GE(c.inside, atLeast) << node.path() << " is not drawn where it should be";
        EXPECT_EQ(c.all, c.inside) << node.path() << " changes " << c.all - c.inside << " pixels outside its place";
    }

    const test::XvfbDisplay* display_ = nullptr;
    std::unique_ptr<GlfwWindow> window_;
    std::unique_ptr<test::GameInWindow> game_;
};

TEST_F(WindowPictures, TheMainMenuShowsItsButtonsWhereTheLayoutPutsThem)
{
    start(0);
    game_->runFor(8.0); // the splash, then the menu fading in
    SceneNode* play = find("Mainmenu/MMPanel/Play");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->activeInHierarchy()) << "the main menu is not up";
    EXPECT_LT(commonestShare(picture()), 0.6) << "nearly one colour";
    expectDrawnOnlyInItsPlace(*play, 2000);
}

TEST_F(WindowPictures, ALevelInPlayShowsTheHudTextAndTheJetSkiInTheMiddle)
{
    ASSERT_NO_FATAL_FAILURE(rideLevelOne(3.0));
    EXPECT_LT(commonestShare(picture()), 0.6) << "nearly one colour";

    SceneNode* checkpoints = find("UI/InGame/CheckPoints");
    ASSERT_NE(checkpoints, nullptr);
    expectDrawnOnlyInItsPlace(*checkpoints, 100);

    // The chase camera keeps the rider in the middle third, in the lower two thirds.
    SceneNode* hull = find("JetSkis/JetSki1/MeshBody");
    SceneNode* rider = find("JetSkis/JetSki1/Rider");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(rider, nullptr);
    ASSERT_TRUE(hull->activeInHierarchy());
    const Change ski = changedBy({hull, rider}, {kWidth / 3, kHeight / 3, 2 * kWidth / 3, kHeight});
    EXPECT_GT(ski.inside, 2000) << "the jet ski is not in the middle third";
    EXPECT_GE(ski.inside, ski.all * 9 / 10)
        << ski.all - ski.inside << " of its " << ski.all << " pixels lie outside the middle third";
}

// A barrel blast is a fireball, a flash, debris and smoke: it takes a real part of the
// picture, not a few specks.
TEST_F(WindowPictures, AnExplosionCoversARealPartOfThePicture)
{
    ASSERT_NO_FATAL_FAILURE(rideLevelOne(1.0));
    SceneNode* blast = find("JetSkis/JetSki1/Explosion");
    ASSERT_NE(blast, nullptr);
    blast->setActive(true);
    game_->runFor(0.25);
    const Change c = changedBy({blast}, {0, 0, kWidth, kHeight});
    EXPECT_GT(c.all, kWidth * kHeight / 10) << "the blast changes only " << c.all << " pixels";
}

// The contact shadow sits the jet ski on the water: with it, water round the hull is darker,
// and nothing in the picture gets lighter.
TEST_F(WindowPictures, TheContactShadowDarkensTheWaterUnderTheHull)
{
    ASSERT_NO_FATAL_FAILURE(rideLevelOne(2.0));
    SceneNode* jetSki = find("JetSkis/JetSki1");
    ASSERT_NE(jetSki, nullptr);
    auto* shadow = jetSki->getComponent<ContactShadow>();
    ASSERT_NE(shadow, nullptr);
    ASSERT_LT(jetSki->position().y, 0.5f) << "not on the water";

    // The blurs blend each picture with the one before: off, two pictures differ only by what
    // changed between them.
    SceneNode* camera = find("Cameras/PlayerCamera");
    ASSERT_NE(camera, nullptr);
    auto* motionBlur = camera->getComponent<MotionBlur>();
    auto* radialBlur = camera->getComponent<RadialBlur>();
    ASSERT_TRUE(motionBlur && radialBlur);
    motionBlur->setEnabled(false);
    radialBlur->setEnabled(false);
    const RgbImage with = picture();
    shadow->setEnabled(false);
    const RgbImage without = picture();
    shadow->setEnabled(true);
    if (const char* folder = std::getenv("WF_RENDER_TEST_PICTURES")) {
        std::string why;
        writePng(with, std::filesystem::path(folder) / "shadow-with.png", why);
        writePng(without, std::filesystem::path(folder) / "shadow-without.png", why);
    }
    // The chase camera keeps the jet ski in the middle third, in the lower two thirds.
    const Darkening d = darkening(with, without, {kWidth / 3, kHeight / 3, 2 * kWidth / 3, kHeight});
    EXPECT_GT(d.darker, 1500) << "the shadow darkens only " << d.darker << " pixels";
    EXPECT_GE(d.darkerInside, d.darker * 9 / 10) << "darkened away from the jet ski";
    EXPECT_LT(d.brighter, d.darker / 50) << d.brighter << " pixels lighter with the shadow";
}

} // namespace
} // namespace wf
