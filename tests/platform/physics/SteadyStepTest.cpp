// Once the world is built and has seen its working set of contacts, a step allocates nothing:
// neither our code (counted through the sanitizer's malloc hook when it is there) nor the
// simulation library (counted by the world itself).

#include "PhysicsTestKit.h"

#include "platform/math/Math.h"
#include "support/AllocationCounter.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstddef>
#include <vector>


namespace wf::test {
namespace {

/// Counts contacts without touching the heap (the kit's script and listener write strings).
class Tally : public ScriptComponent {
public:
    int heard = 0;
    void onTriggerEnter(Collider&) override { ++heard; }
    void onTriggerExit(Collider&) override { ++heard; }
    void onCollisionEnter(const Collision&) override { ++heard; }
    void onCollisionExit(const Collision&) override { ++heard; }
};

class SteadyStepTest : public PhysicsFixture {
public:
    SteadyStepTest() { physics().setContactListener(nullptr); }

    std::vector<RigidBody*> riders;

    void build()
    {
        physics().setGravity({0, -9.81f, 0});
        SceneNode& ground = node("Ground");
        box(ground, {200, 1, 200}).setCenter({0, -0.5f, 0});
        ground.addComponent<Tally>();
        SceneNode& water = node("Water");
        water.setTag("Water");
        box(water, {60, 4, 60}, true);
        water.addComponent<Tally>();
        std::vector<Vec3> v = {{-2, 0, 0}, {2, 0, 0}, {-2, 0, 6}, {2, 0, 6}, {-2, 1, 6}, {2, 1, 6}};
        std::vector<std::int32_t> t = {0, 2, 4, 1, 5, 3, 0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 0, 4, 5, 0, 5, 1};
        for (int i = 0; i < 8; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
            SceneNode& gate = node("Gate", {20 * std::cos(a), 1, 20 * std::sin(a)});
            box(gate, {8, 4, 8}, true);
            gate.addComponent<Tally>();
            SceneNode& ramp = node("Ramp", {20 * std::cos(a + 0.3f), 0, 20 * std::sin(a + 0.3f)});
            ramp.setEulerAngles({0, toDegrees(-a - 0.3f), 0});
            auto& hull = ramp.addComponent<MeshCollider>();
            hull.setConvex(i % 2 == 0);
            hull.setMesh(v, t);
            ramp.addComponent<Tally>();
        }
        for (int i = 0; i < 4; ++i) {
            SceneNode& ski = node("Ski", {20.0f + static_cast<float>(i), 0.6f, 0});
            RigidBody& b = body(ski, 200.0f);
            b.setCenterOfMass({0, -0.2f, 0});
            b.setConstraints(80);
            ski.addComponent<Tally>();
            SceneNode& hull = node("Hull", {0, 0, 0}, &ski);
            auto& capsule = hull.addComponent<CapsuleCollider>();
            capsule.setRadius(0.4f);
            capsule.setHeight(2.4f);
            capsule.setDirection(2);
            riders.push_back(&b);
        }
        SceneNode& crate = node("Crate", {0, 0.5f, 0}); // resting the whole time
        box(crate, {1, 1, 1});
        body(crate, 30.0f);
    }

    /// Steers every rider round the circle of radius 20, and keeps the water on the first.
    void drive()
    {
        for (RigidBody* b : riders) {
            const Vec3 p = b->position();
            const Vec3 flat{p.x, 0, p.z};
            const float r = glm::length(flat);
            const Vec3 tangent = glm::normalize(Vec3{-p.z, 0, p.x});
            const Vec3 inward = -flat / r;
            b->addForce((tangent * 12.0f - Vec3{b->velocity().x, 0, b->velocity().z}) * 2.0f, ForceMode::Acceleration);
            b->addForce(inward * (0.6f * (r - 20.0f) + 144.0f / 20.0f), ForceMode::Acceleration);
            b->addForceAtPosition({0, 50, 0}, p + b->rotation() * Vec3{0, 0, 1}, ForceMode::Force);
        }
        node0().setPosition(riders.front()->position() * Vec3{1, 0, 1});
    }
    SceneNode& node0() { return *engine.activeScene().findPath("Water"); }
};

TEST_F(SteadyStepTest, AStepAllocatesNothingOnceTheCourseHasBeenRidden)
{
    build();
    for (int i = 0; i < 1500; ++i) {
        drive();
        steps(1);
    }
    const std::uint64_t library = physics().stats().libraryAllocations;
    ASSERT_GT(library, 0u) << "the library's allocations are not being counted";
    AllocationCounter::start();
    for (int i = 0; i < 1000; ++i) {
        drive();
        steps(1);
    }
    const long ours = AllocationCounter::stop();
    EXPECT_EQ(physics().stats().libraryAllocations - library, 0u);
    if (AllocationCounter::available()) {
        EXPECT_EQ(ours, 0);
    }
    // The riders really went round through the gates and over the ramps meanwhile.
    int heard = 0;
    for (std::size_t i = 0; i < engine.activeScene().rootCount(); ++i) {
        if (auto* s = engine.activeScene().root(i)->getComponent<Tally>()) heard += s->heard;
    }
    EXPECT_GT(heard, 100);
}

TEST_F(SteadyStepTest, AGateSwitchedOnMidRideFindsItsShapeBuilt)
{
    // Gates start inactive and switch on one by one as the level goes; their boxes are built
    // when the scene is prepared, not in the frame a gate appears (about a hundred library
    // allocations each for a box's contact features).
    build();
    std::vector<SceneNode*> gates;
    for (int i = 0; i < 4; ++i) {
        SceneNode& gate = node("LateGate", {20.0f * static_cast<float>(i % 2 ? 1 : -1), 1, 5.0f * static_cast<float>(i)});
        box(gate, {9.0f + static_cast<float>(i), 4, 2}, true);
        gate.addComponent<Tally>();
        gate.setActive(false);
        gates.push_back(&gate);
    }
    for (std::size_t i = 0; i < engine.activeScene().rootCount(); ++i) physics().prepare(*engine.activeScene().root(i));
    for (int i = 0; i < 600; ++i) {
        drive();
        steps(1);
    }
    for (SceneNode* gate : gates) {
        const std::uint64_t before = physics().stats().libraryAllocations;
        gate->setActive(true);
        drive();
        steps(1);
        // Its collision object and its broadphase entry, nothing more.
        EXPECT_LE(physics().stats().libraryAllocations - before, 8u) << gate->position().z;
    }
}

} // namespace
} // namespace wf::test
