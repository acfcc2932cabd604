// Forces, torques, drag, the angular speed cap, constraints and gravity, measured as the
// velocity change one world step makes.

#include "PhysicsTestKit.h"

#include "platform/math/Math.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace wf::test {
namespace {

// Steps a world holding one or a few bodies and compares the velocity, spin and position they end
// with against values worked out by hand. The table-driven tests build a new ball for each case,
// set it up, step, measure and destroy it, since every ball starts at the origin and a leftover
// one would overlap the next. Settings and velocities go in between steps and show their effect
// only after the next steps() call. Gravity stays off until a test sets it, so the push and drag
// cases see no other change of velocity.
class RigidBodyTest : public PhysicsFixture {
protected:
    /// A 2 kg ball of radius 0.5 (inertia 0.2 kg m² about every axis) with no drag, turned 90°
    /// to the right so that its own axes differ from the world's: own +z is world +x, own +x
    /// is world −z.
    RigidBody& ball()
    {
        SceneNode& n = node("Ball");
        n.setRotation(angleAxis(90.0f, kVecUp));
        sphere(n, 0.5f);
        RigidBody& b = body(n, 2.0f);
        // A new body has angular drag 0.05, which would shave a little off every expected spin.
        b.setAngularDrag(0.0f);
        // The default cap of 7 rad/s would clip the fastest push case, a velocity change at a
        // point that gives 2 / 0.2 = 10 rad/s.
        b.setMaxAngularVelocity(50.0f);
        return b;
    }
};

// One row of the push table: what to do to the ball, and the world-space change of velocity (dv)
// and of spin (dw) that one step must make of it. As the ball starts at rest, the changes are also
// the final values.
struct PushCase {
    const char* name;
    std::function<void(RigidBody&)> push;
    Vec3 dv;
    Vec3 dw;
    // In the node's own frame. The default is the ball's centre, so only the rows about a shifted
    // centre name it.
    Vec3 centerOfMass{0.0f};
};

TEST_F(RigidBodyTest, ForceAndTorqueModesChangeVelocityAsDocumented)
{
    const float dt = kStep;
    const float inertia = 0.2f;
    // Expected spin is cross(point − centre of mass, push) / inertia. For the impulse {0, 0, 1} at
    // {1, 0, 0} the cross product is {0, −1, 0}, and dividing by 0.2 gives −5 rad/s about y.
    // Continuous modes carry a factor dt; Impulse and VelocityChange do not. The two velocity
    // modes ignore mass, so at a point a change of 1 m/s counts as an impulse of 2.
    const PushCase cases[] = {
        {"force", [](RigidBody& b) { b.addForce({10, 0, 0}); }, {10 / 2.0f * dt, 0, 0}, {0, 0, 0}},
        {"impulse", [](RigidBody& b) { b.addForce({10, 0, 0}, ForceMode::Impulse); }, {5, 0, 0}, {0, 0, 0}},
        {"velocity change", [](RigidBody& b) { b.addForce({3, 0, 0}, ForceMode::VelocityChange); }, {3, 0, 0}, {0, 0, 0}},
        {"acceleration", [](RigidBody& b) { b.addForce({10, 0, 0}, ForceMode::Acceleration); }, {10 * dt, 0, 0}, {0, 0, 0}},
        {"forces add up", [](RigidBody& b) { b.addForce({0, 4, 0}, ForceMode::Impulse); b.addForce({0, 2, 0}, ForceMode::Impulse); },
         {0, 3, 0}, {0, 0, 0}},
        {"own frame force", [](RigidBody& b) { b.addRelativeForce({0, 0, 10}, ForceMode::Impulse); }, {5, 0, 0}, {0, 0, 0}},
        {"own frame force, continuous", [](RigidBody& b) { b.addRelativeForce({10, 0, 0}); }, {0, 0, -10 / 2.0f * dt}, {0, 0, 0}},
        {"impulse at a point off the centre",
         [](RigidBody& b) { b.addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse); },
         {0, 0, 0.5f}, {0, -1 / inertia, 0}},
        {"force at a point off the centre", [](RigidBody& b) { b.addForceAtPosition({0, 0, 10}, {1, 0, 0}); },
         {0, 0, 10 / 2.0f * dt}, {0, -10 * dt / inertia, 0}},
        {"velocity change at a point", [](RigidBody& b) { b.addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::VelocityChange); },
         {0, 0, 1}, {0, -2 / inertia, 0}},
        // Centre of mass 1 m above the ball's centre: a push at the node's origin turns the body
        // about that centre, with the ball's inertia moved there (0.2 + 2 × 1²).
        {"push below a raised centre of mass", [](RigidBody& b) { b.addForceAtPosition({1, 0, 0}, {0, 0, 0}, ForceMode::Impulse); },
         {0.5f, 0, 0}, {0, 0, 1 / 2.2f}, {0, 1, 0}},
        {"push through a raised centre of mass", [](RigidBody& b) { b.addForceAtPosition({1, 0, 0}, {0, 1, 0}, ForceMode::Impulse); },
         {0.5f, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"torque", [](RigidBody& b) { b.addTorque({0, 0, 2}); }, {0, 0, 0}, {0, 0, 2 * dt / inertia}},
        {"torque impulse", [](RigidBody& b) { b.addTorque({0, 0, 0.5f}, ForceMode::Impulse); }, {0, 0, 0}, {0, 0, 2.5f}},
        {"torque velocity change", [](RigidBody& b) { b.addTorque({0, 1, 0}, ForceMode::VelocityChange); }, {0, 0, 0}, {0, 1, 0}},
        {"torque acceleration", [](RigidBody& b) { b.addTorque({0, 0, 10}, ForceMode::Acceleration); }, {0, 0, 0}, {0, 0, 10 * dt}},
        {"own frame torque", [](RigidBody& b) { b.addRelativeTorque({1, 0, 0}, ForceMode::Impulse); }, {0, 0, 0}, {0, 0, -5}},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody& b = ball();
        b.setCenterOfMass(c.centerOfMass);
        steps(1); // the body joins the world
        ASSERT_EQ(glm::length(b.velocity()), 0.0f);
        const Vec3 start = b.position();
        // Taken before the push because the body turns about this point, not about the node's
        // origin. With the centre raised by 1 m, a spin of 1 / 2.2 about z carries the origin
        // along +x at 0.45 m/s on top of the 0.5 m/s of dv. The position check treats that arc as
        // a straight line, hence its looser tolerance.
        const Vec3 startCenter = b.worldCenterOfMass();

        c.push(b);
        steps(1);
        expectNear(b.velocity(), c.dv, 1e-4f);
        expectNear(b.angularVelocity(), c.dw, 1e-4f);
        // The node moved with the new velocity during the step.
        expectNear(b.position(), start + c.dv * dt + glm::cross(c.dw, start - startCenter) * dt, 2e-3f);

        // Added once: the next step keeps the velocity (no drag, no gravity).
        steps(1);
        expectNear(b.velocity(), c.dv, 1e-4f);
        expectNear(b.angularVelocity(), c.dw, 1e-4f);
        engine.destroyImmediate(b.node());
    }
}

