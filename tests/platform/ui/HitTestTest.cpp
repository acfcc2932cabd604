/*
 * Builds a small UI tree and asks which button, if any, lies under a point. The fixture puts one
 * button below a closed full-screen panel and a second button inside that panel, so opening or
 * altering the panel changes which element is topmost. One test probes in canvas units through a
 * table of arrangements, one in window pixels across two canvases, and one while the panel is
 * still growing. The table's cases share one fixture, so the loop puts the state back after each
 * case.
 */
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UIRect.h"

#include "platform/ui/UITestKit.h"

namespace wf::test {
namespace {

/// A canvas with a "Play" button in the middle and, drawn over it, a pause panel (a full
/// screen backdrop image) holding a "Resume" button at the same place.
class HitTestTest : public PresentationTest {
protected:
    HitTestTest()
    {
        SceneNode& root = node("UI");
        canvas = &root.addComponent<Canvas>();
        play = &button("Play", root, {200, 100});

        // Created after Play under the same parent, which is what puts the panel and its children
        // on top.
        SceneNode& panelNode = node("PausePanel", &root);
        UIRect& full = panelNode.addComponent<UIRect>();
        // Anchors at opposite corners with a zero size delta make the panel exactly as large as
        // the canvas.
        full.setAnchors({0, 0}, {1, 1});
        full.setSizeDelta({0, 0});
        panel = &panelNode.addComponent<TweenPanel>();
        // With zero durations a toggle takes full effect at once, so the table can probe right
        // after it without running frames.
        panel->setDurations(0.0f, 0.0f);
        backdrop = &panelNode.addComponent<ImageWidget>();
        resume = &button("Resume", panelNode, {100, 40});
    }

    ButtonWidget& button(std::string name, SceneNode& parent, Vec2 size)
    {
        SceneNode& n = node(std::move(name), &parent);
        n.addComponent<UIRect>().setSizeDelta(size);
        n.addComponent<ImageWidget>();
        return n.addComponent<ButtonWidget>();
    }

    Canvas* canvas = nullptr;
    ButtonWidget* play = nullptr;
    TweenPanel* panel = nullptr;
    ImageWidget* backdrop = nullptr;
    ButtonWidget* resume = nullptr;
};

TEST_F(HitTestTest, TopmostElementDecides)
{
    const Vec2 centre{960, 540};
    // Resume spans x 910 to 1010 and Play 860 to 1060, so 1040 is over Play alone.
    const Vec2 besideResume{1040, 540}; // on the play button, beside resume
    const Vec2 corner{10, 10};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Vec2 point;
        // An empty name also covers a hit on something that is not a button, such as the backdrop.
        const char* expected; ///< name of the button hit, "" for none
    };
    const Case cases[] = {
        {"closed panel lets hits through", [] {}, centre, "Play"},
        {"open panel: its button is on top", [this] { panel->toggle(); }, centre, "Resume"},
        {"open panel: the backdrop shields what is beneath", [this] { panel->toggle(); }, besideResume, ""},
        {"a button that cannot be pressed still covers the one beneath",
         [this] {
             panel->toggle();
             resume->setInteractable(false);
         },
         centre, ""},
        {"a backdrop that takes no hits passes them on",
         [this] {
             panel->toggle();
             backdrop->setRaycastTarget(false);
             // Resume has to go as well, since it would otherwise take the hit at the centre.
             resume->node().setActive(false);
         },
         centre, "Play"},
        {"disabled images and buttons take no hits",
         [this] {
             panel->toggle();
             backdrop->setEnabled(false);
             resume->setEnabled(false);
             // Resume's image is a hit target apart from its button, so both are disabled to
             // uncover Play.
             resume->node().getComponent<ImageWidget>()->setEnabled(false);
         },
         centre, "Play"},
        {"nothing under the point", [] {}, corner, ""},
        {"disabled canvas takes no hits", [this] { canvas->setEnabled(false); }, centre, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const ButtonWidget* hit = buttonAt(*canvas, c.point);
        EXPECT_EQ(hit ? hit->node().name() : "", c.expected);
        // Undo for the next case.
        if (panel->isOpen()) panel->toggle();
        canvas->setEnabled(true);
        backdrop->setEnabled(true);
        backdrop->setRaycastTarget(true);
        resume->setEnabled(true);
        resume->setInteractable(true);
        resume->node().getComponent<ImageWidget>()->setEnabled(true);
        resume->node().setActive(true);
    }
}

TEST_F(HitTestTest, WindowPointsGoThroughTheCanvasScaleAndTheHighestCanvasFirst)
{
    canvas->setWindowSize({1280, 720});
    panel->toggle();
    // Pixel (640, 360) is the window's centre: the resume button.
    EXPECT_EQ(buttonAtWindowPoint(engine, {640, 360}), resume);
    // Resume is 100 x 40 canvas units, 67 x 27 pixels here: 40 px right of centre misses it.
    EXPECT_EQ(buttonAtWindowPoint(engine, {640 + 30, 360}), resume);
    // This point is still within Play, which reaches about 67 px from the centre, but the open
    // backdrop covers it.
    EXPECT_EQ(buttonAtWindowPoint(engine, {640 + 40, 360}), nullptr);

    // A second canvas drawn above takes the hit first.
    SceneNode& top = node("Overlay");
    Canvas& overlay = top.addComponent<Canvas>();
    overlay.setSortOrder(5);
    overlay.setWindowSize({1280, 720});
    ButtonWidget& consent = button("Consent", top, {100, 100});
    // At a scale of 2/3 the 300 units become 200 px, so Consent spans roughly x 807 to 873 in the
    // window.
    consent.node().getComponent<UIRect>()->setAnchoredPosition({300, 0}); // 200 px right of centre
    EXPECT_EQ(buttonAtWindowPoint(engine, {840, 360}), &consent);
    EXPECT_EQ(buttonAtWindowPoint(engine, {640, 360}), resume) << "nothing of the overlay there";

    // The order runs from the bottom canvas to the top one, so the overlay with sort order 5 comes
    // last.
    const auto order = canvasesInDrawOrder(engine);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), &overlay);
}

TEST_F(HitTestTest, AGrowingPanelTakesHitsOnlyWhereItIsShown)
{
    panel->setDurations(1.0f, 1.0f);
    panel->setEasing(Easing::Linear);
    panel->toggle();
    run(0.5f);
    // Half size: resume spans 50 x 20 around the centre, the backdrop 960 x 540.
    EXPECT_EQ(buttonAt(*canvas, {960 + 20, 540}), resume);
    // Resume now reaches only 25 units from the centre, while the half-size backdrop covers x 480
    // to 1440 and still blocks Play.
    EXPECT_EQ(buttonAt(*canvas, {960 + 40, 540}), nullptr) << "on the backdrop, over the play button";
    EXPECT_EQ(buttonAt(*canvas, {960 + 20, 540 + 15}), nullptr);
    EXPECT_EQ(buttonAt(*canvas, {100, 540}), nullptr) << "beyond the backdrop: nothing there";
    run(0.5f);
    // The same offset of 40 that missed at half size is now inside Resume's full reach of 50.
    EXPECT_EQ(buttonAt(*canvas, {960 + 40, 540}), resume) << "fully grown";
}

} // namespace
} // namespace wf::test
