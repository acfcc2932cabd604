// The touch-screen sticks: what they hold their axis at, and letting go when hidden.

#include "ui/ingame/OnScreenJoystick.h"

#include "game/GameComponents.h"
#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIRect.h"

#include <gtest/gtest.h>

#include <vector>

namespace wf::test {
namespace {

/// A 1920 x 1080 canvas (headless windows are the reference size) with one stick whose
/// rectangle is 300 x 300 centred at canvas (400, 300), i.e. window (400, 780), in "Controls".
class Stick : public ::testing::Test {
protected:
    // Builds the canvas, its "Controls" parent and the stick by hand. The stick's node is switched
    // off before its components are added, so the joystick does not become active until
    // configure() has given it an axis, a radius and a knob.
    void SetUp() override
    {
        registerPresentationComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        Scene& s = engine.activeScene();
        SceneNode& canvasNode = s.createNode("Canvas");
        canvasNode.addComponent<Canvas>();
        controls = &s.createNode("Controls", &canvasNode);
        stickNode = &s.createNode("Stick", controls);
        stickNode->setActive(false);
        auto& rect = stickNode->addComponent<UIRect>();
        // Both anchors sit at the canvas's lower left corner, so the position below counts upwards
        // from there. The pointer calls use window pixels counted downwards: 1080 - 300 gives the
        // 780 used throughout the tests.
        rect.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.setAnchoredPosition({400.0f, 300.0f});
        rect.setSizeDelta({300.0f, 300.0f});
        knob = &s.createNode("Knob", stickNode).addComponent<UIRect>();
        stick = &stickNode->addComponent<OnScreenJoystick>();
    }

    // Sets the stick up for one axis, and may be called again within a test. The node is off while
    // the fields change, so activation sees the new values together. With a radius of 100, a drag
    // of 100 pixels is full deflection.
    void configure(const char* axis)
    {
        stickNode->setActive(false);
        stick->axis = axis;
        stick->radius = 100.0f;
        stick->knob = *knob;
        stickNode->setActive(true);
    }

    Engine engine;
    std::vector<std::string> log;
    // These pointers are borrowed: the nodes and components belong to the engine's active scene,
    // so a test must not replace that scene while it uses them.
    SceneNode* controls = nullptr;
    SceneNode* stickNode = nullptr;
    UIRect* knob = nullptr;
    OnScreenJoystick* stick = nullptr;
};

TEST_F(Stick, DeflectionAlongItsOwnAxisOnly)
{
    struct Case {
        const char* axis;
        glm::vec2 drag; ///< window pixels, y down
        float deflection;
        glm::vec2 knobAt;
    };
    // Offsets count from the stick's centre at (400, 780) and are divided by the radius. A drag to
    // (450, 700) is 50 right and 80 up: the horizontal stick reads 50 / 100 = 0.5 and ignores the
    // 80. A drag to (900, 1000) is 220 down, which the vertical stick clamps to -1 with its knob
    // held at -100.
    const Case cases[] = {
        {"Horizontal", {450.0f, 700.0f}, 0.5f, {50.0f, 0.0f}},
        {"Horizontal", {100.0f, 780.0f}, -1.0f, {-100.0f, 0.0f}},
        {"Vertical", {400.0f, 720.0f}, 0.6f, {0.0f, 60.0f}},
        {"Vertical", {900.0f, 1000.0f}, -1.0f, {0.0f, -100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " to " << c.drag.x << ", " << c.drag.y);
        configure(c.axis);
        const Input::Axis own = *Input::axisFromName(c.axis);
        const Input::Axis other = own == Input::Axis::Horizontal ? Input::Axis::Vertical : Input::Axis::Horizontal;

        ASSERT_TRUE(stick->pointerPressed({400.0f, 780.0f}));
        EXPECT_FLOAT_EQ(*stick->axisValue(own), 0.0f);
        stick->pointerMoved(c.drag);
        EXPECT_NEAR(*stick->axisValue(own), c.deflection, 1e-4f);
        // The other axis gives no value at all, which differs from the zero a centred stick
        // reports on its own axis.
        EXPECT_FALSE(stick->axisValue(other));
        EXPECT_NEAR(knob->anchoredPosition().x, c.knobAt.x, 1e-3f);
        EXPECT_NEAR(knob->anchoredPosition().y, c.knobAt.y, 1e-3f);

        stick->pointerReleased();
        EXPECT_FALSE(stick->held());
        // Letting go brings the axis back to zero while it still has a value, and the knob returns
        // to the centre.
        EXPECT_FLOAT_EQ(*stick->axisValue(own), 0.0f);
        EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 0.0f);
    }
}

TEST_F(Stick, TakesOnlyPressesOnItsShownArea)
{
    configure("Horizontal");
    EXPECT_FALSE(stick->pointerPressed({800.0f, 780.0f})) << "beside it";
    // The rectangle covers window x 250 to 550 and y 630 to 930. This point is 100 left and 80 up
    // from the centre, about 128 away and so beyond the radius, yet it is taken: the rectangle
    // decides, not the knob's circle.
    EXPECT_TRUE(stick->pointerPressed({300.0f, 700.0f}));
    stick->pointerReleased();

    // The panel goes on the stick's parent, so the stick has to look at its ancestors as well as
    // itself. The one-second frame after each toggle gives the panel time to move before the next
    // press.
    auto& panel = controls->addComponent<TweenPanel>();
    panel.toggle();
    engine.frame(1.0f);
    EXPECT_TRUE(stick->pointerPressed({400.0f, 780.0f})) << "inside an open panel";
    stick->pointerReleased();
    panel.toggle();
    engine.frame(1.0f);
    EXPECT_FALSE(stick->pointerPressed({400.0f, 780.0f})) << "under a closed panel";
}

TEST_F(Stick, HidingAHeldStickLetsGo)
{
    configure("Vertical");
    // The press alone deflects the stick, without a move: 780 - 680 = 100 pixels up, the whole
    // radius.
    ASSERT_TRUE(stick->pointerPressed({400.0f, 680.0f}));
    EXPECT_FLOAT_EQ(stick->deflection(), 1.0f);
    // Only the parent is switched off, so the release has to come through the hierarchy. No
    // pointerReleased() is sent, and without this the axis would stay at full deflection.
    controls->setActive(false); // the back key hides the driving controls
    EXPECT_FALSE(stick->held());
    EXPECT_FLOAT_EQ(*stick->axisValue(Input::Axis::Vertical), 0.0f);
    EXPECT_FALSE(stick->pointerPressed({400.0f, 780.0f}));
}

// A name that is no input axis leaves the stick without one: it refuses even a press at its
// centre, feeds no value, and leaves a line in the log.
TEST_F(Stick, AnUnknownAxisFeedsNothing)
{
    configure("Sideways");
    EXPECT_FALSE(stick->fedAxis());
    EXPECT_FALSE(stick->pointerPressed({400.0f, 780.0f}));
    EXPECT_FALSE(stick->axisValue(Input::Axis::Horizontal));
    EXPECT_FALSE(log.empty());
}

} // namespace
} // namespace wf::test