struct DragCase {
    float drag;
    float dt;
    int steps;
};

// Each step divides velocity by 1 + drag × dt, so after n steps the factor is (1 + drag × dt)^−n.
// One second at drag 1 leaves 3.715 of 10 m/s in 50 steps and 3.688 in 200: the result depends
// slightly on the step length. Zero drag gives a factor of exactly 1.
TEST_F(RigidBodyTest, DragDividesVelocityEachStep)
{
    const DragCase cases[] = {{0.5f, 0.02f, 1}, {1.0f, 0.02f, 50}, {1.0f, 0.005f, 200}, {5.0f, 0.02f, 10}, {0.0f, 0.02f, 10}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << " step " << c.dt);
        RigidBody& b = ball();
        b.setDrag(c.drag);
        // The same value for both drags lets one factor serve for the linear and the angular
        // check.
        b.setAngularDrag(c.drag);
        // Set before the ball's first step, so the velocity must survive the body joining the
        // world and drag must already count in that step.
        b.setVelocity({10, 0, 0});
        b.setAngularVelocity({0, 2, 0});
        steps(c.steps, c.dt);
        const float factor = std::pow(1.0f + c.drag * c.dt, -static_cast<float>(c.steps));
        EXPECT_NEAR(b.velocity().x, 10 * factor, 1e-3f);
        EXPECT_NEAR(b.angularVelocity().y, 2 * factor, 1e-4f);
        engine.destroyImmediate(b.node());
    }
}

