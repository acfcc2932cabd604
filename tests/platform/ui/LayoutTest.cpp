#include "platform/engine/ScreenCovers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRect.h"

#include "platform/ui/UITestKit.h"

namespace wf::test {
namespace {

void expectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

TEST(UIRectLayout, AnchorsPinOrStretchInsideTheParent)
{
    const Rect screen{0.0f, 0.0f, 1920.0f, 1080.0f};
    struct Case {
        const char* name;
        Rect parent;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    const Case cases[] = {
        {"centred point", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        {"bottom-left corner", screen, {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        {"top-right corner, pivot at its own corner", screen, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {300, 80},
         {1610, 990, 300, 80}},
        {"point anchor, off-centre pivot", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {200, 100},
         {960, 440, 200, 100}},
        {"full stretch", screen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, screen},
        {"stretch inset by 20 each side", screen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
         {20, 20, 1880, 1040}},
        {"top bar stretched across", screen, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
        {"stretch part of an offset parent", {100, 200, 400, 300}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f},
         {0, 0}, {0, 50}, {200, 325, 200, 50}},
        {"stretch with the pivot moved", {100, 200, 400, 300}, {0, 0}, {1, 1}, {0, 0}, {10, -5}, {0, 0},
         {110, 195, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRectNear(UIRect::layout(c.parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta), c.expected);
    }
}

TEST(CanvasScale, ReferenceResolutionFillsWindowsOfEveryShape)
{
    const Vec2 reference{1920.0f, 1080.0f};
    struct Case {
        Vec2 window;
        float match;
        bool keepInView;
        float scale;
        Vec2 canvasSize;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0f, false, 1.0f, {1920, 1080}},
        {{1920, 1080}, 0.0f, false, 1.0f, {1920, 1080}},
        {{1280, 720}, 0.5f, false, 2.0f / 3.0f, {1920, 1080}},   // same shape: any match
        {{3840, 2160}, 1.0f, false, 2.0f, {1920, 1080}},
        {{2400, 1080}, 1.0f, false, 1.0f, {2400, 1080}},         // 20:9, height kept: room at the sides
        {{2400, 1080}, 0.0f, false, 1.25f, {1920, 864}},         // width kept: height shrinks
        {{2400, 1080}, 0.5f, false, 1.1180340f, {2146.6563f, 965.9938f}},
        {{2960, 1440}, 1.0f, false, 4.0f / 3.0f, {2220, 1080}},  // 18.5:9
        {{1334, 750}, 1.0f, false, 750.0f / 1080.0f, {1920.96f, 1080}},
        {{2048, 1536}, 1.0f, false, 1536.0f / 1080.0f, {1440, 1080}}, // 4:3 tablet loses its sides
        {{0, 0}, 1.0f, false, 1.0f, {0, 0}},                     // unusable window: no scale
        // Kept in view: the reference area always fits, the spare room goes to the long side.
        {{2400, 1080}, 1.0f, true, 1.0f, {2400, 1080}},
        {{2400, 1080}, 0.0f, true, 1.0f, {2400, 1080}},
        {{2048, 1536}, 1.0f, true, 2048.0f / 1920.0f, {1920, 1440}},
        {{800, 1280}, 1.0f, true, 800.0f / 1920.0f, {1920, 3072}}, // phone held upright
        {{1920, 1080}, 1.0f, true, 1.0f, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y << " match " << c.match << " keep "
                                        << c.keepInView);
        const float scale = Canvas::scaleFactorFor(reference, c.match, c.window, c.keepInView);
        EXPECT_NEAR(scale, c.scale, 1e-4f);
        EXPECT_NEAR(c.window.x / scale, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(c.window.y / scale, c.canvasSize.y, 0.05f);
    }
}

TEST(CanvasScale, WindowAndCanvasPointsMapBothWays)
{
    const Vec2 window{2400.0f, 1080.0f};
    const float scale = 1.25f;
    // Canvas y runs up from the bottom, window y down from the top.
    EXPECT_EQ(Canvas::canvasToWindow({0, 0}, scale, window), (Vec2{0, 1080}));
    EXPECT_EQ(Canvas::canvasToWindow({1920, 864}, scale, window), (Vec2{2400, 0}));
    for (const Vec2 p : {Vec2{0, 0}, Vec2{100, 700}, Vec2{1919, 1}}) {
        const Vec2 back = Canvas::windowToCanvas(Canvas::canvasToWindow(p, scale, window), scale, window);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

class PlacementTest : public PresentationTest {
protected:
    /// A 120 x 120 element pinned by its top-right corner to the canvas's, `inset` units in.
    SceneNode& pinnedTopRight(SceneNode& canvas, float inset)
    {
        SceneNode& corner = node("Pause", &canvas);
        UIRect& rect = corner.addComponent<UIRect>();
        rect.setAnchors({1, 1}, {1, 1});
        rect.setPivot({1, 1});
        rect.setAnchoredPosition({-inset, -inset});
        rect.setSizeDelta({120, 120});
        return corner;
    }
};

// The point of the canvas: an element pinned to a corner sits the same distance (in scaled
// units) from that corner of the window, and a centred one at the window's centre, whatever
// the window's size or shape.
TEST_F(PlacementTest, PinnedElementsKeepTheirPlaceInEveryWindow)
{
    SceneNode& root = node("UI");
    Canvas& canvas = root.addComponent<Canvas>();
    SceneNode& corner = pinnedTopRight(root, 20);
    SceneNode& centre = node("Brief", &root);
    centre.addComponent<UIRect>().setSizeDelta({800, 500});

    for (const Vec2 window : {Vec2{1920, 1080}, Vec2{1280, 720}, Vec2{2400, 1080}, Vec2{2960, 1440}, Vec2{1334, 750},
                              Vec2{2048, 1536}, Vec2{800, 1280}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        canvas.setWindowSize(window);
        const float s = canvas.scaleFactor();
        const Rect pause = placementOf(corner).rect;
        const Vec2 topRight = canvas.toWindow(pause.max());
        EXPECT_NEAR(topRight.x, window.x - 20 * s, 1e-2f);
        EXPECT_NEAR(topRight.y, 20 * s, 1e-2f);
        EXPECT_NEAR(pause.width * s, 120 * s, 1e-3f);
        const Vec2 middle = canvas.toWindow(placementOf(centre).rect.center());
        EXPECT_NEAR(middle.x, window.x / 2, 1e-2f);
        EXPECT_NEAR(middle.y, window.y / 2, 1e-2f);
    }
}

TEST_F(PlacementTest, NestedRectsAndPanelTweensCompose)
{
    SceneNode& root = node("UI");
    root.addComponent<Canvas>();
    SceneNode& panelNode = node("Panel", &root);
    UIRect& panelRect = panelNode.addComponent<UIRect>();
    panelRect.setAnchors({0, 0}, {1, 1});
    panelRect.setSizeDelta({-200, -200});
    TweenPanel& panel = panelNode.addComponent<TweenPanel>();
    panel.setEasing(Easing::Linear);
    panel.setDurations(1.0f, 1.0f);
    SceneNode& group = node("Group", &panelNode); // no UIRect: fills the panel
    SceneNode& button = node("Button", &group);
    UIRect& buttonRect = button.addComponent<UIRect>();
    buttonRect.setAnchoredPosition({400, 0});
    buttonRect.setSizeDelta({200, 100});

    const UIPlacement closed = placementOf(button);
    expectRectNear(closed.layoutRect, {1260, 490, 200, 100});
    EXPECT_TRUE(closed.hidden);

    panel.toggle();
    run(0.5f);
    // Half grown around the panel's centre (960, 540): the button's centre moves half way in.
    const UIPlacement half = placementOf(button);
    expectRectNear(half.rect, {1110, 515, 100, 50});
    EXPECT_FALSE(half.hidden);

    panel.setKind(TweenKind::Fade);
    const UIPlacement faded = placementOf(button);
    expectRectNear(faded.rect, faded.layoutRect);
    EXPECT_NEAR(faded.opacity, 0.5f, 1e-3f);
}


// Held upright, a canvas with an upright reference keeps its units as big as they are on the
// same screen held sideways, and the elements with an UprightRect move to it, taking what it
// leaves out from their UIRect; sideways, and on a canvas without one, nothing changes. A
// tween grows a panel around its upright pivot.
TEST_F(PlacementTest, AnUprightCanvasKeepsItsUnitsAndReflowsByTheUprightRects)
{
    SceneNode& root = node("UI");
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.setReferenceResolution({1280, 720});
    SceneNode& corner = pinnedTopRight(root, 20);
    SceneNode& timer = node("Timer", &root);
    UIRect& wide = timer.addComponent<UIRect>();
    wide.setAnchors({0.5f, 1}, {0.5f, 1});
    wide.setPivot({0.5f, 1});
    wide.setAnchoredPosition({0, -18});
    wide.setSizeDelta({250, 62});
    UprightRect& tall = timer.addComponent<UprightRect>();
    tall.setAnchors({0, 0}, {0, 0});
    tall.setPivot({0, 0});
    tall.setAnchoredPosition({10, 20});
    tall.setSizeDelta({250, 62});
    SceneNode& card = node("Card", &root);
    UIRect& cardWide = card.addComponent<UIRect>();
    cardWide.setSizeDelta({760, 420});
    cardWide.setAnchoredPosition({0, 30});
    UprightRect& cardTall = card.addComponent<UprightRect>(); // its position is the UIRect's
    cardTall.setAnchors({0, 0}, {1, 0});
    cardTall.setPivot({0.5f, 0});
    cardTall.setSizeDelta({-40, 400});
    TweenPanel& grow = card.addComponent<TweenPanel>();
    grow.setEasing(Easing::Linear);
    grow.setDurations(1.0f, 1.0f);

    const struct {
        Vec2 upright;
        Vec2 window;
        float scale;
        bool reflows;
    } cases[] = {
        {{0, 0}, {1920, 1080}, 1.5f, false},
        {{720, 1280}, {1920, 1080}, 1.5f, false},
        {{720, 1280}, {2400, 1080}, 1.5f, false},
        {{720, 1280}, {844, 390}, 390.0f / 720.0f, false},
        {{720, 1280}, {1000, 1000}, 1000.0f / 1280.0f, false}, // square: not upright
        {{720, 1280}, {1080, 2400}, 1.5f, true},               // as on 2400 x 1080
        {{720, 1280}, {1080, 1440}, 1.125f, true},             // as on 1440 x 1080
        {{720, 1280}, {390, 844}, 390.0f / 720.0f, true},      // as on 844 x 390
        {{0, 0}, {1080, 2400}, 1080.0f / 1280.0f, false},      // no upright reference
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y << " upright reference " << c.upright.x);
        canvas.setUprightReferenceResolution(c.upright);
        canvas.setWindowSize(c.window);
        EXPECT_EQ(canvas.upright(), c.reflows);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        const Rect whole = canvas.rect();
        expectRectNear(placementOf(corner).rect, {whole.width - 140, whole.height - 140, 120, 120}, 1e-2f);
        if (c.reflows) {
            expectRectNear(placementOf(timer).rect, {10, 20, 250, 62}, 1e-2f);
            expectRectNear(placementOf(card).layoutRect, {20, 30, whole.width - 40, 400}, 1e-2f);
        } else {
            expectRectNear(placementOf(timer).rect, {whole.width / 2 - 125, whole.height - 80, 250, 62}, 1e-2f);
            expectRectNear(placementOf(card).layoutRect,
                           {whole.width / 2 - 380, whole.height / 2 - 180, 760, 420}, 1e-2f);
        }
    }

    // Half open, the upright card has grown from its bottom edge's middle.
    canvas.setUprightReferenceResolution({720, 1280});
    canvas.setWindowSize({1080, 2400});
    grow.toggle();
    run(0.5f);
    expectRectNear(placementOf(card).rect, {190, 30, 340, 200}, 1e-2f);
}

// A cover takes the band along the edge it touches that costs the window least: a top banner
// its height at the top, a corner box the side on a wide screen and the bottom on a tall one.
// Sizes are density-independent: 360 of them across a window's shorter side.
TEST(ScreenCoverBands, EachCoverTakesTheEdgeThatLeavesTheMostRoom)
{
    const ScreenCover topBanner{0.5f, 1.0f, 320, 50};
    const ScreenCover bottomRightBox{1.0f, 0.0f, 300, 250};
    const ScreenCover bottomCentreButton{0.5f, 0.0f, 48, 48};
    const ScreenCover floating{0.5f, 0.5f, 300, 250};
    struct Case {
        const char* name;
        ScreenCover cover;
        Vec2 window;
        Canvas::Edge edge;
        float depth;
    };
    const Case cases[] = {
        {"banner, 16:9", topBanner, {1920, 1080}, Canvas::Edge::Top, 150},
        {"banner, 1280x720", topBanner, {1280, 720}, Canvas::Edge::Top, 100},
        {"banner, 3:4 upright", topBanner, {1080, 1440}, Canvas::Edge::Top, 150},
        {"box, 16:9", bottomRightBox, {1920, 1080}, Canvas::Edge::Right, 900},
        {"box, 20:9 sideways", bottomRightBox, {2400, 1080}, Canvas::Edge::Right, 900},
        {"box, 3:4 upright", bottomRightBox, {1080, 1440}, Canvas::Edge::Bottom, 750},
        {"button at the bottom", bottomCentreButton, {1920, 1080}, Canvas::Edge::Bottom, 144},
        {"in the middle: no edge", floating, {1920, 1080}, Canvas::Edge::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Canvas::CoverBand band = Canvas::bandOf(c.cover, c.window);
        EXPECT_EQ(band.edge, c.edge);
        EXPECT_NEAR(band.depth, c.depth, 1e-3f);
    }
}

// The layout keeps clear of the covers: elements pinned to a covered edge move in by the
// band, a stretched panel fills what is left, and the canvas is whole again once they go.
TEST_F(PlacementTest, ElementsMoveInwardOfTheScreenCovers)
{
    SceneNode& root = node("UI");
    Canvas& canvas = root.addComponent<Canvas>();
    SceneNode& corner = pinnedTopRight(root, 0);
    SceneNode& panel = node("Panel", &root);
    UIRect& panelRect = panel.addComponent<UIRect>();
    panelRect.setAnchors({0, 0}, {1, 1});
    panelRect.setSizeDelta({0, 0});

    const ScreenCover banner{0.5f, 1.0f, 320, 50};
    const ScreenCover box{1.0f, 0.0f, 300, 250};
    for (const Vec2 window : {Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1080, 1440}, Vec2{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        canvas.setWindowSize(window);
        const float s = canvas.scaleFactor();
        const float bannerUnits = 50.0f * Canvas::pixelsPerDp(window) / s;
        engine.screenCovers().set("ads", std::span<const ScreenCover>(&banner, 1));
        EXPECT_NEAR(placementOf(corner).rect.max().y, canvas.rect().height - bannerUnits, 1e-2f);
        expectRectNear(placementOf(panel).rect, {0, 0, canvas.rect().width, canvas.rect().height - bannerUnits}, 1e-2f);

        // A second owner's cover adds its own band; each edge takes the deeper of its bands.
        engine.screenCovers().set("page", std::span<const ScreenCover>(&box, 1));
        const Canvas::EdgeInsets px = Canvas::coveredEdges(engine.screenCovers(), window);
        const Rect safe = canvas.safeRect();
        expectRectNear(safe, {px.left / s, px.bottom / s, canvas.rect().width - (px.left + px.right) / s,
                              canvas.rect().height - (px.bottom + px.top) / s},
                       1e-2f);
        EXPECT_NEAR(px.top, 50.0f * Canvas::pixelsPerDp(window), 1e-3f);
        EXPECT_GT(px.right + px.bottom, 0.0f);
        expectRectNear(placementOf(panel).rect, safe, 1e-2f);

        engine.screenCovers().clear("ads");
        engine.screenCovers().clear("page");
        EXPECT_TRUE(engine.screenCovers().empty());
        expectRectNear(placementOf(panel).rect, canvas.rect());
    }
}

} // namespace
} // namespace wf::test
