// The 360-degree flips of the hull model: airborne only, 1.25 s of game time, about the hull's
// own axes, several at once, and the hull's rotation restored exactly at the end.

#include "game/jetski/JetSkiController.h"
#include "game/jetski/JetSkiRig.h"
#include "game/level/LevelManager.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace wf::test {
namespace {

/// Holds the jet ski 3 m up, facing 30 degrees, until it knows it is airborne.
void liftUp(JetSkiRig& rig)
{
    // A kinematic body isn't pulled down by gravity, so the height lasts for the whole flip. The
    // frame is needed because inAir is only updated there, and a flip started without it does
    // nothing.
    rig.body->setKinematic(true);
    rig.place({0.0f, 3.0f, 0.0f}, {0.0f, 30.0f, 0.0f});
    rig.frames(1);
    EXPECT_TRUE(rig.ski->inAir);
}

TEST(JetSkiFlip, LastsOneAndAQuarterSecondsOfGameTime)
{
    // At full pace a flip takes 1.25 s, about 75 frames. At a quarter pace the same game time
    // needs 5 s, about 300 frames.
    for (const float scale : {1.0f, 0.25f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        JetSkiRig rig;
        liftUp(rig);
        rig.engine.time().setTimeScale(scale);
        rig.frames(1); // a frame at the new pace
        const Quat start = rig.mesh->rotation();
        rig.ski->XFlipStunt(1);
        EXPECT_TRUE(rig.ski->inStunt);
        int frames = 0;
        // The frame cap keeps a flip that never ends from hanging the test; the duration check
        // below then fails instead.
        while (rig.ski->inStunt && frames < 1000) {
            rig.frames(1);
            ++frames;
        }
        const float realSeconds = static_cast<float>(frames) * JetSkiRig::kFrame;
        EXPECT_NEAR(realSeconds, JetSkiController::kFlipSeconds / scale, 2.0f * JetSkiRig::kFrame);
        EXPECT_LT(angleBetween(rig.mesh->rotation(), start), 1e-3f) << "exactly the starting rotation";
        EXPECT_EQ(rig.level->stuntCurrent, 1);
    }
}

TEST(JetSkiFlip, TurnsAboutTheHullsOwnAxisInTheGivenSense)
{
    struct Case {
        const char* name;
        void (JetSkiController::*start)(int);
        int val;
        Vec3 ahead; ///< where the nose points a quarter of the way through, in the hull's frame
    } cases[] = {
        {"front flip", &JetSkiController::XFlipStunt, 1, {0.0f, -1.0f, 0.0f}},
        {"back flip", &JetSkiController::XFlipStunt, -1, {0.0f, 1.0f, 0.0f}},
        {"spin", &JetSkiController::YFlipStunt, 1, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JetSkiRig rig;
        liftUp(rig);
        const Quat start = rig.mesh->rotation();
        (rig.ski->*c.start)(c.val);
        // This rounds to 18 frames. With the step made by the starting call that is 19/60 s of
        // 1.25 s, or 91.2 degrees, inside the 3 degree tolerance.
        rig.runFor(JetSkiController::kFlipSeconds / 4.0f - JetSkiRig::kFrame);
        // Undoing the starting rotation takes out the 30 degree heading, so the expected
        // directions can be given in the hull's frame.
        const Vec3 nose = glm::inverse(start) * rig.mesh->forward();
        EXPECT_LT(angleBetween(nose, c.ahead), 3.0f) << nose.x << " " << nose.y << " " << nose.z;
    }

    // The roll is checked apart from the table because it doesn't move the nose. The up vector
    // shows it instead, tipping to the hull's left.
    JetSkiRig rig;
        liftUp(rig);
    const Quat start = rig.mesh->rotation();
    rig.ski->ZFlipStunt(1);
    rig.runFor(JetSkiController::kFlipSeconds / 4.0f - JetSkiRig::kFrame);
    EXPECT_LT(angleBetween(glm::inverse(start) * rig.mesh->forward(), kVecForward), 0.01f) << "a roll keeps the nose";
    EXPECT_LT(angleBetween(glm::inverse(start) * rig.mesh->up(), -kVecRight), 3.0f);
}

TEST(JetSkiFlip, OnTheWaterNothingTurnsAndNothingCounts)
{
    JetSkiRig rig;
    rig.body->setKinematic(true);
    rig.place({0.0f, 0.2f, 0.0f});
    rig.frames(1);
    const Quat start = rig.mesh->rotation();
    rig.ski->XFlipStunt(1);
    EXPECT_FALSE(rig.ski->inStunt);
    rig.runFor(2.0f);
    // Exact equality is right here: a refused flip must not write the rotation at all, not even a
    // value that is nearly the same.
    EXPECT_EQ(rig.mesh->rotation(), start);
    EXPECT_EQ(rig.level->stuntCurrent, 0);
}

TEST(JetSkiFlip, TwoAtOnceEachReportAndTheOneRunLaterDecidesTheHull)
{
    JetSkiRig rig;
    liftUp(rig);
    rig.ski->XFlipStunt(1);
    // The front flip's first step has already turned the hull: the spin starts from there.
    const Quat spinStart = rig.mesh->rotation();
    rig.ski->YFlipStunt(1);
    rig.runFor(0.5f);
    // Measured from where the spin began, a pure spin keeps the nose level, so any height in it
    // would come from the front flip.
    const Vec3 nose = glm::inverse(spinStart) * rig.mesh->forward();
    EXPECT_LT(std::fabs(nose.y), 1e-3f) << "the later run wins each frame: a pure spin";
    rig.place({0.0f, 0.2f, 0.0f}); // landing does not cut a flip short
    // About 0.75 s, or 45 frames, are still to run; 120 is only a bound.
    for (int i = 0; i < 120 && rig.ski->inStunt; ++i) rig.frames(1);
    EXPECT_FALSE(rig.ski->inStunt);
    EXPECT_EQ(rig.level->stuntCurrent, 2);
    EXPECT_LT(angleBetween(rig.mesh->rotation(), spinStart), 1e-3f) << "each restores its own start, the spin last";
}

TEST(JetSkiFlip, IfTheBodyTurnedMeanwhileTheHullKeepsThatOffset)
{
    JetSkiRig rig;
        liftUp(rig);
    const Quat start = rig.mesh->rotation();
    rig.ski->XFlipStunt(1);
    rig.runFor(0.5f);
    // The body goes from 30 to 120 degrees in mid-flip. The flip restores the hull's world
    // rotation, so the 90 degree difference ends up in its local rotation.
    rig.root->setRotation(eulerToQuat({0.0f, 120.0f, 0.0f}));
    rig.runFor(1.0f);
    EXPECT_LT(angleBetween(rig.mesh->rotation(), start), 1e-3f) << "the world rotation it started with";
    EXPECT_NEAR(angleBetween(rig.mesh->localRotation(), kQuatIdentity), 90.0f, 0.01f)
        << "now 90 degrees off the body, and nothing realigns it";
}

TEST(JetSkiFlip, DeactivatingTheJetSkiEndsAFlipWithoutAReport)
{
    JetSkiRig rig;
        liftUp(rig);
    rig.ski->XFlipStunt(1);
    rig.runFor(0.5f);
    rig.root->setActive(false);
    // With the 0.5 s before, this goes well past 1.25 s, so a flip that was merely paused or still
    // running would have been counted.
    rig.runFor(1.5f);
    EXPECT_EQ(rig.level->stuntCurrent, 0);
}

} // namespace
} // namespace wf::test