TEST_F(RigidBodyTest, DefaultsAreTheGameEngineDefaults)
{
    SceneNode& n = node("Body");
    // Added directly rather than through body(), so that no helper has changed a setting before
    // the checks.
    RigidBody& b = n.addComponent<RigidBody>();
    EXPECT_FLOAT_EQ(b.mass(), 1.0f);
    EXPECT_FLOAT_EQ(b.drag(), 0.0f);
    EXPECT_FLOAT_EQ(b.angularDrag(), 0.05f);
    EXPECT_FLOAT_EQ(b.maxAngularVelocity(), 7.0f);
    EXPECT_TRUE(b.useGravity());
    EXPECT_FALSE(b.isKinematic());
    EXPECT_EQ(b.constraints(), 0);
}

TEST_F(RigidBodyTest, AngularSpeedIsCappedWithoutTurningTheAxis)
{
    // Zero is a valid cap and means that the body does not turn at all.
    const float caps[] = {7.0f, 3.0f, 0.0f};
    for (float cap : caps) {
        SCOPED_TRACE(cap);
        RigidBody& b = ball();
        b.setMaxAngularVelocity(cap);
        const Quat start = b.rotation();
        steps(1);
        // Both pushes point along {0.6, 0, 0.8}: 5 rad/s, plus 50 / 0.2 = 250 from the impulse.
        // The sum of 255 is far above each cap, and scaling it down as a whole must keep that
        // direction, where clamping each component would not.
        b.addTorque({3, 0, 4}, ForceMode::VelocityChange); // 5 rad/s
        b.addTorque({30, 0, 40}, ForceMode::Impulse);      // and 250 more
        steps(1);
        EXPECT_NEAR(glm::length(b.angularVelocity()), cap, 1e-4f);
        // Skipped for a cap of 0, where the spin is the zero vector and has no direction to
        // normalize.
        if (cap > 0.0f) expectNear(glm::normalize(b.angularVelocity()), {0.6f, 0, 0.8f}, 1e-4f);
        // The rotation made in the step is limited too.
        EXPECT_NEAR(angleBetween(upOf(start), upOf(b.rotation())), toDegrees(cap * kStep), 0.05f);
        // The spin axis is horizontal, so the ball's up vector is perpendicular to it and tilts by
        // the full angle turned, cap × kStep radians.
        engine.destroyImmediate(b.node());
    }
}

// In both vectors 1 marks an axis that stays free and 0 a frozen one. The test also adds up the
// angular values to count the free axes.
struct ConstraintCase {
    int bits;
    Vec3 linearFree;
    Vec3 angularFree;
};

