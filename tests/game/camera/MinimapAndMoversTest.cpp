// The minimap cameras and the small scene movers.

#include "game/camera/CameraRig.h"

#include "game/camera/FollowCharacter.h"
#include "game/camera/GUIManager.h"
#include "game/camera/OffsetTexture.h"
#include "game/camera/Player.h"
#include "game/camera/RotatorMovement.h"
#include "game/camera/miniCameraScript.h"
#include "game/level/GameController.h"
#include "platform/effects/MaterialRef.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

struct Attitude {
    const char* what;
    Vec3 euler;
};
// With a pitch of 170 the nose has passed the vertical and its level direction is opposite to the
// 80 degrees written here, so the expected heading is taken from yawOf and not from these angles.
const Attitude kAttitudes[] = {
    {"level", {0.0f, 30.0f, 0.0f}},
    {"banked", {0.0f, 200.0f, 40.0f}},
    {"nose up", {-35.0f, 300.0f, 0.0f}},
    {"half way through a flip", {170.0f, 80.0f, 0.0f}},
};

// The height passed in is the camera's starting y, not an offset above the target, so a target
// that rises or falls must not move the camera vertically.
void expectHovering(const SceneNode& camera, const SceneNode& target, float height, Vec3 ownEuler)
{
    const Vec3 at = target.position();
    expectNear(camera.position(), {at.x, height, at.z});
    // Heading-up: only the yaw follows; the camera's own pitch and roll stay.
    const Quat expected = eulerToQuat({ownEuler.x, yawOf(target.rotation()), ownEuler.z});
    // Compares whole rotations, because at a pitch of 90 yaw and roll turn about the same line and
    // different Euler angles can describe one pose.
    EXPECT_LT(angleBetween(camera.rotation(), expected), 0.01f);
}

TEST(Minimap, HoversOverTheChosenJetSkiHeadingUpWhateverItsAttitude)
{
    // Pitched down, and straight down as in the gameplay scene.
    for (const float pitch : {60.0f, 90.0f}) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch);
        CameraRig rig;
        SceneNode& manager = rig.node("GameManager");
        // The manager stays inactive for the whole test; it serves only to hand over currentBoat.
        manager.setActive(false);
        auto& gc = manager.addComponent<GameController>();
        SceneNode& boat = rig.node("JetSki");
        gc.currentBoat = boat;

        SceneNode& cameraNode = rig.node("MiniMapCamera");
        const Vec3 own{pitch, 0.0f, 0.0f};
        cameraNode.setPosition({0.0f, 80.0f, 0.0f});
        cameraNode.setEulerAngles(own);
        auto& mini = cameraNode.addComponent<miniCameraScript>();
        mini.gc = gc;
        // The controller's boat is picked up during this first frame, so the boat has to be
        // assigned before it.
        rig.frames(1);
        EXPECT_EQ(mini.MiniMapTarget.get(), &boat) << "taken from the controller when it first runs";

        for (const Attitude& a : kAttitudes) {
            SCOPED_TRACE(a.what);
            // The boat's height changes with the attitude, from 2.65 at a pitch of -35 to 4.7 at
            // 170, while the camera is expected to stay at 80.
            boat.setPosition({12.0f, 3.0f + a.euler.x * 0.01f, -40.0f});
            boat.setEulerAngles(a.euler);
            rig.frames(1);
            expectHovering(cameraNode, boat, 80.0f, own);
        }
    }
}

TEST(Minimap, WithoutATargetItStaysPut)
{
    CameraRig rig;
    SceneNode& cameraNode = rig.node("MiniMapCamera");
    cameraNode.setPosition({1.0f, 50.0f, 2.0f});
    cameraNode.addComponent<miniCameraScript>(); // no controller
    rig.frames(3);
    expectNear(cameraNode.position(), {1.0f, 50.0f, 2.0f});
}

TEST(FollowCharacterTest, HoversOverItsConfiguredTarget)
{
    CameraRig rig;
    SceneNode& target = rig.node("Target");
    SceneNode& follower = rig.node("Follower");
    // Unlike the minimap camera's, this attitude has a roll as well, so losing the follower's own
    // roll would show.
    const Vec3 own{45.0f, 0.0f, 10.0f};
    follower.setPosition({0.0f, 30.0f, 0.0f});
    follower.setEulerAngles(own);
    follower.addComponent<FollowCharacter>().MainTarget = target;
    for (const Attitude& a : kAttitudes) {
        SCOPED_TRACE(a.what);
        target.setPosition({-5.0f, 1.0f, 9.0f});
        target.setEulerAngles(a.euler);
        rig.frames(1);
        expectHovering(follower, target, 30.0f, own);
    }
}

TEST(GUIManagerTest, OffsetIsTenOnceCreated)
{
    CameraRig rig;
    SceneNode& n = rig.node("MiniMap");
    // Added to an inactive node, the component has not been created yet, so the offset can be read
    // as 0 before activation sets it to 10.
    n.setActive(false);
    auto& gui = n.addComponent<GUIManager>();
    EXPECT_FLOAT_EQ(gui.offset(), 0.0f);
    n.setActive(true);
    EXPECT_FLOAT_EQ(gui.offset(), 10.0f);
}

