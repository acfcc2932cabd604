// The side camera: the pivot's heading blend, the zoom from the jet ski's height, the aim and
// the four placements.

#include "game/camera/CameraRig.h"

#include "game/camera/LookAtTarget.h"
#include "game/jetski/FloatingObject.h"
#include "game/jetski/JetSkiController.h"
#include "platform/camera/Camera.h"
#include "platform/math/Math.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

/// A jet ski whose own scripts are switched off, so a test sets its airborne flag and height;
/// the side-camera rig CamPivot/SideCam at the origin.
class SideCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneNode& boat = rig.node("JetSki");
        // The order matters: the scripts are added while the node is inactive and disabled before
        // it is activated, so neither is ever enabled on an active node.
        boat.setActive(false);
        rider = &boat.addComponent<JetSkiController>();
        floating = &boat.addComponent<FloatingObject>();
        rider->setEnabled(false);
        floating->setEnabled(false);
        boat.setActive(true);
        jetSki = &boat;

        pivot = &rig.node("CamPivot");
        camera = &rig.node("SideCam", pivot);
        // Local to the pivot, and already at the x and z of the RightPosX goal for zoom 1, so
        // tests that keep that placement begin without a glide.
        camera->setLocalPosition({5.0f, 2.0f, -18.0f});
        side = &camera->addComponent<LookAtTarget>();
        side->CamPivot = *pivot;
        side->mTransCam = *camera;
        side->target = *jetSki;
    }

    /// The value an exponential approach reaches after `frames` frames at `rate` per second.
    static float approach(float from, float to, float rate, int frames)
    {
        float v = from;
        // Steps frame by frame as the script is expected to, rather than using a closed formula.
        // At a rate of 6 the share is 0.1 a frame, so 0 towards 10 gives 1, then 1.9. The cap at 1
        // keeps a large rate from overshooting.
        for (int i = 0; i < frames; ++i) v += (to - v) * std::min(rate * CameraRig::kFrame, 1.0f);
        return v;
    }

    CameraRig rig;
    // These pointers refer to objects inside the rig's scene, so they are usable only while the
    // rig lives.
    SceneNode* jetSki = nullptr;
    JetSkiController* rider = nullptr;
    FloatingObject* floating = nullptr;
    SceneNode* pivot = nullptr;
    SceneNode* camera = nullptr;
    LookAtTarget* side = nullptr;
};

// The heading is blended as a plain number, so 350 to 10 is a fall of 340 degrees and not a turn
// of 20 through north. Scripts that share this blend must keep that direction.
TEST_F(SideCamera, PivotTurnsFrom350To10TheLongWayThrough180)
{
    pivot->setEulerAngles({0.0f, 350.0f, 0.0f});
    jetSki->setEulerAngles({0.0f, 10.0f, 0.0f});

    float previous = 350.0f;
    bool passed180 = false;
    for (int second = 0; second < 15; ++second) {
        rig.runFor(1.0);
        const float yaw = pivot->eulerAngles().y;
        EXPECT_LT(yaw, previous) << "the heading only ever decreases, after " << second + 1 << " s";
        // The blend nears 10 from above. The short way round would pass 360 and come up from 0,
        // giving readings below 10 or above the previous one.
        EXPECT_GT(yaw, 10.0f);
        passed180 |= yaw < 180.0f;
        previous = yaw;
    }
    EXPECT_TRUE(passed180);
    // The last reading comes after 900 frames and is held against the same recurrence run on the
    // unwrapped numbers.
    EXPECT_NEAR(previous, approach(350.0f, 10.0f, LookAtTarget::kPivotRate, 15 * 60), 0.05f);
}

TEST_F(SideCamera, PivotKeepsPitchAndRollAndFollowsThePosition)
{
    pivot->setEulerAngles({10.0f, 40.0f, 5.0f});
    jetSki->setPosition({3.0f, 0.2f, 7.0f});
    jetSki->setEulerAngles({25.0f, 100.0f, 30.0f}); // a banked, nose-down jet ski
    rig.frames(1);

    // The position is taken over whole in a single frame; of the pivot's pose, only the heading is
    // smoothed.
    expectNear(pivot->position(), {3.0f, 0.2f, 7.0f});
    const Vec3 euler = pivot->eulerAngles();
    EXPECT_NEAR(euler.x, 10.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 5.0f, 1e-3f);
    // The gap is 60 degrees and the frame 1/60 s, so the turn in this one frame comes to
    // kPivotRate degrees.
    EXPECT_NEAR(euler.y, 40.0f + (100.0f - 40.0f) * LookAtTarget::kPivotRate * CameraRig::kFrame, 1e-3f);
}

