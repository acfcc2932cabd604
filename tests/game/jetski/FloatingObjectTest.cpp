// Buoyancy: the lift factor, the lift force (one gravity per unit of k, whatever the mass),
// its damping by the vertical speed, and the whole-metre height above the water.

#include "game/GameComponents.h"
#include "game/jetski/FloatingObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

constexpr float kStep = 0.02f;

/// A floating body, weightless itself, whose buoyancy point is its own node.
class Floating : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerGameComponents(engine.registry());
        engine.setSceneBuilder(1, "float", [this](Scene& s) {
            node = &s.createNode("Float");
            body = &node->addComponent<RigidBody>();
            body->setUseGravity(false); // only the lift moves it
            node->addComponent<SphereCollider>();
            floating = &node->addComponent<FloatingObject>();
            floating->rb = *body;
            floating->_cacheTransform = *node;
            floating->waterLevel = 1.5f;
            floating->floatHeight = 0.5f;
            floating->bounceDamp = 0.1f;
            return true;
        });
        ASSERT_TRUE(engine.loadSceneNow(1));
    }

    /// The vertical lift force of one step at height `y` with vertical speed `vy`.
    float liftAt(float y, float vy, float mass)
    {
        body->setMass(mass);
        node->setPosition({0.0f, y, 0.0f});
        body->setVelocity({0.0f, vy, 0.0f});
        floating->onPhysicsStep();
        engine.physics().step(kStep);
        return (body->velocity().y - vy) * mass / kStep;
    }

    Engine engine;
    SceneNode* node = nullptr;
    RigidBody* body = nullptr;
    FloatingObject* floating = nullptr;
};

TEST_F(Floating, LiftIsOneGravityPerUnitOfTheLiftFactorWhateverTheMass)
{
    const float g = 9.81f;
    struct Case {
        const char* name;
        float height; ///< of the buoyancy point above the water level
        float vy;
        float mass;
        float lift;
    } cases[] = {
        {"at floatHeight: k = 0", 0.5f, 0.0f, 1.0f, 0.0f},
        {"above floatHeight", 0.8f, 0.0f, 1.0f, 0.0f},
        {"at the water, at rest", 0.0f, 0.0f, 1.0f, g},
        {"at the water, at rest, heavy", 0.0f, 0.0f, 4.0f, g},
        {"halfway up: k = 0.5", 0.25f, 0.0f, 2.0f, 0.5f * g},
        {"a floatHeight deep: k = 2", -0.5f, 0.0f, 1.0f, 2.0f * g},
        {"sinking at 2 m/s", 0.0f, -2.0f, 1.0f, 1.2f * g},
        {"rising at 2 m/s", 0.0f, 2.0f, 1.0f, 0.8f * g},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(liftAt(floating->waterLevel + c.height, c.vy, c.mass), c.lift, 1e-3f * g + 1e-3f);
    }
}

TEST_F(Floating, TheBuoyancyPointFollowsTheNodesOrientation)
{
    floating->buoyancyCentreOffset = {0.0f, 0.0f, 0.5f};
    node->setRotation(eulerToQuat({90.0f, 0.0f, 0.0f})); // nose straight down: the point 0.5 m lower
    EXPECT_NEAR(liftAt(floating->waterLevel + 0.5f, 0.0f, 1.0f), 9.81f, 1e-2f);
}

TEST_F(Floating, SetsTheCentreOfMassEveryStep)
{
    body->setCenterOfMass({0.0f, 1.0f, 0.0f});
    floating->onPhysicsStep();
    EXPECT_EQ(body->centerOfMass(), FloatingObject::kCentreOfMass);
}

TEST_F(Floating, HeightIsTheWholeMetresAboveTheWaterTruncated)
{
    struct Case {
        float above;
        int height;
    } cases[] = {{2.7f, 2}, {0.9f, 0}, {-0.5f, 0}, {-0.9f, 0}, {-1.2f, -1}, {5.0f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.above << " m above the water");
        node->setPosition({0.0f, floating->waterLevel + c.above, 0.0f});
        floating->onPhysicsStep();
        EXPECT_EQ(floating->height, c.height);
    }
}

TEST_F(Floating, WithoutItsPartsItFloatsNothingAndSaysSo)
{
    std::vector<std::string> lines;
    engine.log().setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    floating->rb = nullptr;
    floating->onPhysicsStep();
    floating->onPhysicsStep();
    ASSERT_EQ(lines.size(), 1u) << "one line, not one per step";
    EXPECT_NE(lines[0].find("FloatingObject needs rb"), std::string::npos);
}

} // namespace
} // namespace wf::test