TEST(OffsetTextureTest, OffsetIsAbsoluteInGameTimeAndHoldsThroughAPause)
{
    CameraRig rig;
    SceneNode& water = rig.node("Water");
    auto& material = water.addComponent<MaterialRef>();
    auto& scroll = water.addComponent<OffsetTexture>();
    scroll.offsetX = 0.1f;
    scroll.offsetY = -0.05f;

    rig.runFor(4.0);
    rig.engine.time().setTimeScale(0.0f);
    rig.runFor(7.0);
    // Four seconds at 0.1 give -0.4, the speed being applied backwards. The 7 s of paused frames
    // must add nothing.
    EXPECT_NEAR(material.textureOffset().x, -0.4f, 1e-3f) << "paused";
    rig.engine.time().setTimeScale(1.0f);
    rig.runFor(6.0);

    ASSERT_NEAR(rig.engine.time().time(), 10.0, 1e-3);
    // Over 10 s of game time the offsets are -10 x 0.1 = -1 and -10 x -0.05 = 0.5. They are not
    // wrapped into the range 0 to 1.
    EXPECT_NEAR(material.textureOffset().x, -1.0f, 1e-3f);
    EXPECT_NEAR(material.textureOffset().y, 0.5f, 1e-3f);
}

TEST(RotatorMovementTest, TurnsAboutItsOwnUpAxisInGameTime)
{
    struct Case {
        bool isBack;
        float speed;
        float turned; ///< after 3 s of game time, degrees about the node's own up axis
    };
    // isBack makes the turn negative: 2 degrees a second for 3 s gives -6. The fastest case ends
    // at 135, short of the 180 where a signed angle changes sign.
    const Case cases[] = {{true, 2.0f, -6.0f}, {false, 2.0f, 6.0f}, {true, 45.0f, -135.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "isBack " << c.isBack << " speed " << c.speed);
        CameraRig rig;
        SceneNode& n = rig.node("Buoy");
        n.setEulerAngles({20.0f, 10.0f, 0.0f}); // tilted, so its own up is not the world's
        const Vec3 up = n.up();
        const Vec3 forward = n.forward();
        auto& spin = n.addComponent<RotatorMovement>();
        spin.isBack = c.isBack;
        spin.speed = c.speed;
        rig.runFor(2.0);
        rig.engine.time().setTimeScale(0.0f);
        // This second passes in frames but not in game time, so of the 4 s run only 3 count
        // towards the turn.
        rig.runFor(1.0);
        rig.engine.time().setTimeScale(1.0f);
        rig.runFor(1.0);
        // A turn about the world's up would swing this tilted axis round, so an unchanged up shows
        // that the node's own axis was used.
        expectNear(n.up(), up);
        EXPECT_NEAR(signedAngle(forward, n.forward(), up), c.turned, 0.05f);
    }
}

TEST(RotatorMovementTest, DefaultsTurnTwoDegreesASecondNegatively)
{
    CameraRig rig;
    SceneNode& n = rig.node("Buoy");
    n.addComponent<RotatorMovement>();
    rig.runFor(1.0);
    // The defaults act like isBack with a speed of 2.
    EXPECT_NEAR(signedAngle(kVecForward, n.forward(), kVecUp), -2.0f, 0.01f);
}

TEST(PlayerTest, TurnsThenMovesAlongItsOwnForwardByThePhysicalAxes)
{
    CameraRig rig;
    SceneNode& n = rig.node("Mover");
    auto& mover = n.addComponent<Player>();
    rig.frames(1);

    Input& input = rig.engine.input();
    input.setAxis("Horizontal", 1.0f); // an on-screen stick: not for this mover
    rig.runFor(1.0);
    EXPECT_NEAR(yawOf(n.rotation()), 0.0f, 1e-3f);

    input.setRawAxis(Input::Axis::Horizontal, 0.5f);
    rig.runFor(3.0); // 0.5 x 60 deg/s x 3 s
    EXPECT_NEAR(yawOf(n.rotation()), 90.0f, 0.1f);
    // The horizontal axis turns the node on the spot and must not shift it.
    expectNear(n.position(), {0.0f, 0.0f, 0.0f});

    // The turn is released before driving; otherwise the path would curve and the straight-line
    // sum below would not hold.
    input.setRawAxis(Input::Axis::Horizontal, 0.0f);
    input.setRawAxis(Input::Axis::Vertical, -1.0f);
    mover.movementSpeed = 4.0f;
    rig.runFor(2.0);
    // At a heading of 90 forward is +x, so -1 x 4 units a second x 2 s gives -8 in x.
    expectNear(n.position(), {-8.0f, 0.0f, 0.0f}, 0.01f);

    // The vertical axis is still held at -1 here, so only the stopped clock keeps the node in
    // place.
    rig.engine.time().setTimeScale(0.0f);
    rig.runFor(1.0);
    expectNear(n.position(), {-8.0f, 0.0f, 0.0f}, 0.01f);
}

} // namespace
} // namespace wf::test
