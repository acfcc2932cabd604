// What the jet ski does on contact: splash-downs, bad landings in realistic mode, damage,
// barrels, exhausted health and the short-lived ramp state.

#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/jetski/JetSkiRig.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace wf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The three reasons a level can fail by contact, as the rig's failures list them: landing too far
// tilted, hitting a barrel with health left, and touching something with no health left.
const std::string kCrashed{JetSkiController::kCrashed};
const std::string kHitBarrel{JetSkiController::kHitBarrel};
const std::string kExploded{JetSkiController::kExploded};

// The limit is strict: exactly 2 m/s makes no splash. A splash moves the side camera from right or
// back to left, but leaves one at the front alone.
TEST(JetSkiSplash, AboveTwoMetresPerSecondItSplashesAndSwingsTheSideCamera)
{
    struct Case {
        float speed;
        CameraAngles cameraBefore;
        bool splashes;
        CameraAngles cameraAfter;
    } cases[] = {
        {2.0f, CameraAngles::RightPosX, false, CameraAngles::RightPosX},
        {2.01f, CameraAngles::RightPosX, true, CameraAngles::LeftPosX},
        {2.01f, CameraAngles::BackPosX, true, CameraAngles::LeftPosX},
        {2.01f, CameraAngles::FrontPosX, true, CameraAngles::FrontPosX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", camera " << static_cast<int>(c.cameraBefore));
        // A new rig for each case, since a splash leaves its sound playing and the camera's return
        // pending, and both would reach into the next case.
        JetSkiRig rig;
        rig.sideCam->cameraAngle = c.cameraBefore;
        rig.body->setVelocity({0.0f, -c.speed, 0.0f});
        rig.splash();
        EXPECT_EQ(rig.splashSpray->burstCount(), c.splashes ? 1 : 0);
        EXPECT_EQ(rig.splashSound->isPlaying(), c.splashes);
        EXPECT_EQ(rig.sideCam->cameraAngle, c.cameraAfter);
        // Just past the two seconds. The camera returns to the right and not to where it was, so
        // the case that began at the back ends on the right as well.
        rig.runFor(2.05f);
        const bool swung = c.cameraAfter == CameraAngles::LeftPosX;
        EXPECT_EQ(rig.sideCam->cameraAngle, swung ? CameraAngles::RightPosX : c.cameraAfter)
            << "two seconds later it swings back";
    }
}

// The playing sound is what holds back the second splash, so the count stays at 1 for two entries
// in a row and rises once the clip has run out.
TEST(JetSkiSplash, NoSecondSplashWhileTheSoundStillPlays)
{
    JetSkiRig rig;
    rig.body->setVelocity({0.0f, -5.0f, 0.0f});
    rig.splash();
    rig.splash();
    EXPECT_EQ(rig.splashSpray->burstCount(), 1);
    rig.runFor(1.0f); // the clip lasts 0.8 s
    // The fall speed is set again because the second of simulation in between may have changed it,
    // and a slow entry would make no splash for a different reason.
    rig.body->setVelocity({0.0f, -5.0f, 0.0f});
    rig.splash();
    EXPECT_EQ(rig.splashSpray->burstCount(), 2);
}

// The speed is the one that splashes in the test above, so the missing tag is the only thing that
// can stop it here.
TEST(JetSkiSplash, OnlyTheWaterMakesASplash)
{
    JetSkiRig rig;
    rig.body->setVelocity({0.0f, -5.0f, 0.0f});
    rig.water->node().setTag("Untagged");
    rig.splash();
    EXPECT_EQ(rig.splashSpray->burstCount(), 0);
}

