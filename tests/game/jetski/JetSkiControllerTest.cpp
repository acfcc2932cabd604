// The per-frame step of the jet ski: start-up, the airborne test, throttle and reverse, the
// engine stop, attitude on ramps and in the air, turning on the water, and the steering of
// computer riders and of the autopilot.

#include "game/jetski/JetSkiController.h"
#include "game/jetski/JetSkiRig.h"
#include "game/level/GameController.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace wf::test {
namespace {

/// smoothstep(a, b, t) as the throttle uses it.
float smooth(float a, float b, float t)
{
    // The input is clamped, so a long frame can't overshoot the target. For 5 towards 100 at t =
    // 5/60 the cubic gives about 0.0197, so the result is about 6.87.
    const float u = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * (3.0f * u * u - 2.0f * u * u * u);
}

TEST(JetSkiStartUp, TakesHealthHeadingAndTheFirstCheckpoint)
{
    for (const bool stunts : {false, true}) {
        SCOPED_TRACE(stunts ? "with the flip button" : "without the flip button");
        // The rig's constructor has already loaded the level and run one frame, so the start-up
        // results can be read at once.
        JetSkiRig rig({.stuntFeature = stunts, .spawnYaw = 30.0f});
        EXPECT_EQ(rig.ski->currentHealth, rig.ski->MaxHealth);
        EXPECT_NEAR(rig.ski->startingAngle, 30.0f, 1e-3f);
        EXPECT_EQ(rig.ski->Waypoint.get(), rig.checkpoint);
        // The rig creates the button switched off, so finding it active shows that start-up turned
        // it on for a jet ski with the stunt feature.
        EXPECT_EQ(rig.flipButton->activeSelf(), stunts);
    }
}

TEST(JetSkiAirborne, AnAbsoluteHeightOfHalfAMetre)
{
    // The threshold itself counts as airborne: 0.5 does, 0.49 doesn't. Only the realistic jet ski
    // gets air constraints, and one that has not yet been in the air keeps 0 on the water rather
    // than the water constraints.
    struct Case {
        float height;
        bool realistic;
        bool inAir;
        int constraints;
    } cases[] = {
        {0.5f, true, true, JetSkiController::kAirConstraints},
        {0.49f, true, false, 0},
        {0.5f, false, true, 0},
        {0.49f, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << (c.realistic ? " realistic" : ""));
        JetSkiRig rig({.realistic = c.realistic});
        rig.body->setKinematic(true); // held exactly at the height
        rig.place({0.0f, c.height, 0.0f});
        rig.frames(1);
        EXPECT_EQ(rig.ski->inAir, c.inAir);
        EXPECT_EQ(rig.wake->enabled(), !c.inAir) << "the wake sprays only on the water";
        EXPECT_EQ(rig.body->constraints(), c.constraints);
    }
}

TEST(JetSkiAirborne, RealisticYawIsFreedOnceBackOnTheWater)
{
    JetSkiRig rig({.realistic = true});
    rig.place({0.0f, 2.0f, 0.0f});
    // The airborne frame has to come first: the water constraints are set on coming down, while a
    // jet ski that stayed on the water keeps none, as the table above expects.
    rig.frames(1);
    ASSERT_EQ(rig.body->constraints(), JetSkiController::kAirConstraints);
    rig.place({0.0f, 0.2f, 0.0f});
    rig.frames(1);
    EXPECT_EQ(rig.body->constraints(), JetSkiController::kWaterConstraints);
}

/// Horizontal velocity after a few frames of `vertical` input from rest at `heading`.
Vec3 pushFromRest(float heading, float vertical)
{
    JetSkiRig rig;
    rig.ski->grip = 0.0f; // the push alone, without the keel turning it
    rig.place({0.0f, 0.2f, 0.0f}, {0.0f, heading, 0.0f});
    rig.frames(1); // the guide takes the heading
    rig.engine.input().setAxis(Input::Axis::Vertical, vertical);
    rig.frames(3);
    return rig.body->velocity();
}

TEST(JetSkiThrottle, ReverseInputPushesAlongTwiceTheHeading)
{
    // Full throttle at heading 0 is the yardstick for the half-thrust check. It must be above zero
    // because each case divides by it.
    const float forward = glm::length(pushFromRest(0.0f, 1.0f));
    ASSERT_GT(forward, 0.0f);
    // Reverse pushes along the doubled heading: 90 becomes 180, which is -z, and 180 becomes 360,
    // which is +z again. Heading 0 stays 0, so reverse input there pushes the jet ski forward.
    struct Case {
        float heading;
        Vec3 direction;
    } cases[] = {
        {0.0f, {0.0f, 0.0f, 1.0f}},   // straight ahead
        {90.0f, {0.0f, 0.0f, -1.0f}}, // sideways, to the jet ski's left
        {180.0f, {0.0f, 0.0f, 1.0f}}, // backward: the jet ski faces -z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading);
        const Vec3 v = pushFromRest(c.heading, -1.0f);
        EXPECT_LT(angleBetween(v, c.direction), 1.0f) << v.x << " " << v.z;
        // Both runs start at rest with the same mass and the same number of frames, so the ratio
        // of the speeds stands for the ratio of the thrusts.
        EXPECT_NEAR(glm::length(v) / forward, 0.5f, 0.02f) << "half thrust";
    }
}

TEST(JetSkiThrottle, ThrottleReleaseAndReverseAgainstDragSprayAndSound)
{
    // One frame of throttle eases the emission from 5 towards 100 at 5 x dt, to about 6.87.
    // Release eases it from 100 towards 5 at twice that rate, to about 92.96. Reverse touches
    // neither emission, drag nor the flag.
    struct Case {
        const char* name;
        float vertical;
        float emissionBefore;
        float emissionAfter;
        float drag;
        bool accelerate;
        float volume;
    } cases[] = {
        {"full throttle", 1.0f, 5.0f, smooth(5.0f, 100.0f, 5.0f / 60.0f), 0.5f, true, 0.5f},
        {"released", 0.0f, 100.0f, smooth(100.0f, 5.0f, 10.0f / 60.0f), 1.0f, false, 0.0f},
        {"reverse", -1.0f, 42.0f, 42.0f, 0.25f, true, 0.0f}, // drag and flags left as they were
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JetSkiRig rig;
        // A drag of 0.25 matches neither the throttle's 0.5 nor the idle 1.0, so the reverse row
        // can tell "left alone" from "written again". Accelerate starts out true for the same
        // reason.
        rig.body->setDrag(0.25f);
        rig.ski->Accelerate = true;
        rig.wake->setMinEmission(c.emissionBefore);
        rig.wake->setMaxEmission(c.emissionBefore);
        rig.engine.input().setAxis(Input::Axis::Vertical, c.vertical);
        // Exactly one frame, because the expected emissions are worked out for a single step of
        // 1/60 s.
        rig.frames(1);
        EXPECT_NEAR(rig.wake->minEmission(), c.emissionAfter, 1e-3f);
        EXPECT_NEAR(rig.wake->maxEmission(), c.emissionAfter, 1e-3f);
        EXPECT_FLOAT_EQ(rig.body->drag(), c.drag);
        EXPECT_EQ(rig.ski->Accelerate, c.accelerate);
        EXPECT_FLOAT_EQ(rig.engineSound->volume(), c.volume);
    }
}

TEST(JetSkiThrottle, TheSprayRisesTowardFullAndSettlesBackToIdle)
{
    JetSkiRig rig;
    rig.engine.input().setAxis(Input::Axis::Vertical, 1.0f);
    // Each frame eases from the current value, closing about 2% of the remaining gap. After 300
    // frames roughly 0.25 of the 95 is left, so the emission stands near 99.75.
    rig.runFor(5.0f);
    EXPECT_GT(rig.wake->minEmission(), 99.0f);
    rig.engine.input().setAxis(Input::Axis::Vertical, 0.0f);
    // Release closes about 7.4% of the gap per frame, so 120 frames bring it to within about 0.01
    // of the idle 5.
    rig.runFor(2.0f);
    EXPECT_LT(rig.wake->maxEmission(), 5.1f);
}

TEST(JetSkiThrottle, StoppingTheEngineLastsOnlyUntilTheNextFrameReadsTheThrottle)
{
    JetSkiRig rig;
    rig.engine.input().setAxis(Input::Axis::Vertical, 1.0f);
    rig.runFor(1.0f);
    rig.ski->JetSkiStopEngine();
    EXPECT_EQ(rig.ski->moveVertical, 0.0f);
    EXPECT_EQ(rig.ski->moveHorizontal, 0.0f);
    EXPECT_EQ(rig.engineSound->volume(), 0.0f);
    EXPECT_FALSE(rig.ski->Accelerate);
    EXPECT_EQ(rig.wake->minEmission(), JetSkiController::kIdleEmission);
    EXPECT_EQ(rig.wake->maxEmission(), JetSkiController::kIdleEmission);
    EXPECT_EQ(rig.body->drag(), JetSkiController::kIdleDrag);
    // The controller stays enabled after the stop, and that is why the next frame reads the held
    // throttle and undoes the stop.
    EXPECT_TRUE(rig.ski->enabled());

    rig.frames(1); // the throttle is still held
    EXPECT_TRUE(rig.ski->Accelerate);
    EXPECT_EQ(rig.body->drag(), JetSkiController::kThrottleDrag);
}

TEST(JetSkiAttitude, FullThrottleLiftsTheNoseAndATurnLeansIntoIt)
{
    JetSkiRig rig;
    rig.engine.input().setAxis(Input::Axis::Vertical, 1.0f);
    rig.runFor(2.0f);
    // A negative pitch is nose up. signedAngle folds a reading such as 350 to -10, so it can be
    // compared with the target.
    EXPECT_NEAR(signedAngle(rig.root->eulerAngles().x), -10.0f, 0.5f) << "nose 10 degrees up";

    const float headingBefore = rig.root->eulerAngles().y;
    rig.engine.input().setAxis(Input::Axis::Horizontal, 1.0f);
    rig.runFor(1.5f);
    const float turnRate = rig.body->angularVelocity().y;
    EXPECT_NEAR(turnRate, rig.ski->turnRate, 0.1f * rig.ski->turnRate) << "full lock";
    // The difference is folded into -180 to 180, so this check only works while the jet ski has
    // turned by less than half a circle.
    EXPECT_GT(signedAngle(rig.root->eulerAngles().y - headingBefore), 30.0f) << "turned right";
    EXPECT_NEAR(signedAngle(rig.root->eulerAngles().z), -15.0f * turnRate, 2.0f) << "15 degrees per rad/s";
    // This rotation keeps the heading but drops pitch and roll, so its right and forward vectors
    // are horizontal. An up vector with 0.2 along that right means a lean of about 11.5 degrees.
    const Quat level = eulerToQuat({0.0f, rig.root->eulerAngles().y, 0.0f});
    EXPECT_GT(glm::dot(rig.root->up(), rightOf(level)), 0.2f) << "leaning to the right, into the turn";
    // The path follows the heading, slipping outward by about atan(turn rate / grip).
    const Vec3 v = rig.body->velocity();
    // If the turn rate were a quarter of the grip, the slip would be about 14 degrees and the
    // limit below 17.
    const float slip = toDegrees(std::atan(rig.ski->turnRate / rig.ski->grip));
    EXPECT_LT(angleBetween({v.x, 0.0f, v.z}, forwardOf(level)), slip + 3.0f);
}

TEST(JetSkiAttitude, OnARampTheNoseIsPulledUpEvenInTheAir)
{
    for (const bool realistic : {false, true}) {
        SCOPED_TRACE(realistic ? "realistic" : "arcade");
        JetSkiRig rig({.realistic = realistic});
        rig.place({0.0f, 2.0f, 0.0f}, {0.0f, 40.0f, 0.0f});
        // The flag is set by hand, as the rig has no ramp. The horizontal input is held so that
        // the test would notice if steering or air pitch still acted.
        rig.ski->isRamp = true;
        rig.engine.input().setAxis(Input::Axis::Horizontal, 1.0f);
        rig.frames(1);
        ASSERT_TRUE(rig.ski->inAir);
        const float first = signedAngle(rig.root->eulerAngles().x);
        // The first frame covers 6/60 of the way from 0 to -30, which is -3 degrees.
        EXPECT_NEAR(first, -30.0f * 6.0f / 60.0f, 0.05f) << "a tenth of the way at 6 x dt";
        rig.runFor(2.0f);
        EXPECT_NEAR(signedAngle(rig.root->eulerAngles().x), -30.0f, 0.5f);
        EXPECT_NEAR(rig.root->eulerAngles().y, 40.0f, 0.1f) << "the heading is kept";
        EXPECT_NEAR(rig.body->angularVelocity().x, 0.0f, 1e-4f) << "no pitch control while on a ramp";
    }
}

TEST(JetSkiAttitude, InTheAirOnlyARealisticJetSkiPitchesAndAt6RadPerSecondAtMost)
{
    for (const bool realistic : {false, true}) {
        SCOPED_TRACE(realistic ? "realistic" : "arcade");
        JetSkiRig rig({.realistic = realistic});
        rig.place({0.0f, 3.0f, 0.0f});
        // The arcade jet ski must leave the body's own limit as it found it, so the limit is noted
        // before the first airborne frame.
        const float capBefore = rig.body->maxAngularVelocity();
        rig.engine.input().setAxis(Input::Axis::Horizontal, 1.0f);
        // The peak is tracked over all 120 frames, since a brief overshoot of the limit would not
        // show in the final value.
        float fastest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            rig.frames(1);
            fastest = std::max(fastest, glm::length(rig.body->angularVelocity()));
        }
        if (realistic) {
            EXPECT_EQ(rig.body->maxAngularVelocity(), 6.0f);
            EXPECT_GT(rig.body->angularVelocity().x, 5.9f) << "forward (nose down), up to the cap";
            EXPECT_LE(fastest, 6.0f + 1e-3f);
        } else {
            EXPECT_EQ(rig.body->maxAngularVelocity(), capBefore);
            EXPECT_LT(fastest, 1e-4f);
        }
        // A turn about the right axis leaves that axis where it was, while yaw or roll would move
        // it. 0.9999 allows about 0.8 degrees.
        EXPECT_GT(glm::dot(rig.root->right(), kVecRight), 0.9999f) << "a pitch only: no turning in the air";
    }
}

