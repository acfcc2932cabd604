// The window build's controls without a window: how keys, gamepad and on-screen controls
// become axes and key presses, the frame clock, and how the pointer reaches buttons.

#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"
#include "platform/input/OnScreenControl.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/UIHitTest.h"
#include "platform/ui/UIRect.h"
#include "platform/window/ControlMixer.h"
#include "platform/window/FramePacer.h"
#include "platform/window/PointerRouter.h"
#include "platform/window/WindowLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wf {
namespace {

using Axis = Input::Axis;

// The physical and on-screen values compete for the virtual axis, and the larger magnitude wins.
// The raw axis follows the physical controls alone.
TEST(ControlMixer, StrongestControlDrivesEachAxis)
{
    struct Case {
        const char* name;
        PhysicalControls controls;
        OnScreenAxes onScreen;
        float horizontal;
        float vertical;
        float rawHorizontal;
        float rawVertical;
    };
    auto keys = [](bool l, bool r, bool u, bool d) {
        PhysicalControls c;
        c.left = l;
        c.right = r;
        c.up = u;
        c.down = d;
        return c;
    };
    auto stick = [](float x, float y) {
        PhysicalControls c;
        c.stick = {x, y};
        return c;
    };
    // Right key and stick to the left at once, for the case where the key's 1 has to beat the
    // stick.
    PhysicalControls rightKeyLeftStick = keys(false, true, false, false);
    rightKeyLeftStick.stick = {-0.6f, 0.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Stick travel is rescaled from the edge of the dead zone at 0.2: (0.6 - 0.2) / (1 - 0.2) =
    // 0.5. That is also why a stick at 0.6 shows as 0.5 on the raw axis. A NaN in one direction
    // drops the whole reading, so the good 1.0 beside it counts for nothing.
    const Case cases[] = {
        {"idle", {}, {}, 0, 0, 0, 0},
        {"left key", keys(true, false, false, false), {}, -1, 0, -1, 0},
        {"both sideways keys cancel", keys(true, true, false, false), {}, 0, 0, 0, 0},
        {"up key throttles", keys(false, false, true, false), {}, 0, 1, 0, 1},
        {"down key brakes", keys(false, false, false, true), {}, 0, -1, 0, -1},
        {"stick inside the dead zone", stick(0.15f, -0.1f), {}, 0, 0, 0, 0},
        {"stick fully right", stick(1.0f, 0.0f), {}, 1, 0, 1, 0},
        // Halfway between the dead zone's edge and full travel.
        {"stick part way up", stick(0.0f, 0.6f), {}, 0, 0.5f, 0, 0.5f},
        {"key beats a weaker stick", rightKeyLeftStick, {}, 1, 0, 1, 0},
        {"stick that reads garbage", stick(nan, 1.0f), {}, 0, 0, 0, 0},
        {"on-screen stick feeds the virtual axis only", {}, {0.3f, std::nullopt}, 0.3f, 0, 0, 0},
        {"key beats a weaker on-screen stick", keys(false, false, true, false), {std::nullopt, -0.8f}, 0, 1, 0, 1},
        {"stronger on-screen stick wins the virtual axis", stick(0.6f, 0.0f), {-0.9f, std::nullopt}, -0.9f, 0, 0.5f, 0},
        {"on-screen value out of range is clamped", {}, {std::nullopt, 4.0f}, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        // The mixer remembers the frame before, so a row gets a new one and cannot be affected by
        // the row above it.
        ControlMixer mixer;
        mixer.apply(c.controls, c.onScreen, input);
        EXPECT_NEAR(input.axis(Axis::Horizontal), c.horizontal, 1e-5f);
        EXPECT_NEAR(input.axis(Axis::Vertical), c.vertical, 1e-5f);
        EXPECT_NEAR(input.rawAxis(Axis::Horizontal), c.rawHorizontal, 1e-5f);
        EXPECT_NEAR(input.rawAxis(Axis::Vertical), c.rawVertical, 1e-5f);
    }
}

TEST(ControlMixer, IdleControlsLeaveAHeldAxisAlone)
{
    // A script's `axis` line holds its value in the window too, until a control moves.
    Input input;
    ControlMixer mixer;
    // An idle frame first, so that the next one is idle after idle and has no change to write.
    mixer.apply({}, {}, input);
    input.setAxis(Axis::Horizontal, 0.7f);
    mixer.apply({}, {}, input);
    EXPECT_FLOAT_EQ(input.axis(Axis::Horizontal), 0.7f);

    PhysicalControls right;
    right.right = true;
    mixer.apply(right, {}, input);
    EXPECT_FLOAT_EQ(input.axis(Axis::Horizontal), 1.0f);
    // The step from held to idle writes one 0. The 0.7 set earlier does not come back, since the
    // key has replaced it.
    mixer.apply({}, {}, input);
    EXPECT_FLOAT_EQ(input.axis(Axis::Horizontal), 0.0f) << "letting go of the key centres the axis";
}

TEST(ControlMixer, ADeviceTiltedLikeAWheelSteersWhicheverWayItIsHeld)
{
    struct Case {
        const char* name;
        double beta, gamma;
        int screenAngle;
        float steering;
    };
    // The screen angle chooses which reading steers and its sign: beta at 90 and 270, gamma at 0
    // and 180, with -90 the same as 270. Fifteen degrees is half lock, and 75 is held at 1. The
    // missing reading needs a check of its own, because a clamp lets NaN through.
    const Case cases[] = {
        {"sideways, top edge to the right", 15.0, 40.0, 90, 0.5f},
        {"sideways the other way round", 15.0, 40.0, 270, -0.5f},
        {"sideways as -90", 15.0, 40.0, -90, -0.5f},
        {"upright, rolled right", 60.0, 15.0, 0, 0.5f},
        {"upside down", 60.0, 15.0, 180, -0.5f},
        {"past full lock", 75.0, 0.0, 90, 1.0f},
        {"past full lock the other way", -75.0, 0.0, 90, -1.0f},
        {"no reading", std::nan(""), 10.0, 90, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ControlMixer::steeringFromTilt(c.beta, c.gamma, c.screenAngle), c.steering, 1e-5f);
    }

    // A reported tilt reaches the input; a device without one leaves it unset.
    Input input;
    ControlMixer mixer;
    mixer.apply({}, {}, input);
    // Unset differs from 0 here: 0 would mean a device held level, and no value means there is
    // nothing to steer by.
    EXPECT_FALSE(input.tilt().has_value());
    PhysicalControls tilted;
    tilted.tilt = -0.25f;
    mixer.apply(tilted, {}, input);
    ASSERT_TRUE(input.tilt().has_value());
    EXPECT_FLOAT_EQ(*input.tilt(), -0.25f);
}

TEST(ControlMixer, GamepadButtonsPressKeysOnTheFrameTheyGoDown)
{
    struct Case {
        const char* name;
        // A pointer to member lets one loop body press a different button in each row.
        bool PhysicalControls::*button;
        Key key;
    };
    const Case cases[] = {
        {"back", &PhysicalControls::padBack, Key::Escape},   {"confirm", &PhysicalControls::padConfirm, Key::Enter},
        {"d-pad left", &PhysicalControls::padLeft, Key::Left}, {"d-pad right", &PhysicalControls::padRight, Key::Right},
        {"d-pad up", &PhysicalControls::padUp, Key::Up},       {"d-pad down", &PhysicalControls::padDown, Key::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        ControlMixer mixer;
        PhysicalControls held;
        // The dot binds tighter than the .* operator, so this reads as held.*(c.button).
        held.*c.button = true;
        auto frame = [&](const PhysicalControls& controls) {
            // A press lasts one frame, so the previous one has to be cleared before the mixer adds
            // new ones. The mixer itself lives across the calls, since it finds a press by
            // comparing with the frame before.
            input.beginFrame();
            mixer.apply(controls, {}, input);
            return input.keyDown(c.key);
        };
        EXPECT_TRUE(frame(held)) << "goes down";
        EXPECT_FALSE(frame(held)) << "held: no repeat";
        EXPECT_FALSE(frame({})) << "released";
        EXPECT_TRUE(frame(held)) << "pressed again";
    }
}

TEST(FramePacer, MeasuresFramesClampsHitchesAndForgetsPauses)
{
    FramePacer pacer;
    EXPECT_FLOAT_EQ(pacer.frameStarts(10.0), 0.0f) << "the first frame has nothing to measure from";
    EXPECT_NEAR(pacer.frameStarts(10.016), 0.016f, 1e-6f);
    // The real gap is 10.5 - 10.016 = 0.484 s. The reading still becomes the new start, so the
    // lost time is not made up later.
    EXPECT_NEAR(pacer.frameStarts(10.5), 0.1f, 1e-6f) << "a hitch costs at most 0.1 s";
    EXPECT_FLOAT_EQ(pacer.frameStarts(10.4), 0.0f) << "a clock that runs backward gives no time";
    // Moves the start without handing out any time; otherwise the next frame would be measured
    // from 10.4 and come out as the full 0.1 s.
    pacer.restart(100.0); // stood still from 10.4 to 100
    EXPECT_NEAR(pacer.frameStarts(100.02), 0.02f, 1e-6f);
    // The infinite reading gives 0 and is not kept: the next frame is measured from 100.02, hence
    // 0.02.
    EXPECT_FLOAT_EQ(pacer.frameStarts(std::numeric_limits<double>::infinity()), 0.0f);
    EXPECT_NEAR(pacer.frameStarts(100.04), 0.02f, 1e-6f) << "a broken reading does not break the clock";
}

TEST(FramePacer, WaitsForTheTargetFrameRate)
{
    FramePacer pacer;
    pacer.restart(0.0);
    (void)pacer.frameStarts(1.0);
    // The wait runs from the start of the frame and not from now: 1.0 + 0.016667 - 1.005 leaves
    // 0.011667 s, so time already spent in the frame is taken off.
    EXPECT_NEAR(pacer.waitBeforeNext(1.005, 60), 1.0 / 60 - 0.005, 1e-9);
    EXPECT_DOUBLE_EQ(pacer.waitBeforeNext(1.05, 60), 0.0) << "late: start at once";
    // Zero is handled before the rate is used as a divisor.
    EXPECT_DOUBLE_EQ(pacer.waitBeforeNext(1.001, 0), 0.0) << "no target: no wait";
    EXPECT_NEAR(pacer.waitBeforeNext(1.0, 30), 1.0 / 30, 1e-9);
}

/// An on-screen stick that takes presses on the left half of a 1920-pixel-wide window.
class FakeStick : public Component, public OnScreenControl {
public:
    // The return value tells the router whether the stick takes the pointer; on false the press
    // goes on to the buttons.
    bool pointerPressed(glm::vec2 p) override
    {
        if (p.x >= 960.0f) return false;
        held = true;
        value = 0.0f;
        return true;
    }
    // Position 480 is the stick's middle: 0 gives -1, 720 gives 0.5, and 960 or beyond is held at
    // 1. There is no check for the left half, because a held stick keeps the pointer wherever it
    // goes.
    void pointerMoved(glm::vec2 p) override { value = std::clamp((p.x - 480.0f) / 480.0f, -1.0f, 1.0f); }
    void pointerReleased() override
    {
        held = false;
        value = 0.0f;
        ++releases;
    }
    std::optional<float> axisValue(Input::Axis a) const override
    {
        // Having no value for the vertical axis means having no say in it, which is not the same
        // as holding it at 0.
        return a == Input::Axis::Horizontal ? std::optional<float>(value) : std::nullopt;
    }

    bool held = false;
    float value = 0.0f;
    // A count and not a flag, so that a release sent twice would show.
    int releases = 0;
};

/// A 1920 x 1080 canvas with a 200 x 100 "Play" button in its middle.
class PointerTest : public ::testing::Test {
protected:
    PointerTest()
    {
        registerPresentationComponents(engine.registry());
        engine.log().setSink({});
        SceneNode& ui = engine.activeScene().createNode("UI");
        canvas = &ui.addComponent<Canvas>();
        SceneNode& b = engine.activeScene().createNode("Play", &ui);
        b.addComponent<UIRect>().setSizeDelta({200, 100});
        b.addComponent<ImageWidget>();
        play = &b.addComponent<ButtonWidget>();
        // Comes last, once the canvas exists. In a window of the reference size the button covers
        // x 860 to 1060 and y 490 to 590.
        fitCanvasesToWindow(engine, {1920, 1080});
    }

    // A press, a move and a release, as a real pointer sends them. With both points the same it is
    // a plain click.
    void click(Vec2 down, Vec2 up)
    {
        router.pressed(down);
        router.moved(up);
        router.released(up);
    }

    Engine engine;
    // Built from the engine, so it has to be declared after it.
    PointerRouter router{engine};
    Canvas* canvas = nullptr;
    ButtonWidget* play = nullptr;
    const Vec2 centre{960, 540};
    const Vec2 corner{20, 20};
};

TEST_F(PointerTest, ButtonPressesOnReleaseOverTheSameButton)
{
    router.pressed(centre);
    EXPECT_EQ(play->visualState(), ButtonState::Pressed) << "shows pressed while held";
    EXPECT_EQ(play->pressCount(), 0) << "nothing runs on the way down";
    router.moved(corner);
    EXPECT_EQ(play->visualState(), ButtonState::Normal) << "moving off lets it up";
    // 50 to the right is x = 1010, still inside the button's edge at 1060, so the release does not
    // have to be where the press was.
    router.moved(centre + Vec2(50, 0));
    EXPECT_EQ(play->visualState(), ButtonState::Pressed) << "moving back on holds it again";
    router.released(centre + Vec2(50, 0));
    EXPECT_EQ(play->pressCount(), 1);

    struct Case {
        const char* name;
        Vec2 down;
        Vec2 up;
    };
    // Press and release must both be on the button. Whichever of them misses, the count stays at
    // the 1 reached above.
    const Case misses[] = {
        {"released off the button", centre, corner},
        {"pressed off the button", corner, centre},
        {"nowhere near", corner, corner},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.name);
        click(c.down, c.up);
        EXPECT_EQ(play->pressCount(), 1);
    }
    router.released(centre); // a release without a press
    EXPECT_EQ(play->pressCount(), 1);
}

TEST_F(PointerTest, CancelAndVanishingButtonsPressNothing)
{
    router.pressed(centre);
    // Cancelling forgets the held button, so the release that still arrives finds nothing to
    // press.
    router.cancel();
    EXPECT_EQ(play->visualState(), ButtonState::Normal);
    router.released(centre);
    EXPECT_EQ(play->pressCount(), 0) << "focus lost between press and release";

    router.pressed(centre);
    // Destroyed while the router holds it, which happens when a scene changes under a pressed
    // pointer. From here on play dangles, so the last check goes by path.
    engine.destroyImmediate(play->node());
    router.released(centre); // must not touch the destroyed button
    EXPECT_EQ(engine.findPath("UI/Play"), nullptr);
}

TEST_F(PointerTest, HitsFollowTheWindowSize)
{
    // Half the reference size: the same button now sits at half the pixel coordinates.
    fitCanvasesToWindow(engine, {960, 540});
    EXPECT_EQ(canvas->windowSize(), Vec2(960, 540));
    // The button now covers x 430 to 530 and y 245 to 295, so the point 960, 540 is far outside it
    // and 480, 270 is its middle.
    click(centre, centre);
    EXPECT_EQ(play->pressCount(), 0) << "the old centre is now the lower-right corner";
    click(centre / 2.0f, centre / 2.0f);
    EXPECT_EQ(play->pressCount(), 1);
}

TEST_F(PointerTest, OnScreenControlsTakeThePointerFirst)
{
    SceneNode& sticks = engine.activeScene().createNode("Sticks");
    FakeStick& stick = sticks.addComponent<FakeStick>();
    // Move the button under the stick's half.
    play->node().getComponent<UIRect>()->setAnchoredPosition({-700, 0});
    // The canvas middle at 960 less 700 is 260. The assertion after it proves that the button
    // would take this press if the stick were not there.
    const Vec2 onButton{260, 540};
    ASSERT_EQ(buttonAtWindowPoint(engine, onButton), play);

    router.pressed(onButton);
    EXPECT_TRUE(stick.held);
    EXPECT_EQ(play->visualState(), ButtonState::Normal) << "the button under the stick stays up";
    router.moved({720, 100}); // far off the stick: it keeps the pointer
    // (720 - 480) / 480 = 0.5; the height plays no part.
    EXPECT_FLOAT_EQ(stick.value, 0.5f);
    // Index 0 is the horizontal axis and 1 the vertical one, which this stick leaves empty.
    EXPECT_EQ(router.onScreenAxes()[0], std::optional<float>(0.5f));
    EXPECT_EQ(router.onScreenAxes()[1], std::nullopt);
    router.released({720, 100});
    EXPECT_EQ(stick.releases, 1);
    EXPECT_EQ(play->pressCount(), 0);

    // Presses it does not want go on to the buttons; a switched-off stick is passed over.
    play->node().getComponent<UIRect>()->setAnchoredPosition({700, 0});
    // 960 + 700 = 1660 lies in the right half, where the stick turns the press down.
    click({1660, 540}, {1660, 540});
    EXPECT_EQ(play->pressCount(), 1);
    // A disabled stick drops out of the list altogether, so it neither takes presses nor feeds an
    // axis.
    stick.setEnabled(false);
    EXPECT_TRUE(router.onScreenControls().empty());
    EXPECT_EQ(router.onScreenAxes()[0], std::nullopt);
}

TEST_F(PointerTest, FingersAreRoutedEachOnItsOwn)
{
    FakeStick& stick = engine.activeScene().createNode("Stick").addComponent<FakeStick>();
    play->node().getComponent<UIRect>()->setAnchoredPosition({700, 0});
    const Vec2 onButton{1660, 540};
    // Ids tell the fingers apart. The tests with one pointer leave the id out, and cancel without
    // an id lets go of all of them.
    constexpr int kSteer = 1, kButton = 2, kThird = 3;

    // Two fingers down at once, one on the stick and one on the button, so the moves and releases
    // below must be matched by id and not by which came last.
    router.pressed({480, 100}, kSteer);
    router.pressed(onButton, kButton);
    EXPECT_TRUE(stick.held);
    EXPECT_EQ(play->visualState(), ButtonState::Pressed);
    router.moved({720, 100}, kSteer);
    router.moved(onButton + Vec2(10, 0), kButton);
    EXPECT_FLOAT_EQ(stick.value, 0.5f) << "each finger's moves go to what it holds";
    router.released(onButton, kButton);
    EXPECT_EQ(play->pressCount(), 1);
    EXPECT_TRUE(stick.held) << "lifting one finger leaves the other's stick held";

    // A finger landing on a stick another finger holds does not take it over.
    router.pressed({300, 100}, kThird);
    // Taken as the stick's own finger, this move would set it to -1 and the release after it would
    // let go. The value stays 0.5 and the release count 0.
    router.moved({0, 100}, kThird);
    router.released({0, 100}, kThird);
    EXPECT_FLOAT_EQ(stick.value, 0.5f);
    EXPECT_EQ(stick.releases, 0);

    // The system taking one touch lets go of it alone, pressing nothing.
    router.pressed(onButton, kButton);
    // The finger still lifts later in the normal way, and that release must not press the button.
    router.cancel(kButton);
    router.released(onButton, kButton);
    EXPECT_EQ(play->pressCount(), 1);
    EXPECT_TRUE(stick.held);

    router.released({720, 100}, kSteer);
    EXPECT_EQ(stick.releases, 1);
    EXPECT_FALSE(stick.held);

    // Both are held again, so that a single cancel has a stick and a button to let go of.
    router.pressed({480, 100}, kSteer);
    router.pressed(onButton, kButton);
    router.cancel();
    EXPECT_EQ(stick.releases, 2) << "focus loss lets go of every finger";
    router.released(onButton, kButton);
    EXPECT_EQ(play->pressCount(), 1) << "nor does the button press after it";
}

TEST_F(PointerTest, FocusLossReleasesAHeldStick)
{
    FakeStick& stick = engine.activeScene().createNode("Stick").addComponent<FakeStick>();
    router.pressed({100, 100});
    // x = 900 puts the stick at (900 - 480) / 480 = 0.875, so the 0 after the cancel comes from
    // letting go.
    router.moved({900, 100});
    ASSERT_GT(stick.value, 0.0f);
    router.cancel();
    EXPECT_EQ(stick.releases, 1);
    EXPECT_FLOAT_EQ(stick.value, 0.0f) << "a stick left held would steer on by itself";
}

} // namespace
} // namespace wf
