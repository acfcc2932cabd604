/*
 * Checks follow cameras, viewport mapping and blur components by running a real engine frame by
 * frame and measuring where the nodes end up. The fixture builds a target and a camera node, moves
 * the target before each engine frame, and the tests read positions back after enough simulated
 * time to settle. Expected spots are computed from the target's own position and heading, so they
 * hold wherever it has driven. The last two tests run no frames: they read pixel rectangles, the
 * draw order and blur values directly.
 */
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Camera.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/RadialBlur.h"
#include "platform/camera/SmoothFollowCamera.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

#include "platform/ui/UITestKit.h"

#include <glm/geometric.hpp>

namespace wf::test {
namespace {

class CameraRigTest : public PresentationTest {
protected:
    /// Moves `target` along its heading at `speed` m/s for `seconds`, one step per frame.
    void drive(SceneNode& target, float speed, float seconds)
    {
        // Rounding to the nearest count keeps a quotient that lands just under a whole number from
        // losing a frame.
        const auto frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            // The target moves first, so the camera's update in this frame already sees the new
            // position. With a speed of 0 this only lets time pass, which the tests use for
            // settling.
            target.setPosition(target.position() + target.forward() * speed * kFrame);
            engine.frame(kFrame);
        }
    }

    /// A jet ski at (0, 1, 0) heading +x, and a camera at (0, 20, -10) that follows it
    /// smoothly; `view` gives the camera a view of its own, switched off.
    SmoothFollowCamera& smoothFollowRig(bool view)
    {
        followed = &node("JetSki");
        // A yaw of 90 degrees faces +x, so "behind" is towards -x, while the camera starts off to
        // the side at z = -10.
        followed->setPositionAndRotation({0, 1, 0}, eulerToQuat({0, 90, 0}));
        follower = &node("Cam");
        follower->setPositionAndRotation({0, 20, -10}, kQuatIdentity);
        if (view) follower->addComponent<Camera>().setEnabled(false);
        SmoothFollowCamera& follow = follower->addComponent<SmoothFollowCamera>();
        follow.setTarget(followed);
        return follow;
    }

