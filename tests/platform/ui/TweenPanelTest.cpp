/*
 * Checks a panel's open and close animation against figures worked out by hand, stepping a
 * headless engine in whole frames of 1/60 s. The tests build their panels through one helper that
 * fixes durations and linear easing, so progress follows directly from elapsed time. A toggle or
 * close sets the direction, run() lets time pass, and the expectations then read progress, value
 * and the node's state. Tests with zero durations run no frames, as the toggle itself must settle
 * the panel.
 */
#include "platform/ui/TweenPanel.h"

#include "platform/ui/UITestKit.h"

namespace wf::test {
namespace {

class TweenPanelTest : public PresentationTest {
protected:
    // Linear easing keeps value() in step with progress(), so tests can read either. A test that
    // needs a curve sets its own easing afterwards.
    TweenPanel& panelOn(SceneNode& n, float open, float close)
    {
        TweenPanel& p = n.addComponent<TweenPanel>();
        p.setDurations(open, close);
        p.setEasing(Easing::Linear);
        return p;
    }
};

TEST_F(TweenPanelTest, FirstToggleActivatesAndOpensTheSecondClosesAndLeavesTheNodeActive)
{
    SceneNode& n = node("Panel");
    TweenPanel& panel = panelOn(n, 0.5f, 0.25f);
    // Switched off only after the component is added, so the toggle itself has to activate the
    // node.
    n.setActive(false);
    EXPECT_FALSE(panel.isOpen());

    panel.toggle();
    EXPECT_TRUE(n.activeSelf());
    EXPECT_TRUE(panel.isOpen());
    // With a duration above zero the toggle only sets the direction; progress moves with the
    // frames that follow.
    EXPECT_FLOAT_EQ(panel.progress(), 0.0f);

    run(0.25f);
    EXPECT_NEAR(panel.progress(), 0.5f, 1e-3f);
    EXPECT_TRUE(panel.isAnimating());
    run(0.25f);
    EXPECT_FLOAT_EQ(panel.value(), 1.0f);
    EXPECT_FALSE(panel.isAnimating());

    panel.toggle();
    EXPECT_FALSE(panel.isOpen());
    // Closing has its own duration: these 15 frames are half of an opening but a whole close.
    run(0.25f);
    EXPECT_FLOAT_EQ(panel.progress(), 0.0f);
    EXPECT_TRUE(panel.hidden());
    EXPECT_TRUE(n.activeSelf()) << "closing keeps the node active";

    panel.toggle();
    EXPECT_TRUE(panel.isOpen()) << "a third toggle opens it again";
}

TEST_F(TweenPanelTest, AnimatesInRealTimeWhileTheGameIsPaused)
{
    engine.time().setTimeScale(0.0f);
    SceneNode& n = node("Pause");
    TweenPanel& panel = panelOn(n, 0.5f, 0.5f);
    panel.toggle();
    run(0.5f);
    EXPECT_FLOAT_EQ(panel.progress(), 1.0f);
    EXPECT_EQ(engine.time().time(), 0.0) << "no game time passed";

    engine.time().setTimeScale(0.25f); // slow motion does not slow panels either
    panel.toggle();
    // 15 frames of a 0.5 s close leave 1 - 0.25 / 0.5 = 0.5. Scaled by 0.25, the panel would still
    // stand at 0.875.
    run(0.25f);
    EXPECT_NEAR(panel.progress(), 0.5f, 1e-3f);
}

TEST_F(TweenPanelTest, ToggleDuringAnimationTurnsBackFromWhereItStands)
{
    SceneNode& n = node("Panel");
    TweenPanel& panel = panelOn(n, 1.0f, 0.5f);
    panel.setEasing(Easing::OutCubic);
    panel.toggle();
    run(0.5f);
    // Progress is 0.5 here but the OutCubic value is 1 - 0.5^3 = 0.875. The two differ, so a
    // reversal that mixed them up would show as a jump.
    const float midway = panel.value();
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 1.0f);