TEST(JetSkiLanding, RealisticJetSkiCapsizesWhenItLandsTiltedPast55Degrees)
{
    // The sign of tilt picks the axis: a positive value pitches the nose and a negative one rolls
    // the hull by the same number of degrees, so -56 becomes a roll of 56. The limit holds for
    // both. On a ramp, or in arcade mode, the landing neither crashes nor changes the constraints,
    // however steep it is.
    struct Case {
        const char* name;
        bool realistic;
        float tilt;
        bool onRamp;
        bool crashes;
        int constraints;
    } cases[] = {
        {"55 degrees", true, 55.0f, false, false, JetSkiController::kWaterConstraints},
        {"56 degrees", true, 56.0f, false, true, JetSkiController::kWaterConstraints},
        {"rolled 56 degrees", true, -56.0f, false, true, JetSkiController::kWaterConstraints},
        {"within 0.2 s of a ramp", true, 80.0f, true, false, JetSkiController::kAirConstraints},
        {"arcade", false, 120.0f, false, false, JetSkiController::kAirConstraints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JetSkiRig rig({.realistic = c.realistic});
        // The throttle is held and the engine runs for half a second first, so that the idle drag
        // and the silent sound checked after a crash are the work of the crash and not the
        // starting state.
        rig.engine.input().setAxis(Input::Axis::Vertical, 1.0f);
        rig.runFor(0.5f);
        const bool roll = c.tilt < 0.0f;
        rig.root->setRotation(eulerToQuat(roll ? Vec3{0.0f, 0.0f, -c.tilt} : Vec3{c.tilt, 0.0f, 0.0f}));
        // Starting from the air constraints makes the result telling: the water constraints can
        // only have been set by the landing.
        rig.body->setConstraints(JetSkiController::kAirConstraints);
        rig.ski->isRamp = c.onRamp;
        rig.splash();

        EXPECT_EQ(rig.body->constraints(), c.constraints);
        EXPECT_EQ(rig.ski->enabled(), !c.crashes);
        EXPECT_EQ(rig.sideCam->enabled(), !c.crashes);
        if (c.crashes) {
            EXPECT_THAT(rig.failures(), ElementsAre(kCrashed));
            EXPECT_EQ(rig.body->drag(), JetSkiController::kIdleDrag) << "the engine is cut";
            EXPECT_EQ(rig.engineSound->volume(), 0.0f);
            // The crash sets the root level again, whatever the tilt was, and turns the mesh below
            // it by 180 degrees about z. The capsized look is therefore the mesh's alone.
            EXPECT_LT(angleBetween(rig.root->localRotation(), eulerToQuat({0.0f, 180.0f, 0.0f})), 0.01f);
            EXPECT_LT(angleBetween(rig.mesh->localRotation(), eulerToQuat({0.0f, 180.0f, 180.0f})), 0.01f)
                << "the hull shows upside down";
            rig.runFor(0.5f); // the throttle is still held
            EXPECT_FALSE(rig.ski->Accelerate) << "its per-frame step has stopped";
            EXPECT_EQ(rig.body->drag(), JetSkiController::kIdleDrag);
        } else {
            EXPECT_THAT(rig.failures(), IsEmpty());
        }
    }
}

// Health starts at 100 and the limit is strict: 50 collisions leave exactly 50, a half-full bar
// and no smoke, and the next one brings 49 and the smoke.
TEST(JetSkiDamage, EachOrdinaryCollisionCostsOnePointAndBelow50ItSmokes)
{
    JetSkiRig rig;
    SceneNode& rock = rig.engine.activeScene().createNode("Rock");
    // The handler is called directly, so each call is exactly one contact and the physics adds
    // none of its own. The point passed along is where the sparks are expected below.
    for (int i = 1; i <= 50; ++i) rig.ski->onCollisionEnter(rig.hit("Untagged", &rock, {1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(rig.ski->currentHealth, 50.0f);
    EXPECT_FLOAT_EQ(rig.healthBar->fillAmount(), 0.5f);
    EXPECT_FALSE(rig.smoke->emitting());
    EXPECT_EQ(rig.sparks->burstCount(), 50);
    EXPECT_EQ(rig.sparks->node().position(), Vec3(1.0f, 2.0f, 3.0f)) << "sparks where it touched";

    rig.ski->onCollisionEnter(rig.hit("Untagged", &rock));
    EXPECT_EQ(rig.ski->currentHealth, 49.0f);
    EXPECT_TRUE(rig.smoke->emitting()) << "the 51st collision starts the smoke";
    EXPECT_THAT(rig.failures(), IsEmpty());
}

// The tag decides the cost: track gives no sparks and no damage, a ramp gives sparks and the ramp
// state but takes no health.
TEST(JetSkiDamage, TrackIsHarmlessAndRampsSparkForFree)
{
    JetSkiRig rig;
    rig.ski->onCollisionEnter(rig.hit(JetSkiController::kTrackTag));
    EXPECT_EQ(rig.ski->currentHealth, 100.0f);
    EXPECT_EQ(rig.sparks->burstCount(), 0);

    rig.ski->onCollisionEnter(rig.hit(JetSkiController::kRampTag));
    EXPECT_EQ(rig.ski->currentHealth, 100.0f);
    EXPECT_EQ(rig.sparks->burstCount(), 1);
    EXPECT_TRUE(rig.ski->isRamp);
}

// Health is looked at on entering a contact, before the point is taken off. Going from 1 to 0
// therefore only empties the bar, and the explosion waits for the next contact.
TEST(JetSkiDamage, TheLastPointOnlyEmptiesTheBarTheNextContactBlowsItUp)
{
    JetSkiRig rig;
    rig.ski->currentHealth = 1.0f;
    rig.ski->onCollisionEnter(rig.hit("Untagged"));
    EXPECT_EQ(rig.ski->currentHealth, 0.0f);
    EXPECT_EQ(rig.healthBar->fillAmount(), 0.0f);
    EXPECT_FALSE(rig.explosion->activeSelf());
    EXPECT_THAT(rig.failures(), IsEmpty());

    // Track is chosen because it does no damage by itself: that it sets off the explosion shows
    // the check for spent health comes before the tag is considered.
    rig.ski->onCollisionEnter(rig.hit(JetSkiController::kTrackTag));
    EXPECT_TRUE(rig.explosion->activeSelf());
    EXPECT_EQ(rig.chase->target(), nullptr) << "the chase camera follows nothing";
    EXPECT_TRUE(rig.chase->enabled());
    EXPECT_THAT(rig.failures(), ElementsAre(kExploded));
}

// Spent health wins over the barrel. With none left the jet ski explodes for that reason, the
// barrel stays and the chase camera loses its target; with health left the barrel goes too and the
// camera is switched off instead.
TEST(JetSkiDamage, ABarrelBlowsUpAJetSkiWithHealthAndIsLeftByOneWithout)
{
    for (const bool healthy : {true, false}) {
        SCOPED_TRACE(healthy ? "full health" : "no health left");
        JetSkiRig rig;
        if (!healthy) rig.ski->currentHealth = 0.0f;
        // The bar is filled by hand so that both cases start from the same known value, and any
        // update to the emptied health would show as a change from 1.
        rig.healthBar->setFillAmount(1.0f);
        rig.ski->onCollisionEnter(rig.hit(JetSkiController::kExplosionTag, rig.barrel));
        EXPECT_EQ(rig.ski->currentHealth, 0.0f);
        EXPECT_TRUE(rig.explosion->activeSelf());
        EXPECT_EQ(rig.barrel->activeSelf(), !healthy) << "the barrel goes only when it explodes";
        EXPECT_EQ(rig.healthBar->fillAmount(), 1.0f) << "the bar is not updated";
        if (healthy) {
            EXPECT_FALSE(rig.chase->enabled()) << "the chase camera stops";
            EXPECT_THAT(rig.failures(), ElementsAre(kHitBarrel));
        } else {
            EXPECT_EQ(rig.chase->target(), nullptr);
            EXPECT_THAT(rig.failures(), ElementsAre(kExploded));
        }
    }
}

// The rider shares its controller class with the player, so each of the three endings is checked
// for what it must leave alone: the player's failures, health, bar and cameras.
TEST(JetSkiDamage, AComputerRidersCrashOrExplosionIsItsOwn)
{
    enum class Fate { Barrel, SpentHealth, Capsize };
    for (const Fate fate : {Fate::Barrel, Fate::SpentHealth, Fate::Capsize}) {
        SCOPED_TRACE(static_cast<int>(fate));
        JetSkiRig rig({.rider = true});
        JetSkiController& rider = *rig.rider;
        // The explosion hangs below the rider's own node and starts switched off, so finding it
        // active later means the rider's handler turned it on.
        SceneNode& blast = rig.engine.activeScene().createNode("RiderExplosion", &rider.node());
        blast.setActive(false);
        rider.Explosion = blast;
        // A value other than full or empty, so that a rider wrongly writing its own health to the
        // bar would be noticed.
        rig.healthBar->setFillAmount(0.7f);
        rig.frames(2);
        // Without this, the zero throttle checked at the end could simply mean that the rider had
        // not set off.
        ASSERT_GT(rider.moveVertical, 0.0f) << "the rider is under way";

        switch (fate) {
        case Fate::Barrel: rider.onCollisionEnter(rig.hit(JetSkiController::kExplosionTag, rig.barrel)); break;
        case Fate::SpentHealth:
            // The loop makes 101 contacts: 100 bring the health from 100 to 0, and one more is
            // needed to set off the explosion.
            for (int i = 0; i <= 100; ++i) rider.onCollisionEnter(rig.hit("Untagged"));
            break;
        case Fate::Capsize:
            // Capsizing needs realistic mode and a tilt past 55 degrees, so both are given here.
            // The rider's trigger handler is then called with the water directly.
            rider.isRealistic = true;
            rider.node().setRotation(eulerToQuat({0.0f, 0.0f, 120.0f}));
            rider.onTriggerEnter(*rig.water);
            break;
        }
        // These frames would set the throttle again if the rider were still being driven, so the
        // zero below shows that it has stopped for good.
        rig.frames(3);

        EXPECT_FALSE(rider.enabled()) << "the rider stops";
        EXPECT_EQ(rider.moveVertical, 0.0f);
        EXPECT_EQ(blast.activeSelf(), fate != Fate::Capsize) << "its own explosion";
        EXPECT_THAT(rig.failures(), IsEmpty()) << "the player's level goes on";
        EXPECT_EQ(rig.healthBar->fillAmount(), 0.7f) << "the player's health bar";
        EXPECT_EQ(rig.ski->currentHealth, rig.ski->MaxHealth);
        EXPECT_TRUE(rig.chase->enabled());
        EXPECT_EQ(rig.chase->target(), rig.root) << "the chase camera stays on the player";
        EXPECT_TRUE(rig.sideCam->enabled());
    }
}

// The exit does not end the ramp state at once but 0.2 s later, and the kick comes with that end.
// The two checks stand on either side of it, at 0.15 s and 0.25 s. Spin about x alone means a pure
// pitch, with no turn or roll mixed in.
TEST(JetSkiRamp, LeavingARampTipsTheNoseDownAfterAFifthOfASecond)
{
    JetSkiRig rig;
    rig.place({0.0f, 3.0f, 0.0f}); // in the air, where nothing damps the kick
    rig.ski->onCollisionEnter(rig.hit(JetSkiController::kRampTag));
    rig.ski->onCollisionExit(rig.hit(JetSkiController::kRampTag));
    rig.runFor(0.15f);
    EXPECT_TRUE(rig.ski->isRamp);
    EXPECT_EQ(rig.body->angularVelocity(), Vec3(0.0f));
    rig.runFor(0.1f);
    EXPECT_FALSE(rig.ski->isRamp);
    const Vec3 spin = rig.body->angularVelocity();
    EXPECT_GT(spin.x, 0.2f) << "nose down";
    EXPECT_NEAR(spin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(spin.z, 0.0f, 1e-4f);
}

// The second touch comes at 0.1 s, while the end of the ramp state is still pending, and has to
// cancel it. The run then goes on to 0.6 s, well past the moment when the kick would have come.
TEST(JetSkiRamp, TouchingTheRampAgainWithinAFifthOfASecondKeepsTheRampState)
{
    JetSkiRig rig;
    rig.place({0.0f, 3.0f, 0.0f});
    rig.ski->onCollisionEnter(rig.hit(JetSkiController::kRampTag));
    rig.ski->onCollisionExit(rig.hit(JetSkiController::kRampTag));
    rig.runFor(0.1f);
    rig.ski->onCollisionEnter(rig.hit(JetSkiController::kRampTag));
    rig.runFor(0.5f);
    EXPECT_TRUE(rig.ski->isRamp);
    EXPECT_NEAR(rig.body->angularVelocity().x, 0.0f, 1e-4f) << "no nose-down kick";
}

} // namespace
} // namespace wf::test