TEST_F(RigidBodyTest, EachConstraintBitFreezesExactlyItsAxis)
{
    // The plain numbers pin the raw bit values as well as the named constants: 80 freezes rotation
    // about x and z, 96 about y and z, 112 about all three.
    const ConstraintCase cases[] = {
        {0, {1, 1, 1}, {1, 1, 1}},
        {RigidBody::kFreezeRotationX, {1, 1, 1}, {0, 1, 1}},
        {RigidBody::kFreezeRotationY, {1, 1, 1}, {1, 0, 1}},
        {RigidBody::kFreezeRotationZ, {1, 1, 1}, {1, 1, 0}},
        {80, {1, 1, 1}, {0, 1, 0}},
        {96, {1, 1, 1}, {1, 0, 0}},
        {112, {1, 1, 1}, {0, 0, 0}},
        {RigidBody::kFreezePositionX, {0, 1, 1}, {1, 1, 1}},
        {RigidBody::kFreezePositionY, {1, 0, 1}, {1, 1, 1}},
        {RigidBody::kFreezePositionZ, {1, 1, 0}, {1, 1, 1}},
        {RigidBody::kFreezePosition | RigidBody::kFreezeRotation, {0, 0, 0}, {0, 0, 0}},
    };
    for (const ConstraintCase& c : cases) {
        SCOPED_TRACE(c.bits);
        RigidBody& b = ball();
        b.setConstraints(c.bits);
        const Vec3 startPosition = b.position();
        const Quat startRotation = b.rotation();
        // Every component is nonzero, so a freeze that misses its axis shows up as motion there.
        b.setVelocity({1, 2, 3});
        b.setAngularVelocity({1, 2, 3});
        steps(1);
        // Pushes and off-centre impulses do not leak into frozen axes either.
        b.addForce({2, 4, 6}, ForceMode::Impulse);
        // At 1 m along x this impulse adds a spin of {0, −5, 5}. With the starting {1, 2, 3} and
        // the torque's {1, 1, 1}, free axes end at {2, −2, 9}, clear of the 0.5 threshold.
        // Changing these numbers can make an axis cancel out and fail the check for free axes.
        b.addForceAtPosition({0, 1, 1}, b.position() + Vec3{1, 0, 0}, ForceMode::Impulse);
        b.addTorque({0.2f, 0.2f, 0.2f}, ForceMode::Impulse);
        // Ten steps give a small leak into a frozen axis time to add up.
        steps(10);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            if (c.linearFree[axis] == 0.0f) {
                // Compared exactly: a frozen axis must hold zero, not merely a small value.
                EXPECT_EQ(b.velocity()[axis], 0.0f);
                EXPECT_NEAR(b.position()[axis], startPosition[axis], 1e-5f);
            } else {
                EXPECT_GT(std::abs(b.velocity()[axis]), 0.5f);
            }
            if (c.angularFree[axis] == 0.0f) {
                EXPECT_EQ(b.angularVelocity()[axis], 0.0f);
            } else {
                EXPECT_GT(std::abs(b.angularVelocity()[axis]), 0.5f);
            }
        }
        // With one free axis the body has turned about that axis only; with none, not at all.
        const float freeAxes = c.angularFree.x + c.angularFree.y + c.angularFree.z;
        // The turn made since the start, expressed in world axes. Its w is the cosine of half the
        // angle, so ±1 means no turn; q and −q are the same rotation, hence the absolute values
        // below.
        const Quat turn = b.rotation() * glm::inverse(startRotation);
        if (freeAxes == 0.0f) {
            EXPECT_NEAR(std::abs(turn.w), 1.0f, 1e-5f);
        } else if (freeAxes == 1.0f) {
            // Needs a real turn, or the vector part would be zero. The y-only case still has one:
            // a step at 2 rad/s and ten at −2 leave a net −18 × kStep radians.
            const Vec3 axis = glm::normalize(Vec3{turn.x, turn.y, turn.z});
            EXPECT_NEAR(std::abs(glm::dot(axis, c.angularFree)), 1.0f, 1e-4f);
        }
        engine.destroyImmediate(b.node());
    }
}

