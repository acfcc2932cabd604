// Resting contacts that must neither sink nor jitter, fast bodies against thin walls, and a
// fixed step that changes while the world runs.

#include "PhysicsTestKit.h"

#include "platform/math/Math.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace wf::test {
namespace {

// Friction 0.6 holds a crate up to atan(0.6) = 31 degrees; the solver is only approximate near
// that limit, so the slope stays well inside it (the game's ramps are 15 degrees).
constexpr float kSlopeDegrees = 25.0f;

class StabilityTest : public PhysicsFixture {
public:
    StabilityTest() { physics().setGravity({0, -9.81f, 0}); }

    /// A triangular prism 4 m wide (x) rising 30° along +z: the slope starts at z = −2, y = 0.
    static void wedgeMesh(std::vector<Vec3>& v, std::vector<std::int32_t>& t)
    {
        const float run = 4.0f;
        const float rise = run * std::tan(toRadians(kSlopeDegrees));
        v = {{-2, 0, -2}, {2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {-2, rise, 2}, {2, rise, 2}};
        t = {0, 2, 4, 1, 5, 3, // sides
             0, 1, 3, 0, 3, 2, // bottom
             2, 3, 5, 2, 5, 4, // back
             0, 4, 5, 0, 5, 1}; // slope
    }

    /// Two triangles spanning 200 m × 200 m at y = 0.
    static void planeMesh(std::vector<Vec3>& v, std::vector<std::int32_t>& t)
    {
        v = {{-100, 0, -100}, {100, 0, -100}, {-100, 0, 100}, {100, 0, 100}};
        t = {0, 2, 1, 1, 2, 3};
    }

    /// Steps `seconds` and returns the largest distance the node moved between two steps.
    float settle(SceneNode& n, float seconds, float dt = kStep)
    {
        float largest = 0.0f;
        Vec3 last = n.position();
        for (int i = 0; i < static_cast<int>(std::round(seconds / dt)); ++i) {
            steps(1, dt);
            largest = std::max(largest, glm::length(n.position() - last));
            last = n.position();
        }
        return largest;
    }
};

enum class Support { HullWedge, TriangleWedge, TiltedBox };

TEST_F(StabilityTest, BoxRestsOnASteepWedge)
{
    const std::pair<const char*, Support> cases[] = {
        {"convex hull wedge", Support::HullWedge},
        {"triangle mesh wedge", Support::TriangleWedge},
        {"tilted box", Support::TiltedBox},
    };
    const Quat slope = angleAxis(-kSlopeDegrees, kVecRight); // nose up: +z rises
    const Vec3 up = slope * kVecUp;
    for (const auto& [name, support] : cases) {
        SCOPED_TRACE(name);
        SceneNode& ramp = node("Ramp");
        ramp.setTag("Ramp");
        if (support == Support::TiltedBox) {
            ramp.setRotation(slope);
            box(ramp, {4, 1, 5}).setCenter({0, -0.5f, 0}); // top face through the origin
        } else {
            std::vector<Vec3> v;
            std::vector<std::int32_t> t;
            wedgeMesh(v, t);
            ramp.setPosition({0, -std::tan(toRadians(kSlopeDegrees)) * 2.0f, 0}); // slope through the origin
            MeshCollider& mesh = ramp.addComponent<MeshCollider>();
            mesh.setConvex(support == Support::HullWedge);
            mesh.setMesh(v, t);
        }
        ContactScript& onRamp = listen(ramp);

        // A 1 m crate placed just above the slope, turned with it.
        SceneNode& crate = node("Crate");
        crate.setPositionAndRotation(up * 0.52f, slope);
        box(crate, {1, 1, 1});
        body(crate, 20.0f);

        settle(crate, 1.0f);
        const Vec3 rested = crate.position();
        const float jitter = settle(crate, 2.0f);
        // Resting on the surface (a hull has a 1 cm skin) and held there by friction.
        const float height = glm::dot(rested, up);
        EXPECT_NEAR(height, support == Support::HullWedge ? 0.51f : 0.5f, 0.02f);
        EXPECT_LT(glm::length(crate.position() - rested), 0.01f) << "slid or sank";
        EXPECT_LT(jitter, 0.002f);
        EXPECT_LT(glm::length(crate.getComponent<RigidBody>()->velocity()), 0.05f);
        EXPECT_EQ(onRamp.joined(), "collision+ Crate#Untagged") << "one contact, never broken";
        engine.destroyImmediate(crate);
        engine.destroyImmediate(ramp);
    }
}

TEST_F(StabilityTest, BoxRestsOnTheWaterPlane)
{
    const std::pair<const char*, bool> cases[] = {{"thin box plane", false}, {"two-triangle plane", true}};
    for (const auto& [name, triangles] : cases) {
        SCOPED_TRACE(name);
        SceneNode& water = node("Water");
        water.setTag("Water");
        if (triangles) {
            std::vector<Vec3> v;
            std::vector<std::int32_t> t;
            planeMesh(v, t);
            water.addComponent<MeshCollider>().setMesh(v, t);
        } else {
            box(water, {200, 0.2f, 200}).setCenter({0, -0.1f, 0});
        }
        ContactScript& onWater = listen(water);

        SceneNode& crate = node("Crate", {3, 2, -4});
        crate.setEulerAngles({0, 35, 0});
        box(crate, {1.2f, 0.6f, 2.0f});
        body(crate, 250.0f);

        settle(crate, 2.0f);
        const Vec3 rested = crate.position();
        const float jitter = settle(crate, 2.0f);
        EXPECT_NEAR(rested.y, 0.3f, 0.01f);
        EXPECT_NEAR(crate.position().y, 0.3f, 0.01f);
        EXPECT_LT(glm::length(crate.position() - rested), 0.002f);
        EXPECT_LT(jitter, 0.001f);
        EXPECT_LT(angleBetween(crate.up(), kVecUp), 0.5f);
        EXPECT_EQ(onWater.joined(), "collision+ Crate#Untagged");
        engine.destroyImmediate(crate);
        engine.destroyImmediate(water);
    }
}

struct FastCase {
    const char* name;
    ColliderShape shape;
    bool meshWall;
    float dt;
};

TEST_F(StabilityTest, FastBodiesDoNotPassThroughAThinWall)
{
    const FastCase cases[] = {
        {"ball against a box wall", ColliderShape::Sphere, false, 0.02f},
        {"box against a box wall", ColliderShape::Box, false, 0.02f},
        {"capsule against a box wall", ColliderShape::Capsule, false, 0.02f},
        {"box against a triangle wall", ColliderShape::Box, true, 0.02f},
        {"ball against a triangle wall", ColliderShape::Sphere, true, 0.02f},
        {"box against a box wall in slow motion", ColliderShape::Box, false, 0.005f},
    };
    physics().setGravity({0, 0, 0});
    for (const FastCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A 0.3 m wall whose near face is at z = 10.
        SceneNode& wall = node("Wall", {0, 0, 10.15f});
        if (c.meshWall) {
            const float h = 0.15f;
            const std::vector<Vec3> v = {{-5, -5, -h}, {5, -5, -h}, {-5, 5, -h}, {5, 5, -h},
                                         {-5, -5, h},  {5, -5, h},  {-5, 5, h},  {5, 5, h}};
            const std::vector<std::int32_t> t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            wall.addComponent<MeshCollider>().setMesh(v, t);
        } else {
            box(wall, {10, 10, 0.3f});
        }
        ContactScript& onWall = listen(wall);

        // A body 0.3-0.4 m thick along its path at 40 m/s: 0.8 m per step, so without a sweep
        // one step ends 5 cm short of the wall and the next 5 cm past it.
        SceneNode& rider = node("Rider", {0.3f, 0.1f, 9.75f - 12 * 0.8f});
        if (c.shape == ColliderShape::Sphere) sphere(rider, 0.2f);
        if (c.shape == ColliderShape::Box) box(rider, {0.8f, 0.6f, 0.3f});
        if (c.shape == ColliderShape::Capsule) {
            auto& capsule = rider.addComponent<CapsuleCollider>();
            capsule.setRadius(0.2f);
            capsule.setHeight(1.2f);
            capsule.setDirection(0);
        }
        RigidBody& b = body(rider, 300.0f);
        b.setVelocity({0, 0, 40});

        settle(rider, 1.0f, c.dt);
        EXPECT_LT(rider.position().z, 10.0f) << "went through the wall";
        EXPECT_LT(b.velocity().z, 1.0f);
        EXPECT_EQ(onWall.heard.empty() ? "" : onWall.heard.front(), "collision+ Rider#Untagged");
        engine.destroyImmediate(rider);
        engine.destroyImmediate(wall);
    }
}

TEST_F(StabilityTest, ChangingTheFixedStepKeepsARestingBodyAtRest)
{
    SceneNode& water = node("Water");
    box(water, {50, 0.2f, 50}).setCenter({0, -0.1f, 0});
    ContactScript& onWater = listen(water);
    SceneNode& crate = node("Crate", {0, 0.3f, 0});
    box(crate, {1, 0.6f, 1});
    RigidBody& b = body(crate, 80.0f);
    b.setDrag(1.0f);
    settle(crate, 1.0f);

    // Slow motion and back, several times, as the action camera does.
    float jitter = 0.0f;
    for (int round = 0; round < 4; ++round) {
        jitter = std::max(jitter, settle(crate, 0.5f, 0.005f));
        jitter = std::max(jitter, settle(crate, 0.5f, 0.02f));
    }
    EXPECT_NEAR(crate.position().y, 0.3f, 0.01f);
    EXPECT_LT(jitter, 0.001f);
    EXPECT_EQ(onWater.joined(), "collision+ Crate#Untagged");

    // Drag and gravity follow the step: a body in the air keeps its course through a change.
    SceneNode& ball = node("Ball", {0, 20, 0});
    sphere(ball, 0.5f);
    RigidBody& flying = body(ball);
    flying.setDrag(1.0f);
    flying.setVelocity({2, 0, 0});
    steps(1, 0.005f);
    expectNear(flying.velocity(), {2.0f / 1.005f, -9.81f * 0.005f / 1.005f, 0}, 1e-4f);
    const Vec3 slow = flying.velocity();
    steps(1, 0.02f);
    expectNear(flying.velocity(), (slow + Vec3{0, -9.81f * 0.02f, 0}) / 1.02f, 1e-4f);
}

} // namespace
} // namespace wf::test
