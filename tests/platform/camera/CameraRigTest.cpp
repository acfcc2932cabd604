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
        const auto frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            target.setPosition(target.position() + target.forward() * speed * kFrame);
            engine.frame(kFrame);
        }
    }
};

TEST_F(CameraRigTest, AutoFollowSettlesBehindAMovingTargetAtEveryHeading)
{
    for (const float heading : {0.0f, 90.0f, 200.0f, -45.0f}) {
        SCOPED_TRACE(heading);
        SceneNode& jetSki = node("JetSki");
        jetSki.setPositionAndRotation({5, 0, 5}, eulerToQuat({0, heading, 0}));
        SceneNode& cam = node("ChaseCam");
        cam.setPosition({-30, 10, 40});
        AutoFollowCamera& follow = cam.addComponent<AutoFollowCamera>();
        follow.setTarget(&jetSki);

        drive(jetSki, 12.0f, 4.0f);
        // While the target runs, the camera trails it: behind, on its track, at the height.
        const Vec3 back = cam.position() - jetSki.position();
        EXPECT_LT(glm::dot(back, jetSki.forward()), -8.0f);
        EXPECT_NEAR(glm::dot(back, jetSki.right()), 0.0f, 0.05f);
        EXPECT_NEAR(back.y, 3.0f, 0.05f);

        drive(jetSki, 0.0f, 4.0f);
        const Vec3 wanted = jetSki.position() - jetSki.forward() * 8.0f + Vec3{0, 3, 0};
        EXPECT_LT(glm::length(cam.position() - wanted), 0.01f);
        EXPECT_LT(glm::length(follow.desiredPosition() - wanted), 1e-4f);
        const Vec3 toTarget = glm::normalize(jetSki.position() - cam.position());
        EXPECT_GT(glm::dot(cam.forward(), toTarget), 0.9999f) << "looking at the jet ski";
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
    engine.time().setTimeScale(1.0f);

    follow.setEnabled(false); // the barrel exploded
    run(1.0f);
    EXPECT_EQ(cam.position(), start);

    follow.setEnabled(true);
    engine.destroyImmediate(jetSki);
    run(1.0f);
    EXPECT_EQ(cam.position(), start) << "target gone";
    EXPECT_EQ(follow.target(), nullptr);
}

TEST_F(CameraRigTest, SmoothFollowKeepsDistanceAndHeightAndTakesANewDistanceAtOnce)
{
    SceneNode& jetSki = node("JetSki");
    jetSki.setPositionAndRotation({0, 1, 0}, eulerToQuat({0, 90, 0}));
    SceneNode& cam = node("Cam");
    cam.setPositionAndRotation({0, 20, -10}, kQuatIdentity);
    SmoothFollowCamera& follow = cam.addComponent<SmoothFollowCamera>();
    follow.setTarget(&jetSki);
    follow.setDistance(25.0f);

    drive(jetSki, 0.0f, 6.0f);
    // Swung round behind the target's heading (+x), 25 m back, 5 m above it.
    EXPECT_NEAR(cam.position().x, -25.0f, 0.05f);
    EXPECT_NEAR(cam.position().z, 0.0f, 0.05f);
    EXPECT_NEAR(cam.position().y, 6.0f, 0.05f);

    follow.setDistance(10.0f); // the slow-motion camera pulls in
    engine.frame(kFrame);
    const Vec3 flat = jetSki.position() - cam.position();
    EXPECT_NEAR(std::hypot(flat.x, flat.z), 10.0f, 1e-3f);
    EXPECT_GT(glm::dot(cam.forward(), glm::normalize(jetSki.position() - cam.position())), 0.9999f);
}

TEST_F(CameraRigTest, MinimapViewportMapsToWindowPixels)
{
    Camera& minimap = node("MiniMap").addComponent<Camera>();
    struct Case {
        Rect viewport;
        Vec2 window;
        Rect pixels;
    };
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
    EXPECT_NEAR(minimap.aspect({1000, 1000}), 0.5f, 1e-5f);

    Camera& main = node("Main").addComponent<Camera>();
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
    set->call(onMenu, 0.1f);
    EXPECT_FLOAT_EQ(RadialBlur::strength(), 0.1f);
    EXPECT_EQ(onMain.type()->describe(onMain), 0.1f);
    RadialBlur::setStrength(-3.0f);
    EXPECT_FLOAT_EQ(RadialBlur::strength(), 0.0f);

    MotionBlur& blur = node("Blur").addComponent<MotionBlur>();
    blur.setExtraBlur(true);
    EXPECT_EQ(blur.type()->describe(blur), true);
}

} // namespace
} // namespace wf::test