    panel.toggle();
    EXPECT_FALSE(panel.isOpen());
    EXPECT_FLOAT_EQ(panel.value(), midway) << "no jump on reversal";
    // The first of the 15 frames that the way back takes; the run below adds the other 14.
    engine.frame(kFrame);
    EXPECT_LT(panel.value(), midway);
    // Half the way back at the close rate of 2 per second.
    run(0.25f - kFrame);
    EXPECT_FLOAT_EQ(panel.progress(), 0.0f);
}

TEST_F(TweenPanelTest, ZeroDurationSettlesAtOnceAndDeactivationSettlesAtTheEnd)
{
    SceneNode& instant = node("Instant");
    TweenPanel& a = panelOn(instant, 0.0f, 0.0f);
    a.toggle();
    EXPECT_FLOAT_EQ(a.progress(), 1.0f);
    a.toggle();
    EXPECT_FLOAT_EQ(a.progress(), 0.0f);

    SceneNode& slow = node("Slow");
    TweenPanel& b = panelOn(slow, 2.0f, 2.0f);
    b.toggle();
    run(0.5f);
    // After 0.5 s of 2 s the panel is a quarter open. Deactivation must take it to the end it was
    // heading for, not freeze it there.
    slow.setActive(false);
    EXPECT_FLOAT_EQ(b.progress(), 1.0f);
    EXPECT_TRUE(b.isOpen());
}

TEST_F(TweenPanelTest, APanelSettledForManyFramesStillAnimatesWhenToggledOrClosed)
{
    // A settled panel sits out the frames until it is toggled: each way of setting it moving
    // again must bring it back, also after its node went off and on in between.
    SceneNode& n = node("Panel");
    TweenPanel& panel = panelOn(n, 0.5f, 0.5f);
    run(1.0f);
    ASSERT_FALSE(panel.isAnimating());

    panel.toggle();
    run(0.25f);
    EXPECT_NEAR(panel.progress(), 0.5f, 1e-3f) << "opened after resting closed";
    run(1.0f);
    EXPECT_FLOAT_EQ(panel.progress(), 1.0f);

    panel.close();
    run(0.25f);
    EXPECT_NEAR(panel.progress(), 0.5f, 1e-3f) << "closed after resting open";
    run(1.0f);
    EXPECT_FLOAT_EQ(panel.progress(), 0.0f);

    n.setActive(false);
    n.setActive(true);
    run(1.0f);
    panel.toggle();
    run(0.25f);
    EXPECT_NEAR(panel.progress(), 0.5f, 1e-3f) << "opened after its node was off and on";
}

TEST_F(TweenPanelTest, EffectsShowEachKindClosedAndOpen)
{
    const Rect canvas{0.0f, 0.0f, 1920.0f, 1080.0f};
    const Rect panelRect{660.0f, 340.0f, 600.0f, 400.0f};
    struct Case {
        TweenKind kind;
        Rect closed; ///< where the panel shows when closed
        float closedOpacity;
    };
    // The y axis points up: from the top, a closed panel rests at y = 1080, the canvas height;
    // from the bottom, at y = -400, minus its own height. Scale shrinks to the centre: 660 + 300 =
    // 960 and 340 + 200 = 540.
    const Case cases[] = {
        {TweenKind::Scale, {960.0f, 540.0f, 0.0f, 0.0f}, 1.0f},
        {TweenKind::SlideFromLeft, {-600.0f, 340.0f, 600.0f, 400.0f}, 1.0f},
        {TweenKind::SlideFromRight, {1920.0f, 340.0f, 600.0f, 400.0f}, 1.0f},
        {TweenKind::SlideFromTop, {660.0f, 1080.0f, 600.0f, 400.0f}, 1.0f},
        {TweenKind::SlideFromBottom, {660.0f, -400.0f, 600.0f, 400.0f}, 1.0f},
        {TweenKind::Fade, panelRect, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SceneNode& n = node("Panel");
        TweenPanel& panel = panelOn(n, 0.0f, 0.0f);
        panel.setKind(c.kind);
        EXPECT_EQ(panel.effect(panelRect, canvas, {0.5f, 0.5f}).apply(panelRect), c.closed);
        EXPECT_FLOAT_EQ(panel.opacity(), c.closedOpacity);
        panel.toggle();
        EXPECT_EQ(panel.effect(panelRect, canvas, {0.5f, 0.5f}).apply(panelRect), panelRect);
        EXPECT_FLOAT_EQ(panel.opacity(), 1.0f);
        EXPECT_FALSE(panel.hidden());
    }
}

} // namespace
} // namespace wf::test
