// The chase camera during a flip, in the shipped gameplay scene: the turn is watched from along
// its axis, so the hull's underside never faces the camera, and the chase comes back after.
// Measured from poses: how squarely the hull's deck or underside faces the camera each frame.

#include "game/camera/StuntCamera.h"
#include "game/jetski/JetSkiController.h"
#include "game/jetski/RideRig.h"
#include "game/level/GameController.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf::test {
namespace {

/// The hull's up direction against the direction from the hull to the camera: 1 when the
/// camera looks straight down on the deck, -1 straight up at the underside, 0 edge-on.
float deckFacing(const SceneNode& hull, const SceneNode& camera)
{
    const Vec3 toCamera = camera.position() - hull.position();
    return glm::dot(upOf(hull.rotation()), glm::normalize(toCamera));
}

/// The least deck facing over the frames of one flip.
struct FlipWatch {
    float least = 1.0f;
    int frames = 0;
};

FlipWatch watchFlip(RideRig& rig)
{
    const SceneNode& hull = *rig.ski().MeshBody;
    const SceneNode& camera = *rig.engine.findPath("Cameras/PlayerCamera");
    FlipWatch w;
    while (rig.ski().inStunt && w.frames < 2000) {
        rig.frame();
        w.least = std::min(w.least, deckFacing(hull, camera));
        ++w.frames;
    }
    return w;
}

Vec3 cameraFromJetSki(const RideRig& rig) { return rig.engine.findPath("Cameras/PlayerCamera")->position() - rig.position(); }

/// Angle (degrees) between the camera's level direction from the jet ski and straight behind it.
float degreesOffBehind(const RideRig& rig)
{
    const Vec3 back = cameraFromJetSki(rig);
    const Vec3 behind = -forwardOf(rig.root().rotation());
    return angleBetween(Vec3(back.x, 0.0f, back.z), Vec3(behind.x, 0.0f, behind.z));
}

/// Degrees the camera stands above the jet ski's horizon.
float degreesAbove(const RideRig& rig)
{
    const Vec3 d = glm::normalize(cameraFromJetSki(rig));
    return std::asin(d.y) * kRadToDeg;
}

/// The autopilot rides level 2 to its ramp and through the stunt gate beyond, which front
/// flips the jet ski in the slow-motion cinematic.
void rideToTheRampFlip(RideRig& rig)
{
    ASSERT_TRUE(rig.loaded());
    rig.engine.find("GameManager")->getComponent<GameController>()->GameStart();
    for (int i = 0; i < 60 * 30 && !rig.ski().inStunt; ++i) rig.frame();
    ASSERT_TRUE(rig.ski().inStunt) << "no flip within 30 s";
}

TEST(StuntCamera, NoFlipShowsTheCameraTheHullsUnderside)
{
    // From straight behind and a little above (the chase camera's place), a front flip turns
    // the underside square onto the camera (facing near -0.9). Watched from along each axis,
    // the underside never comes more than the camera's 20-degree lift past edge-on.
    struct Case {
        const char* name;
        void (JetSkiController::*start)(int);
        int val;
        float degreesFromBehind; ///< where the camera watches from: round from behind,
        float degreesUp;         ///< and up from the horizon
    } cases[] = {
        {"front flip", &JetSkiController::XFlipStunt, 1, 90.0f, 20.0f},
        {"back flip", &JetSkiController::XFlipStunt, -1, 90.0f, 20.0f},
        {"roll", &JetSkiController::ZFlipStunt, 1, 0.0f, 20.0f},
        {"spin", &JetSkiController::YFlipStunt, 1, 0.0f, 55.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideRig rig(1);
        ASSERT_TRUE(rig.loaded());
        // High in the air at riding speed, the chase camera settled behind.
        rig.place({0.0f, 40.0f, 0.0f}, 25.0f);
        rig.body().setVelocity(forwardOf(rig.root().rotation()) * 16.0f);
        rig.frame();
        ASSERT_TRUE(rig.ski().inAir);
        rig.engine.findPath("Cameras/PlayerCamera")->getComponent<AutoFollowCamera>()->snapToTarget();
        rig.frame();

        (rig.ski().*c.start)(c.val);
        ASSERT_TRUE(rig.ski().inStunt);
        const FlipWatch w = watchFlip(rig);
        EXPECT_GT(w.frames, 60) << "the flip ran its 1.25 s";
        EXPECT_GT(w.least, -0.5f) << "the underside faced the camera";
        // By the end of the turn the camera watches from along the axis.
        EXPECT_NEAR(degreesOffBehind(rig), c.degreesFromBehind, 15.0f);
        EXPECT_NEAR(degreesAbove(rig), c.degreesUp, 10.0f);

        rig.runFor(1.5f);
        EXPECT_LT(degreesOffBehind(rig), 15.0f) << "the chase is back behind the jet ski";
    }
}

TEST(StuntCamera, TheRampFlipOfLevelTwoIsWatchedSideOn)
{
    // The chase camera is the view drawn in the ramp flip's slow-motion cinematic.
    RideRig rig(2, 2, true);
    ASSERT_NO_FATAL_FAILURE(rideToTheRampFlip(rig));
    const FlipWatch w = watchFlip(rig);
    EXPECT_GT(w.frames, 4 * 60) << "a flip in the slow motion lasts 5 s";
    EXPECT_GT(w.least, -0.5f);
    EXPECT_GT(degreesOffBehind(rig), 60.0f) << "the camera is still behind the jet ski";
}

TEST(StuntCamera, MidFlipItFollowsWhatItsChaseCameraFollowsNow)
{
    // The swing goes by the chase camera and its target as they are this frame: turned to a
    // node with no rider it eases out, turned back it swings in again, and without the chase
    // camera it lets go at once.
    RideRig rig(2, 2, true);
    ASSERT_NO_FATAL_FAILURE(rideToTheRampFlip(rig));
    SceneNode& camera = *rig.engine.findPath("Cameras/PlayerCamera");
    const StuntCamera& swing = *camera.getComponent<StuntCamera>();
    AutoFollowCamera& chase = *camera.getComponent<AutoFollowCamera>();
    SceneNode* const jetSki = chase.target();
    ASSERT_NE(jetSki, nullptr);
    auto runFrames = [&](int n) {
        for (int i = 0; i < n; ++i) rig.frame();
    };
    runFrames(30);
    const float swungIn = swing.blend();
    ASSERT_GT(swungIn, 0.5f);

    // Slow motion eases it out over seconds: each frame less than the one before.
    chase.setTarget(rig.engine.find("GameManager"));
    float before = swungIn;
    for (int i = 0; i < 30; ++i) {
        rig.frame();
        ASSERT_LT(swing.blend(), before) << "frame " << i << " on a target with no rider";
        before = swing.blend();
    }
    ASSERT_TRUE(rig.ski().inStunt) << "the flip is still on";

    chase.setTarget(jetSki);
    runFrames(30);
    EXPECT_GT(swing.blend(), before) << "swung in again on the flipping jet ski";

    rig.engine.destroyImmediate(chase);
    rig.frame();
    EXPECT_EQ(swing.blend(), 0.0f) << "no chase camera, no swing";
}

} // namespace
} // namespace wf::test