TEST_F(RigidBodyTest, GravityIsSettableAndPerBodyOptional)
{
    RigidBody& falling = ball();
    RigidBody& floating = ball();
    // Both balls are created at the origin, so this one is moved away before the first step to
    // keep them from touching.
    floating.node().setPosition({5, 0, 0});
    floating.setUseGravity(false);
    physics().setGravity({0, -20, 0});
    EXPECT_EQ(physics().gravity(), Vec3(0, -20, 0));
    steps(2);
    EXPECT_NEAR(falling.velocity().y, -20 * 2 * kStep, 1e-4f);
    EXPECT_EQ(floating.velocity(), Vec3(0.0f));
    EXPECT_EQ(floating.position(), Vec3(5, 0, 0));

    physics().setGravity({0, -9.81f, 0});
    steps(1);
    // New gravity acts from the next step on and leaves the speed already gained, 40 × kStep
    // downwards, as it was.
    EXPECT_NEAR(falling.velocity().y, -40 * kStep - 9.81f * kStep, 1e-4f);
}

TEST_F(RigidBodyTest, MovingTheNodeTeleportsTheBodyAndKeepsItsVelocity)
{
    RigidBody& b = ball();
    b.setVelocity({1, 0, 0});
    steps(1);
    EXPECT_NEAR(b.position().x, 1 * kStep, 1e-5f);

    b.node().setPosition({10, 5, 0});
    steps(1);
    // The step starts from the new place and then moves on at 1 m/s, hence 10 + kStep. The jump
    // itself must not be turned into velocity.
    expectNear(b.position(), {10 + kStep, 5, 0}, 1e-5f);
    expectNear(b.velocity(), {1, 0, 0}, 1e-5f);

    // A body under a parent that moves follows the parent's move too.
    SceneNode& parent = node("Parent");
    SceneNode& child = node("Child", {0, 0, 0}, &parent);
    sphere(child, 0.5f);
    RigidBody& nested = body(child);
    // Lets the nested body join at the old place first, so that the parent's move has to reach a
    // body already in the world.
    steps(1);
    parent.setPosition({0, 0, 7});
    steps(1);
    expectNear(nested.position(), {0, 0, 7}, 1e-5f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsNodeAndIgnoresForces)
{
    SceneNode& n = node("Paddle");
    box(n, {1, 1, 1});
    RigidBody& b = body(n);
    b.setKinematic(true);
    // Gravity is on so that the body has to ignore it as well as the impulse.
    physics().setGravity({0, -9.81f, 0});
    steps(1);
    b.addForce({100, 0, 0}, ForceMode::Impulse);
    steps(5);
    EXPECT_EQ(b.position(), Vec3(0.0f));

    for (int i = 1; i <= 5; ++i) {
        n.setPosition({0.1f * static_cast<float>(i), 0, 0});
        steps(1);
        // The node must stay where it was put: the simulation may not write a position of its own
        // back to it.
        EXPECT_NEAR(n.position().x, 0.1f * static_cast<float>(i), 1e-6f);
    }
    // The library reports the speed of the node's moves.
    EXPECT_NEAR(b.velocity().x, 0.1f / kStep, 1e-2f);

    // Switching kinematic off hands the body to the simulation.
    b.setKinematic(false);
    // Starts the fall from rest, so only gravity can lower the body: about 9.81 × 15 × kStep²
    // after five steps.
    b.setVelocity({0, 0, 0});
    steps(5);
    EXPECT_LT(b.position().y, -0.01f);
}

TEST_F(RigidBodyTest, MassBelowTheMinimumIsRaisedWithALogLine)
{
    RigidBody& b = ball();
    b.setMass(0.0f);
    // The ball reaches 1 m/s from an impulse of 1e-4, which shows that the mass was raised to 1e-4
    // kg and not left at zero.
    b.addForce({1e-4f, 0, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-4f);
    // Stops the test here if nothing was logged, because back() on an empty container is
    // undefined. The warning must also be the latest line, so another message logged during the
    // step would fail the check.
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("mass 0 is below"), std::string::npos) << logLines.back();
}

} // namespace
} // namespace wf::test