TEST(JetSkiSteering, SteersTowardTheWaypointBySineOfTheBearing)
{
    // Steer is 3 x sin(bearing): 90 degrees gives 3, 45 gives about 2.12, and a waypoint straight
    // behind gives 0 just like one straight ahead. Height is left out; counting it, the waypoint
    // 15 m up would give 3 x 20/25 = 2.4.
    struct Case {
        const char* name;
        float heading;
        Vec3 waypoint;
        float steer;
    } cases[] = {
        {"ahead", 0.0f, {0.0f, 0.0f, 20.0f}, 0.0f},
        {"right", 0.0f, {20.0f, 0.0f, 0.0f}, 3.0f},
        {"left", 0.0f, {-20.0f, 0.0f, 0.0f}, -3.0f},
        {"behind", 0.0f, {0.0f, 0.0f, -20.0f}, 0.0f},
        {"right and high above", 0.0f, {20.0f, 15.0f, 0.0f}, 3.0f},
        {"ahead when facing right", 90.0f, {20.0f, 0.0f, 0.0f}, 0.0f},
        {"45 degrees right", 0.0f, {10.0f, 0.0f, 10.0f}, 3.0f * std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JetSkiRig rig;
        rig.body->setKinematic(true);
        rig.place({0.0f, 0.2f, 0.0f}, {0.0f, c.heading, 0.0f});
        rig.frames(1);
        rig.checkpoint->setPosition(c.waypoint);
        // Called directly after the checkpoint is moved, so the result depends on this pose alone
        // and not on a frame of riding.
        rig.ski->ApplySteer();
        EXPECT_NEAR(rig.ski->AI_Steer, c.steer, 1e-3f);
    }
}

TEST(JetSkiSteering, WithoutAWaypointARiderGoesStraightOn)
{
    JetSkiRig rig;
    rig.ski->Waypoint = nullptr;
    // Starting from 2 shows that the missing waypoint makes ApplySteer write 0 rather than return
    // with the old value.
    rig.ski->AI_Steer = 2.0f;
    rig.ski->ApplySteer();
    EXPECT_EQ(rig.ski->AI_Steer, 0.0f);
}

TEST(JetSkiSteering, ComputerRiderThrottlesAtEightTenthsAlongItsOwnHeading)
{
    JetSkiRig rig({.rider = true});
    JetSkiController& rider = *rig.rider;
    rider.node().setRotation(eulerToQuat({0.0f, 90.0f, 0.0f}));
    rider.Waypoint = nullptr; // straight on
    rig.runFor(2.0f);
    EXPECT_EQ(rider.moveVertical, 0.8f);
    EXPECT_TRUE(rider.Accelerate);
    const Vec3 v = rider.rb->velocity();
    EXPECT_GT(v.x, 5.0f) << "its own heading, not the player's";
    // Multiplying by {1, 0, 1} drops the climb of the raised nose, so only the heading is
    // compared.
    EXPECT_LT(angleBetween(v, rider.node().forward() * Vec3{1, 0, 1}), 2.0f);
    EXPECT_EQ(rig.engineSound->volume(), 0.0f) << "the player's jet ski is untouched";
}

TEST(JetSkiSteering, ComputerRiderTurnedFromOutsidePushesAlongItsNewHeading)
{
    // Turned and stopped between frames, as a respawn does, mid-ride and again straight
    // after its own attitude was written: the heading it pushes along is read again each time.
    for (const float after : {1.0f, 1.0f / 60.0f}) {
        SCOPED_TRACE(testing::Message() << "turned after " << after << " s");
        JetSkiRig rig({.rider = true});
        JetSkiController& rider = *rig.rider;
        rider.Waypoint = nullptr; // straight on
        rig.runFor(after);
        rider.node().setRotation(eulerToQuat({0.0f, 90.0f, 0.0f}));
        // With the old speed removed, whatever velocity is measured later was gained after the
        // turn. Leftover motion along the old heading would skew the angle.
        rider.rb->setVelocity(Vec3{0.0f});
        rider.rb->setAngularVelocity(Vec3{0.0f});
        rig.runFor(1.0f);
        const Vec3 v = rider.rb->velocity();
        EXPECT_GT(v.x, 3.0f);
        EXPECT_LT(angleBetween(v * Vec3{1, 0, 1}, Vec3{1.0f, 0.0f, 0.0f}), 2.0f);
        EXPECT_NEAR(signedAngle(rider.node().eulerAngles().y), 90.0f, 2.0f);
    }
}

TEST(JetSkiSteering, ComputerRiderTurnsAtFullLockAtMost)
{
    JetSkiRig rig({.rider = true});
    JetSkiController& rider = *rig.rider;
    rider.Waypoint = rig.checkpoint;
    // At 500 m the bearing hardly changes during the 0.6 s, so the rider keeps asking for a hard
    // right the whole time.
    rig.checkpoint->setPosition(rider.node().position() + Vec3{500.0f, 0.0f, 0.0f}); // hard right
    rig.runFor(0.6f);
    // The steer value itself is stored beyond 1; it is the resulting turn rate that stops at full
    // lock. The lower bound below makes sure the rider really turns.
    EXPECT_GT(rider.moveHorizontal, 1.5f) << "still far past full lock";
    EXPECT_LT(rider.rb->angularVelocity().y, rider.turnRate * 1.02f);
    EXPECT_GT(rider.rb->angularVelocity().y, rider.turnRate * 0.8f);
}

TEST(JetSkiSteering, AutopilotRidesThePlayersJetSkiToItsWaypointAtFullThrottle)
{
    JetSkiRig rig({.autopilot = true});
    rig.checkpoint->setPosition({25.0f, 0.0f, 25.0f});
    // Stops at 3 m or after 8 s. The loop measures with height included, so once it ends by
    // distance the flat distance checked below is within 3 m too.
    for (int i = 0; i < 8 * 60 && glm::length(rig.root->position() - rig.checkpoint->position()) > 3.0f; ++i) {
        rig.frames(1);
    }
    EXPECT_EQ(rig.ski->moveVertical, 1.0f);
    EXPECT_LE(glm::length(rig.root->position() * Vec3{1, 0, 1} - rig.checkpoint->position()), 3.0f)
        << "it reaches the gate";
    EXPECT_GT(rig.engineSound->volume(), 0.0f) << "it sounds like the player riding";
}

TEST(JetSkiSteering, WaypointOffsetScattersUpTo3MetresSideways)
{
    JetSkiRig rig;
    rig.checkpoint->setPosition({4.0f, 1.0f, 40.0f});
    // Both start values lie outside the possible range, so the first draw replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    // With evenly spread draws, the chance that 50 of them all miss the outer third on one side is
    // (2/3)^50, about 2 in a billion.
    for (int i = 0; i < 50; ++i) {
        rig.ski->SelectWaypointOffset();
        const Vec3 p = rig.ski->waypointOffset;
        EXPECT_EQ(p.y, 1.0f);
        EXPECT_EQ(p.z, 40.0f);
        lowest = std::min(lowest, p.x - 4.0f);
        highest = std::max(highest, p.x - 4.0f);
    }
    EXPECT_GE(lowest, -3.0f);
    EXPECT_LE(highest, 3.0f);
    EXPECT_LT(lowest, -1.0f) << "both sides are drawn";
    EXPECT_GT(highest, 1.0f);
}

} // namespace
} // namespace wf::test