TEST_F(SideCamera, InTheAirThePivotHoldsItsHeadingButFollowsThePosition)
{
    pivot->setEulerAngles({0.0f, 40.0f, 0.0f});
    jetSki->setEulerAngles({0.0f, 120.0f, 0.0f});
    rider->inAir = true;
    for (int i = 1; i <= 60; ++i) {
        // Moves one unit each frame, so a pivot that lagged by even a frame would end at 59
        // instead of 60.
        jetSki->setPosition({0.0f, 3.0f, static_cast<float>(i)});
        rig.frames(1);
    }
    EXPECT_NEAR(pivot->eulerAngles().y, 40.0f, 1e-3f);
    expectNear(pivot->position(), {0.0f, 3.0f, 60.0f});

    rider->inAir = false;
    rig.frames(1);
    EXPECT_GT(pivot->eulerAngles().y, 40.0f) << "back on the water the turn resumes";
}

TEST_F(SideCamera, ZoomFollowsTheWholeUnitHeightClampedToOneAndTwo)
{
    struct Case {
        std::int32_t height;
        float zoom;
    };
    // The zoom is the height clamped to the range 1 to 2: 0 and the negative heights rise to 1,
    // and 5 drops to 2.
    const Case cases[] = {{0, 1.0f}, {1, 1.0f}, {2, 2.0f}, {5, 2.0f}, {-1, 1.0f}, {-4, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // A clamped whole number cannot give 1.5, so a zoom left over from the previous case
        // cannot pass for a fresh result.
        side->ZoomFactor = 1.5f;
        floating->height = c.height;
        rig.frames(1);
        EXPECT_FLOAT_EQ(side->ZoomFactor, c.zoom);
    }
}

TEST_F(SideCamera, WithoutBuoyancyTheZoomIsLeftAlone)
{
    // Removes the component that the zoom takes its height from. The script has to cope with its
    // absence and keep the value it holds.
    rig.engine.destroyImmediate(*floating);
    side->ZoomFactor = 1.5f;
    rig.frames(10);
    EXPECT_FLOAT_EQ(side->ZoomFactor, 1.5f);
}

TEST_F(SideCamera, CameraTurnsTowardTheTargetAtItsSpeed)
{
    camera->setRotation(kQuatIdentity);
    jetSki->setPosition({30.0f, 0.0f, 0.0f});
    rig.frames(1);
    // The pivot carried the camera along before it aimed; it was already at its placement.
    expectNear(camera->position(), {35.0f, 2.0f, -18.0f});
    // Worked out from the positions after the frame, which is right only because the script moves
    // the pivot and camera first and aims last.
    const Quat look = lookRotation(jetSki->position() - camera->position());
    // One frame covers speed / 60 of the turn from the identity towards the target, so the aim
    // eases in and does not snap.
    const Quat expected = slerpRotation(kQuatIdentity, look, side->speed * CameraRig::kFrame);
    EXPECT_LT(angleBetween(camera->rotation(), expected), 0.01f);

    rig.runFor(3.0);
    const Vec3 toTarget = glm::normalize(jetSki->position() - camera->position());
    // Compares view directions, since the smoothing leaves a small remainder even after 3 s.
    EXPECT_LT(angleBetween(camera->forward(), toTarget), 0.5f) << "settled on the target";
}

TEST_F(SideCamera, AimIsLeftAloneWithinAMillimetreOfTheTarget)
{
    side->cameraAngle = CameraAngles::FrontPosX; // keeps x and y, so the camera stays beside the target
    jetSki->setPosition({1.0f, 1.0f, 12.0005f});
    pivot->setPosition(jetSki->position()); // where the frame puts it anyway
    // World z 12 is the FrontPosX goal at zoom 1, so the glide has nothing to do and the camera
    // stays 0.0005 from the target. It is placed after the pivot because moving its parent would
    // carry it along.
    camera->setPosition({1.0f, 1.0f, 12.0f});
    // Well away from the direction of the target, which lies straight along z, so even one frame
    // of aiming would show.
    const Quat tilted = eulerToQuat({20.0f, 70.0f, 0.0f});
    camera->setRotation(tilted);
    rig.frames(1);
    EXPECT_LT(angleBetween(camera->rotation(), tilted), 1e-3f);
}

TEST_F(SideCamera, PlacementsGlideToTheirGoals)
{
    struct Case {
        CameraAngles angle;
        float zoom;
        // True when the goal is in the pivot's space; false when the placement drives the world z
        // and leaves world x and y alone.
        bool local;
        Vec3 goal;
        float rate;
    };
    const Vec3 start{2.0f, 4.0f, 3.0f};
    // Zoom scales the side placements: RightPosX goes from 5 and -18 to 10 and -36. The height
    // stays at the starting 4 throughout.
    const Case cases[] = {
        {CameraAngles::RightPosX, 1.0f, true, {5.0f, 4.0f, -18.0f}, LookAtTarget::kSideRate},
        {CameraAngles::RightPosX, 2.0f, true, {10.0f, 4.0f, -36.0f}, LookAtTarget::kSideRate},
        {CameraAngles::LeftPosX, 1.0f, true, {15.0f, 4.0f, -10.0f}, LookAtTarget::kSideRate},
        {CameraAngles::LeftPosX, 2.0f, true, {30.0f, 4.0f, -20.0f}, LookAtTarget::kSideRate},
        {CameraAngles::BackPosX, 2.0f, false, {0.0f, 0.0f, -12.0f}, LookAtTarget::kEndRate},
        {CameraAngles::FrontPosX, 1.0f, false, {0.0f, 0.0f, 12.0f}, LookAtTarget::kEndRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.angle) << " zoom " << c.zoom);
        // The pivot turned and moved, so local and world placements differ.
        jetSki->setPosition({-6.0f, 0.0f, 20.0f});
        jetSki->setEulerAngles({0.0f, 90.0f, 0.0f});
        pivot->setPosition(jetSki->position());
        pivot->setEulerAngles({0.0f, 90.0f, 0.0f});
        // The script recomputes the zoom from the height every frame, so the case sets the height:
        // 3 is clamped to zoom 2, and 0 is raised to zoom 1.
        floating->height = c.zoom > 1.0f ? 3 : 0;
        side->cameraAngle = c.angle;
        camera->setLocalPosition(start);
        // Read after the pivot is placed, because the world position depends on it. With the pivot
        // at {-6, 0, 20} and turned 90 degrees, the local start {2, 4, 3} lies at {-3, 4, 18}.
        const Vec3 from = c.local ? start : camera->position();
        // World placements take x and y from the start. For FrontPosX the goal becomes {-3, 4,
        // 12}, so the camera has 6 units to travel along z.
        const Vec3 goal = c.local ? c.goal : Vec3{from.x, from.y, c.goal.z};

        rig.frames(1);
        const float f = c.rate * CameraRig::kFrame;
        // The first frame pins the rate, as it covers rate / 60 of the gap; the long run after it
        // pins the resting place.
        expectNear(c.local ? camera->localPosition() : camera->position(), from + (goal - from) * f);

        rig.runFor(20.0);
        expectNear(c.local ? camera->localPosition() : camera->position(), goal, 0.01f);
    }
}