    // Both stay null until smoothFollowRig has run, so a test must call it before it dereferences
    // them or passes followed to drive.
    SceneNode* followed = nullptr;
    SceneNode* follower = nullptr;
};

TEST_F(CameraRigTest, AutoFollowSettlesBehindAMovingTargetAtEveryHeading)
{
    for (const float heading : {0.0f, 90.0f, 200.0f, -45.0f}) {
        SCOPED_TRACE(heading);
        SceneNode& jetSki = node("JetSki");
        jetSki.setPositionAndRotation({5, 0, 5}, eulerToQuat({0, heading, 0}));
        SceneNode& cam = node("ChaseCam");
        // Starts far from the resting place, so a camera that never moved could not pass.
        cam.setPosition({-30, 10, 40});
        AutoFollowCamera& follow = cam.addComponent<AutoFollowCamera>();
        follow.setTarget(&jetSki);

        drive(jetSki, 12.0f, 4.0f);
        // While the target runs, the camera trails it: behind, on its track, at the height.
        const Vec3 back = cam.position() - jetSki.position();
        // A moving target leaves the camera lagging, so the gap along the heading must be more
        // than the 8 m it settles to.
        EXPECT_LT(glm::dot(back, jetSki.forward()), -8.0f);
        EXPECT_NEAR(glm::dot(back, jetSki.right()), 0.0f, 0.05f);
        EXPECT_NEAR(back.y, 3.0f, 0.05f);

        // Standing still for four seconds lets the lag die out before the exact resting place is
        // compared.
        drive(jetSki, 0.0f, 4.0f);
        // For heading 90 the jet ski runs 12 * 4 = 48 m from (5, 0, 5) to about (53, 0, 5), so the
        // camera belongs at about (45, 3, 5).
        const Vec3 wanted = jetSki.position() - jetSki.forward() * 8.0f + Vec3{0, 3, 0};
        EXPECT_LT(glm::length(cam.position() - wanted), 0.01f);
        EXPECT_LT(glm::length(follow.desiredPosition() - wanted), 1e-4f);
        const Vec3 toTarget = glm::normalize(jetSki.position() - cam.position());
        EXPECT_GT(glm::dot(cam.forward(), toTarget), 0.9999f) << "looking at the jet ski";
        // Both nodes go before the next heading, so an earlier pair does not keep running beside
        // the new one.
        engine.destroyImmediate(jetSki);
        engine.destroyImmediate(cam);
    }
}

TEST_F(CameraRigTest, AutoFollowHoldsStillWhenPausedDisabledOrWithoutTarget)
{
    SceneNode& jetSki = node("JetSki");
    SceneNode& cam = node("ChaseCam");
    cam.setPosition({0, 3, -20});
    AutoFollowCamera& follow = cam.addComponent<AutoFollowCamera>();
    follow.setTarget(&jetSki);
    const Vec3 start = cam.position();

    engine.time().setTimeScale(0.0f);
    run(1.0f);
    EXPECT_EQ(cam.position(), start) << "paused";
    // Time must run again here, or the pause would also explain why the disabled camera stays put.
    engine.time().setTimeScale(1.0f);

    follow.setEnabled(false); // the barrel exploded
    run(1.0f);
    EXPECT_EQ(cam.position(), start);

    // Switched back on first, so that only the lost target can be what holds the camera still.
    follow.setEnabled(true);
    engine.destroyImmediate(jetSki);
    run(1.0f);
    EXPECT_EQ(cam.position(), start) << "target gone";
    // The camera must report null for a destroyed target instead of handing out a stale pointer.
    EXPECT_EQ(follow.target(), nullptr);
}

TEST_F(CameraRigTest, SmoothFollowKeepsDistanceAndHeightAndTakesANewDistanceAtOnce)
{
    SmoothFollowCamera& follow = smoothFollowRig(false);
    follow.setDistance(25.0f);

    drive(*followed, 0.0f, 6.0f);
    // Swung round behind the target's heading (+x), 25 m back, 5 m above it.
    EXPECT_NEAR(follower->position().x, -25.0f, 0.05f);
    EXPECT_NEAR(follower->position().z, 0.0f, 0.05f);
    EXPECT_NEAR(follower->position().y, 6.0f, 0.05f);

    follow.setDistance(10.0f); // the slow-motion camera pulls in
    // A single frame has to be enough: a new distance is applied at once, not eased in.
    engine.frame(kFrame);
    const Vec3 flat = followed->position() - follower->position();
    // Distance is measured on the ground plane only. With the 5 m of height the straight line
    // would be about 11.2 m, not 10.
    EXPECT_NEAR(std::hypot(flat.x, flat.z), 10.0f, 1e-3f);
    EXPECT_GT(glm::dot(follower->forward(), glm::normalize(followed->position() - follower->position())), 0.9999f);
}

TEST_F(CameraRigTest, SmoothFollowRestsWhileItsCameraIsOffAndStartsOnTheSettledShot)
{
    smoothFollowRig(true);

    // The target gets 24 m away, yet the camera node must keep the exact pose it was given.
    drive(*followed, 12.0f, 2.0f);
    EXPECT_EQ(follower->position(), Vec3(0, 20, -10));
    EXPECT_EQ(follower->rotation(), kQuatIdentity);

    // Turned while the camera is off, so the first shot has to use the present heading and not one
    // remembered from before.
    followed->setRotation(eulerToQuat({0, 200, 0}));
    follower->getComponent<Camera>()->setEnabled(true);
    engine.frame(kFrame);
    // Copies of the first visible pose, needed because the node is driven on below.
    const Vec3 shownAt = follower->position();
    const Quat shownRot = follower->rotation();
    EXPECT_GT(glm::dot(follower->forward(), glm::normalize(followed->position() - shownAt)), 0.9999f);

    // Followed on until settled from anywhere, the shot is the one shown first.
    drive(*followed, 0.0f, 10.0f);
    EXPECT_LT(glm::length(follower->position() - shownAt), 0.01f);
    EXPECT_LT(angleBetween(follower->rotation(), shownRot), 0.01f);
    // No distance was set in this test, so the 10 m here and the 5 m of height below are the
    // component's defaults.
    const Vec3 behind = followed->position() - followed->forward() * 10.0f;
    EXPECT_NEAR(shownAt.x, behind.x, 1e-3f);
    EXPECT_NEAR(shownAt.z, behind.z, 1e-3f);
    EXPECT_NEAR(shownAt.y, followed->position().y + 5.0f, 1e-3f);
}

TEST_F(CameraRigTest, MinimapViewportMapsToWindowPixels)
{
    Camera& minimap = node("MiniMap").addComponent<Camera>();
    struct Case {
        Rect viewport;
        Vec2 window;
        Rect pixels;
    };
    // Viewports are fractions of the window: 0.75 * 1920 = 1440 and 0.3 * 1080 = 324. In the last
    // case x runs from 0.9 to 1.2 and is cut at 1, leaving 100 pixels, and y runs from -0.1 to
    // 0.2, leaving 200.
    const Case cases[] = {
        {{0.75f, 0.7f, 0.25f, 0.3f}, {1920, 1080}, {1440, 756, 480, 324}},
        {{0.75f, 0.7f, 0.25f, 0.3f}, {2400, 1080}, {1800, 756, 600, 324}},
        {{0.9f, -0.1f, 0.3f, 0.3f}, {1000, 1000}, {900, 0, 100, 200}}, // clipped to the window
    };
    for (const Case& c : cases) {
        minimap.setViewport(c.viewport);
        const Rect r = minimap.pixelRect(c.window);
        EXPECT_NEAR(r.x, c.pixels.x, 1e-2f);
        EXPECT_NEAR(r.y, c.pixels.y, 1e-2f);
        EXPECT_NEAR(r.width, c.pixels.width, 1e-2f);
        EXPECT_NEAR(r.height, c.pixels.height, 1e-2f);
    }
    // The viewport of the last case is still set, so the aspect is that of the clipped rectangle,
    // 100 / 200.
    EXPECT_NEAR(minimap.aspect({1000, 1000}), 0.5f, 1e-5f);

    Camera& main = node("Main").addComponent<Camera>();
    // Deactivating the node, not the component, must be enough to drop its camera from the draw
    // order.
    minimap.node().setActive(false);
    EXPECT_EQ(camerasInDrawOrder(engine), std::vector<Camera*>{&main});
}

TEST_F(CameraRigTest, RadialBlurStrengthIsOneSharedValue)
{
    RadialBlur& onMain = node("Main").addComponent<RadialBlur>();
    RadialBlur& onMenu = node("Menu").addComponent<RadialBlur>();
    RadialBlur::setStrength(0.4f);
    EXPECT_EQ(onMain.type()->describe(onMenu), 0.4f);
    const Operation* set = onMenu.type()->findOperation("SetStrength");
    ASSERT_NE(set, nullptr);
    // Calling the operation by name on one component must change the value that the static getter
    // and the other component report.
    set->call(onMenu, 0.1f);
    EXPECT_FLOAT_EQ(RadialBlur::strength(), 0.1f);
    EXPECT_EQ(onMain.type()->describe(onMain), 0.1f);
    // Negative strengths are clamped to zero.
    RadialBlur::setStrength(-3.0f);
    EXPECT_FLOAT_EQ(RadialBlur::strength(), 0.0f);

    MotionBlur& blur = node("Blur").addComponent<MotionBlur>();
    blur.setExtraBlur(true);
    EXPECT_EQ(blur.type()->describe(blur), true);
}

} // namespace
} // namespace wf::test
