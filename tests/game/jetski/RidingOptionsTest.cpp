/*
 * Checks how auto-throttle and tilt steering change a rider's sticks, first as a plain function of
 * sticks, tilt and options, then in a loaded level. The options are read from the store and the
 * tilt from the input, which holds no tilt until one is set. The level tests load the scene, set
 * the input, run a few frames and read what the jet ski rides with.
 */
#include "game/jetski/RidingOptions.h"

#include "platform/input/Input.h"
#include "platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace wf {
namespace {

TEST(RidingOptionsTest, ThrottleAndSteeringUnderEachOption)
{
    struct Case {
        const char* name;
        RidingOptions options;
        RiderSticks sticks;
        std::optional<float> tilt;
        RiderSticks expected;
    };
    // Auto-throttle lifts a released or part-pushed throttle to 1 but leaves a negative one alone,
    // so -0.5 still brakes. Tilt replaces a steering stick near the centre: 0.05 gives way to
    // -0.4, while 0.5 keeps its own value. An empty tilt leaves the stick's value.
    const Case cases[] = {
        {"both off: sticks as they are", {}, {0.3f, -0.6f}, 0.9f, {0.3f, -0.6f}},
        {"both off, released", {}, {0.0f, 0.0f}, 0.9f, {0.0f, 0.0f}},
        {"auto-throttle, released", {true, false}, {0.0f, 0.0f}, {}, {1.0f, 0.0f}},
        {"auto-throttle, half throttle", {true, false}, {0.4f, 0.2f}, {}, {1.0f, 0.2f}},
        {"auto-throttle, braking", {true, false}, {-0.5f, 0.0f}, {}, {-0.5f, 0.0f}},
        {"tilt steers a released stick", {false, true}, {0.7f, 0.0f}, -0.4f, {0.7f, -0.4f}},
        {"tilt under a resting thumb", {false, true}, {0.7f, 0.05f}, -0.4f, {0.7f, -0.4f}},
        {"a pushed stick beats the tilt", {false, true}, {0.7f, 0.5f}, -0.4f, {0.7f, 0.5f}},
        {"tilt without a sensor", {false, true}, {0.7f, 0.0f}, {}, {0.7f, 0.0f}},
        {"both on", {true, true}, {0.0f, 0.0f}, 1.0f, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RiderSticks out = applyRidingOptions(c.sticks, c.tilt, c.options);
        EXPECT_FLOAT_EQ(out.vertical, c.expected.vertical);
        EXPECT_FLOAT_EQ(out.horizontal, c.expected.horizontal);
    }
}

TEST(RidingOptionsTest, OnlyAStoredOneSwitchesAnOptionOn)
{
    MemoryStore store;
    EXPECT_FALSE(RidingOptions::read(store).autoThrottle);
    EXPECT_FALSE(RidingOptions::read(store).tiltSteering);
    store.setInt("AutoThrottle", 1);
    // Non-zero but not 1, so a plain truth test of the stored number would switch it on.
    store.setInt("TiltSteering", 7);
    EXPECT_TRUE(RidingOptions::read(store).autoThrottle);
    EXPECT_FALSE(RidingOptions::read(store).tiltSteering);
}

TEST(RidingOptionsTest, TiltInputIsClampedAndCanGoAway)
{
    Input input;
    EXPECT_FALSE(input.tilt());
    input.setTilt(2.5f);
    EXPECT_EQ(input.tilt(), 1.0f);
    input.setTilt(-0.25f);
    EXPECT_EQ(input.tilt(), -0.25f);
    // NaN fails every ordered comparison, so a clamp by comparisons alone could let it through to
    // the steering. It reads as 0 and the tilt still counts as present, unlike after clearTilt.
    input.setTilt(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(input.tilt(), 0.0f);
    input.clearTilt();
    EXPECT_FALSE(input.tilt());
}

} // namespace
} // namespace wf

#include "game/jetski/JetSkiController.h"
#include "game/level/GameplaySceneFixture.h"

namespace wf::test {
namespace {

// The player's jet ski in a level: the options apply to what it rides with, and stop with
// its engine at the level's end.
TEST(RidingOptionsRide, TheStoredOptionsDriveThePlayersJetSkiUntilItsEngineStops)
{
    GameplayScene scene;
    scene.store("AutoThrottle", 1);
    scene.store("TiltSteering", 1);
    scene.load();
    Input& input = scene.engine.input();
    input.setTilt(0.6f);
    scene.runFor(0.1f);
    EXPECT_FLOAT_EQ(scene.player().moveVertical, 1.0f);
    EXPECT_FLOAT_EQ(scene.player().moveHorizontal, 0.6f);

    // The tilt is still 0.6 here, so -0.8 shows the stick winning and -1 shows the brake beating
    // auto-throttle.
    input.setAxis(Input::Axis::Vertical, -1.0f);
    input.setAxis(Input::Axis::Horizontal, -0.8f);
    scene.runFor(0.1f);
    EXPECT_FLOAT_EQ(scene.player().moveVertical, -1.0f);
    EXPECT_FLOAT_EQ(scene.player().moveHorizontal, -0.8f);

    // A centred throttle gives 1 under auto-throttle, as above, so a 0 below has to come from the
    // stopped engine.
    input.setAxis(Input::Axis::Vertical, 0.0f);
    scene.player().JetSkiStopEngine();
    scene.runFor(0.1f);
    EXPECT_FLOAT_EQ(scene.player().moveVertical, 0.0f) << "no throttle after the level's end";
}

TEST(RidingOptionsRide, WithTheOptionsOffTheJetSkiRidesTheSticksAlone)
{
    GameplayScene scene;
    scene.load();
    scene.engine.input().setTilt(0.6f);
    scene.runFor(0.1f);
    EXPECT_FLOAT_EQ(scene.player().moveVertical, 0.0f);
    EXPECT_FLOAT_EQ(scene.player().moveHorizontal, 0.0f);
}

} // namespace
} // namespace wf::test