TEST_F(SideCamera, WithoutATargetOrWhileDisabledNothingMoves)
{
    pivot->setEulerAngles({0.0f, 350.0f, 0.0f});
    jetSki->setPosition({10.0f, 0.0f, 10.0f});
    const Vec3 cameraAt = camera->position();
    const Quat cameraRot = camera->rotation();

    for (const bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled" : "no target");
        // Each pass has a single cause: first an enabled script with an empty target, then a valid
        // target with the script disabled.
        side->target = disable ? Handle<SceneNode>(*jetSki) : Handle<SceneNode>{};
        side->setEnabled(!disable);
        rig.runFor(1.0);
        // The jet ski stands at {10, 0, 10} with another heading, so any following would move the
        // pivot from the origin or turn it from 350.
        expectNear(pivot->position(), {0.0f, 0.0f, 0.0f});
        EXPECT_NEAR(pivot->eulerAngles().y, 350.0f, 1e-3f);
        expectNear(camera->position(), cameraAt);
        EXPECT_LT(angleBetween(camera->rotation(), cameraRot), 1e-3f);
    }
}

TEST_F(SideCamera, RestsWhileItsViewIsOffAndStartsOnTheSettledShot)
{
    // The fixture's camera node has no Camera component, so the other tests show that the script
    // also works without one. Here its enabled state decides whether the script rests.
    Camera& view = camera->addComponent<Camera>();
    for (const CameraAngles angle : {CameraAngles::RightPosX, CameraAngles::LeftPosX, CameraAngles::BackPosX, CameraAngles::FrontPosX}) {
        SCOPED_TRACE(static_cast<int>(angle));
        view.setEnabled(false);
        side->cameraAngle = angle;
        // The pose is reset for each placement, so the settled shot of the previous one cannot
        // help the next.
        pivot->setPositionAndRotation({0.0f, 0.0f, 0.0f}, eulerToQuat({0.0f, 350.0f, 0.0f}));
        camera->setLocalPosition({2.0f, 3.0f, 4.0f});
        camera->setRotation(kQuatIdentity);
        const Vec3 pivotAt = pivot->position();
        const Vec3 cameraAt = camera->position();
        const Quat cameraRot = camera->rotation();
        jetSki->setPositionAndRotation({8.0f, 0.5f, -3.0f}, eulerToQuat({0.0f, 10.0f, 0.0f}));
        floating->height = 3; // zoomed out

        rig.runFor(1.0);
        // Exact equality on purpose: a resting script must not write the pose at all, and a
        // tolerance could hide a slow drift.
        EXPECT_EQ(pivot->position(), pivotAt);
        EXPECT_EQ(camera->position(), cameraAt);
        EXPECT_EQ(camera->rotation(), cameraRot);

        view.setEnabled(true);
        // Pivot, zoom, placement and aim must all reach their final values in this one frame;
        // easing in from the old pose would show a sweep when the view comes on.
        rig.frames(1);
        const Vec3 shownPivotAt = pivot->position();
        const float shownHeading = pivot->eulerAngles().y;
        const Vec3 shownAt = camera->position();
        const Quat shownRot = camera->rotation();
        EXPECT_FLOAT_EQ(side->ZoomFactor, 2.0f);

        // Followed on for long enough to settle from anywhere, the shot is the one shown first.
        rig.runFor(30.0);
        expectNear(shownPivotAt, pivot->position());
        EXPECT_NEAR(shownHeading, pivot->eulerAngles().y, 0.01f);
        expectNear(shownAt, camera->position(), 0.01f);
        EXPECT_LT(angleBetween(shownRot, camera->rotation()), 0.01f);
        // Comparing the shot with its own later state would also pass for a pivot that had not
        // turned, so the heading is checked against the jet ski's 10 degrees as well.
        EXPECT_NEAR(pivot->eulerAngles().y, 10.0f, 0.01f);
    }
}

TEST_F(SideCamera, PausedGameHoldsTheCamera)
{
    pivot->setEulerAngles({0.0f, 0.0f, 0.0f});
    jetSki->setEulerAngles({0.0f, 90.0f, 0.0f});
    // Leaves the pivot in the middle of its 90 degree turn, so there is motion for the pause to
    // hold back.
    rig.frames(1);
    const float yaw = pivot->eulerAngles().y;
    const Vec3 at = camera->localPosition();
    rig.engine.time().setTimeScale(0.0f);
    // Frames keep running for 2 s of real time while game time stands still.
    rig.runFor(2.0);
    EXPECT_FLOAT_EQ(pivot->eulerAngles().y, yaw);
    expectNear(camera->localPosition(), at, 1e-6f);
}

} // namespace
} // namespace wf::test
