// Trigger and collision reports: who hears them, when, and what ends them silently. The
// contract listener of the fixture checks every pair in every case.

#include "PhysicsTestKit.h"

#include "platform/math/Math.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace wf::test {
namespace {

using Scripts = std::map<std::string, ContactScript*>;

class ContactTest : public PhysicsFixture {
public:
    /// A 2 m trigger box "Gate" at `at` with a script.
    ContactScript& gate(Vec3 at = Vec3{0.0f})
    {
        SceneNode& n = node("Gate", at);
        box(n, {2, 2, 2}, true);
        return listen(n);
    }
    /// A ball body "Ball" of radius 0.25 with a script on its node.
    ContactScript& ball(Vec3 at, Vec3 velocity = Vec3{0.0f})
    {
        SceneNode& n = node("Ball", at);
        sphere(n, 0.25f);
        body(n).setVelocity(velocity);
        return listen(n);
    }
    static Collider& colliderOf(ContactScript& s) { return *s.node().getComponent<Collider>(); }

    void clearScene()
    {
        Scene& scene = engine.activeScene();
        while (scene.rootCount() > 0) engine.destroyImmediate(*scene.root(scene.rootCount() - 1));
        engine.frame(1.0f / 60.0f); // releases the destroyed objects
        EXPECT_EQ(contract.openCount(), 0u) << "destruction must end every contact";
    }
};

struct ContactCase {
    const char* name;
    /// Builds the scene, steps it, and returns the scripts to check by label.
    std::function<Scripts(ContactTest&)> play;
    std::map<std::string, std::string> heard;
    std::vector<std::string> pairEvents; ///< as the contract listener saw them
};

TEST_F(ContactTest, ReportsFollowTheContract)
{
    const ContactCase cases[] = {
        {"a body enters and leaves a trigger",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& b = f.ball({-3, 0, 0}, {5, 0, 0});
             f.steps(60);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball, trigger- Ball"}, {"ball", "trigger+ Gate, trigger- Gate"}},
         {"enter Ball/Gate", "exit Ball/Gate"}},

        {"a child collider enters and reports itself; the body's node hears it too",
         [](ContactTest& f) {
             auto& g = f.gate();
             SceneNode& ski = f.node("Ski", {-3, 0, 0});
             f.body(ski).setVelocity({5, 0, 0});
             auto& root = f.listen(ski);
             SceneNode& hull = f.node("Hull", {0, 0.5f, 0}, &ski);
             hull.setTag("PlayerMesh");
             f.sphere(hull, 0.25f);
             auto& onHull = f.listen(hull);
             g.onEnterHook = [](ContactScript& s) {
                 // The trigger sees the hull's own collider, node and tag.
                 EXPECT_EQ(s.heard.back(), "trigger+ Hull");
             };
             f.steps(30);
             return Scripts{{"gate", &g}, {"root", &root}, {"hull", &onHull}};
         },
         {{"gate", "trigger+ Hull"}, {"root", "trigger+ Gate"}, {"hull", "trigger+ Gate"}},
         {"enter Gate/Hull"}},

        {"a trigger switched off and on with the body inside",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& b = f.ball({0, 0, 0});
             f.steps(3);
             colliderOf(g).setEnabled(false);
             f.steps(3);
             colliderOf(g).setEnabled(true);
             f.steps(3);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball, trigger+ Ball"}, {"ball", "trigger+ Gate, trigger+ Gate"}},
         {"enter Ball/Gate", "dropped Ball/Gate", "enter Ball/Gate"}},

        {"an object deactivated inside a volume, then activated again",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& b = f.ball({0.5f, 0, 0});
             f.steps(2);
             b.node().setActive(false);
             f.steps(2);
             b.node().setActive(true);
             f.steps(2);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball, trigger+ Ball"}, {"ball", "trigger+ Gate, trigger+ Gate"}},
         {"enter Ball/Gate", "dropped Ball/Gate", "enter Ball/Gate"}},

        {"an object destroyed inside a volume",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& b = f.ball({0.5f, 0, 0});
             f.steps(2);
             f.engine.destroyImmediate(b.node());
             f.steps(2);
             return Scripts{{"gate", &g}};
         },
         {{"gate", "trigger+ Ball"}},
         {"enter Ball/Gate", "dropped Ball/Gate"}},

        {"a collision begins and ends with a tagged box",
         [](ContactTest& f) {
             SceneNode& wall = f.node("Wall", {2, 0, 0});
             wall.setTag("Track");
             f.box(wall, {1, 4, 4});
             auto& w = f.listen(wall);
             auto& b = f.ball({0, 0, 0}, {4, 0, 0});
             f.steps(30); // hits the wall at x = 1.25 and stops there
             b.node().getComponent<RigidBody>()->setVelocity({-4, 0, 0});
             f.steps(10);
             return Scripts{{"wall", &w}, {"ball", &b}};
         },
         {{"wall", "collision+ Ball#Untagged, collision- Ball#Untagged"},
          {"ball", "collision+ Wall#Track, collision- Wall#Track"}},
         {"enter Ball/Wall", "exit Ball/Wall"}},

        {"a body created inside a volume enters at the first step",
         [](ContactTest& f) {
             auto& b = f.ball({0, 0, 0});
             auto& g = f.gate();
             f.steps(1);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball"}, {"ball", "trigger+ Gate"}},
         {"enter Ball/Gate"}},

        {"a disabled script still hears contacts",
         [](ContactTest& f) {
             auto& g = f.gate();
             g.setEnabled(false);
             auto& b = f.ball({-2, 0, 0}, {5, 0, 0});
             f.steps(60);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball, trigger- Ball"}, {"ball", "trigger+ Gate, trigger- Gate"}},
         {"enter Ball/Gate", "exit Ball/Gate"}},

        {"a script destroyed by an earlier callback is not called",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& second = f.listen(g.node());
             g.onEnterHook = [&second](ContactScript& s) { s.engine().destroyImmediate(second); };
             auto& b = f.ball({0, 0, 0});
             f.steps(2);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball"}, {"ball", "trigger+ Gate"}},
         {"enter Ball/Gate"}},

        {"a callback that switches the other collider off ends the contact for everyone",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& b = f.ball({0, 0, 0});
             g.onEnterHook = [&b](ContactScript&) { colliderOf(b).setEnabled(false); };
             f.steps(3);
             return Scripts{{"gate", &g}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball"}, {"ball", ""}},
         {"enter Ball/Gate", "dropped Ball/Gate"}},

        {"a callback that switches its own collider off: the rest of the contact is not delivered",
         [](ContactTest& f) {
             auto& g = f.gate();
             auto& second = f.listen(g.node());
             g.onEnterHook = [](ContactScript& s) { colliderOf(s).setEnabled(false); };
             auto& b = f.ball({0, 0, 0});
             f.steps(3);
             return Scripts{{"gate", &g}, {"second", &second}, {"ball", &b}};
         },
         {{"gate", "trigger+ Ball"}, {"second", ""}, {"ball", ""}},
         {"enter Ball/Gate", "dropped Ball/Gate"}},

        {"a collider that turns into a trigger starts over as a trigger",
         [](ContactTest& f) {
             SceneNode& wall = f.node("Wall", {0.5f, 0, 0});
             auto& solid = f.box(wall, {1, 4, 4});
             auto& w = f.listen(wall);
             auto& b = f.ball({0, 0, 0});
             f.steps(2);
             solid.setTrigger(true);
             f.steps(2);
             return Scripts{{"wall", &w}, {"ball", &b}};
         },
         {{"wall", "collision+ Ball#Untagged, trigger+ Ball"}, {"ball", "collision+ Wall#Untagged, trigger+ Wall"}},
         {"enter Ball/Wall", "dropped Ball/Wall", "enter Ball/Wall"}},

        {"a kinematic body moved through a trigger reports; against a static solid it does not",
         [](ContactTest& f) {
             auto& g = f.gate();
             SceneNode& wall = f.node("Wall", {0, 0, 0});
             f.box(wall, {0.5f, 0.5f, 0.5f});
             auto& w = f.listen(wall);
             SceneNode& paddle = f.node("Paddle", {-3, 0, 0});
             f.box(paddle, {0.5f, 0.5f, 0.5f});
             f.body(paddle).setKinematic(true);
             auto& p = f.listen(paddle);
             for (int i = 0; i < 60; ++i) {
                 paddle.setPosition({-3.0f + 0.1f * static_cast<float>(i), 0, 0});
                 f.steps(1);
             }
             return Scripts{{"gate", &g}, {"wall", &w}, {"paddle", &p}};
         },
         {{"gate", "trigger+ Paddle, trigger- Paddle"}, {"wall", ""}, {"paddle", "trigger+ Gate, trigger- Gate"}},
         {"enter Gate/Paddle", "exit Gate/Paddle"}},

        {"static colliders never report to each other, even when one is moved onto the other",
         [](ContactTest& f) {
             auto& g = f.gate({5, 0, 0});
             SceneNode& rock = f.node("Rock");
             f.box(rock, {1, 1, 1});
             auto& r = f.listen(rock);
             f.steps(2);
             g.node().setPosition({0, 0, 0});
             f.steps(2);
             return Scripts{{"gate", &g}, {"rock", &r}};
         },
         {{"gate", ""}, {"rock", ""}},
         {}},

        {"two bodies that collide both hear it",
         [](ContactTest& f) {
             auto& a = f.ball({-1, 0, 0}, {2, 0, 0});
             SceneNode& other = f.node("Other", {1, 0, 0});
             other.setTag("AI");
             f.sphere(other, 0.25f);
             f.body(other).setVelocity({-2, 0, 0});
             auto& o = f.listen(other);
             f.steps(30);
             return Scripts{{"ball", &a}, {"other", &o}};
         },
         {{"ball", "collision+ Other#AI, collision- Other#AI"}, {"other", "collision+ Ball#Untagged, collision- Ball#Untagged"}},
         {"enter Ball/Other", "exit Ball/Other"}},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        contract.events.clear();
        Scripts scripts = c.play(*this);
        for (const auto& [label, text] : c.heard) {
            ASSERT_TRUE(scripts.count(label)) << label;
            EXPECT_EQ(scripts[label]->joined(), text) << label;
        }
        EXPECT_EQ(contract.events, c.pairEvents);
        clearScene();
    }
}

TEST_F(ContactTest, ATriggerReportsWhenTheSurfacesMeetAndPart)
{
    struct ShapeCase {
        const char* name;
        std::function<void(ContactTest&, SceneNode&)> add;
        float halfWidth; ///< along x, the way it moves
    };
    const ShapeCase shapes[] = {
        {"ball", [](ContactTest& f, SceneNode& n) { f.sphere(n, 0.25f); }, 0.25f},
        {"box", [](ContactTest& f, SceneNode& n) { f.box(n, {0.6f, 0.4f, 0.4f}); }, 0.3f},
        {"capsule along x",
         [](ContactTest&, SceneNode& n) {
             auto& c = n.addComponent<CapsuleCollider>();
             c.setRadius(0.2f);
             c.setHeight(1.0f);
             c.setDirection(0);
         },
         0.5f},
    };
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ContactScript& g = gate(); // spans x = -1 .. 1
        SceneNode& mover = node("Mover", {-3, 0.3f, 0.2f});
        shape.add(*this, mover);
        body(mover).setVelocity({1, 0, 0}); // 2 cm per step
        float enteredAt = 0.0f;
        float leftAt = 0.0f;
        for (int i = 0; i < 300 && leftAt == 0.0f; ++i) {
            const std::size_t heard = g.heard.size();
            steps(1);
            if (g.heard.size() == heard) continue;
            (heard == 0 ? enteredAt : leftAt) = mover.position().x;
        }
        EXPECT_EQ(g.joined(), "trigger+ Mover, trigger- Mover");
        // Reported after the step in which the surfaces met (within one step of 2 cm), and
        // after they are 2 cm apart on the far side.
        EXPECT_GE(enteredAt + shape.halfWidth, -1.0f - 0.002f);
        EXPECT_LE(enteredAt + shape.halfWidth, -1.0f + 0.03f);
        EXPECT_GE(leftAt - shape.halfWidth, 1.0f + 0.02f);
        EXPECT_LE(leftAt - shape.halfWidth, 1.0f + 0.06f);
        engine.destroyImmediate(mover);
        engine.destroyImmediate(g.node());
    }
}

TEST_F(ContactTest, CollisionCarriesTheOtherSideAndTheFirstContactPoint)
{
    physics().setGravity({0, -9.81f, 0});
    SceneNode& ground = node("Ground", {0, -0.5f, 0});
    ground.setTag("Water");
    box(ground, {20, 1, 20});
    ContactScript& onGround = listen(ground);

    SceneNode& crate = node("Crate", {2, 1, -3});
    box(crate, {1, 1, 1});
    RigidBody& body = this->body(crate, 3.0f);
    ContactScript& onCrate = listen(crate);

    for (int i = 0; i < 50 && onCrate.heard.empty(); ++i) steps(1);
    ASSERT_EQ(onCrate.joined(), "collision+ Ground#Water");
    ASSERT_EQ(onGround.joined(), "collision+ Crate#Untagged");

    const Collision& c = onCrate.lastEnter;
    EXPECT_EQ(c.node.get(), &ground);
    EXPECT_EQ(c.collider.get(), ground.getComponent<Collider>());
    EXPECT_FALSE(c.rigidBody); // the ground is static
    ASSERT_GE(c.contactCount(), 1u);
    // The first point lies on the ground's top face under the crate, and the deepest.
    const ContactPoint first = c.contact();
    EXPECT_NEAR(first.point.y, 0.0f, 0.05f);
    EXPECT_LE(std::abs(first.point.x - 2.0f), 0.51f);
    EXPECT_LE(std::abs(first.point.z + 3.0f), 0.51f);
    expectNear(first.normal, {0, 1, 0}, 1e-3f); // pushes the crate up
    for (const ContactPoint& p : c.contacts()) EXPECT_GE(p.separation, first.separation);
    // The ground approached the falling crate from below.
    EXPECT_GT(c.relativeVelocity.y, 1.0f);

    const Collision& g = onGround.lastEnter;
    EXPECT_EQ(g.rigidBody.get(), &body);
    EXPECT_EQ(g.tag, "Untagged");
    expectNear(g.contact().normal, {0, -1, 0}, 1e-3f);
    EXPECT_NEAR(g.contact().point.y, first.point.y, 1e-5f);
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
}

TEST_F(ContactTest, AScriptOnBothTheColliderAndTheBodyNodeHearsEachContactOnce)
{
    ContactScript& g = gate();
    ContactScript& b = ball({0, 0, 0});
    steps(3);
    EXPECT_EQ(b.joined(), "trigger+ Gate");
    EXPECT_EQ(g.joined(), "trigger+ Ball");
}

TEST_F(ContactTest, ATurnedVolumeHoldsWhatIsInsideItAndNotWhatIsInItsCorners)
{
    // A 4 m box turned 45 degrees: its world bounding box reaches x = z = 2.83, its faces
    // only |x| + |z| = 2.83. A ball deep inside takes the quick inside test; one in a corner
    // of the bounding box but outside the faces must still be apart.
    physics().setGravity({0, 0, 0});
    SceneNode& volume = node("Volume");
    volume.setEulerAngles({0, 45, 0});
    box(volume, {4, 4, 4}, true);
    ContactScript& v = listen(volume);
    ContactScript& b = ball({1.9f, 0, 1.9f});
    steps(2);
    EXPECT_EQ(v.joined(), "") << "in the corner of the bounding box, outside the faces";
    b.node().setPosition({0.5f, 1.0f, -0.5f});
    steps(2);
    EXPECT_EQ(v.joined(), "trigger+ Ball");
    b.node().setPosition({1.2f, 0, 1.2f}); // inside the faces, its bounding box not: the full query
    steps(2);
    EXPECT_EQ(v.joined(), "trigger+ Ball");
    b.node().setPosition({1.9f, 0, 1.9f});
    steps(2);
    EXPECT_EQ(v.joined(), "trigger+ Ball, trigger- Ball");
}

TEST_F(ContactTest, AStaticTriggerFollowsItsNodeAndItsParent)
{
    SceneNode& rig = node("Rig", {0, 0, 20});
    SceneNode& water = node("Water", {0, 0, 0}, &rig);
    box(water, {4, 1, 4}, true);
    ContactScript& w = listen(water);
    ball({0, 0, 0});
    steps(2);
    EXPECT_EQ(w.joined(), "");
    rig.setPosition({0, 0, 0}); // moving the parent moves the trigger
    steps(2);
    EXPECT_EQ(w.joined(), "trigger+ Ball");
    water.setLocalPosition({10, 0, 0});
    steps(2);
    EXPECT_EQ(w.joined(), "trigger+ Ball, trigger- Ball");
}

TEST_F(ContactTest, AStaticTriggerMovedInSmallStepsMeetsABallWhereTheirSurfacesDo)
{
    // The broadphase holds a moving static collider by wider bounds than its own and updates
    // it there only now and then: the pair must still be found, and reported only where the
    // shapes meet. A 2 m gate passes a ball of radius 0.25 at the origin, 5 cm a step.
    ContactScript& g = gate({-4, 0, 0});
    ball({0, 0, 0});
    int enteredAt = -1;
    int leftAt = -1;
    for (int step = 1; step <= 160; ++step) {
        g.node().setPosition({-4.0f + 0.05f * static_cast<float>(step), 0, 0});
        steps(1);
        if (enteredAt < 0 && g.joined() == "trigger+ Ball") enteredAt = step;
        if (leftAt < 0 && g.joined() == "trigger+ Ball, trigger- Ball") leftAt = step;
    }
    // Faces meet at x = -1.25 (step 55) and part at x = 1.25 (step 105), within the contact
    // tracker's begin and keep distances of a centimetre or two.
    EXPECT_NEAR(enteredAt, 55, 1);
    EXPECT_NEAR(leftAt, 105, 1);
    EXPECT_EQ(g.joined(), "trigger+ Ball, trigger- Ball");
}

TEST_F(ContactTest, AChildColliderMovedWithinItsBodyMovesItsShape)
{
    gate({0, 0, 0});
    SceneNode& ski = node("Ski", {0, 5, 0});
    body(ski);
    SceneNode& hull = node("Hull", {0, 0, 0}, &ski);
    sphere(hull, 0.25f);
    ContactScript& h = listen(hull);
    steps(2);
    EXPECT_EQ(h.joined(), "");
    hull.setLocalPosition({0, -5, 0}); // reaches down into the gate
    steps(2);
    EXPECT_EQ(h.joined(), "trigger+ Gate");
    EXPECT_NEAR(ski.position().y, 5.0f, 1e-4f);
}

// A body whose one solid sits unturned on its centre of mass collides as that solid's own shape,
// any other body as a compound of its solids: both rest on the floor where the box's face meets
// it and report the floor.
TEST_F(ContactTest, ABodysOneSolidRestsAndReportsAlikeOnAndOffItsCentreOfMass)
{
    struct Case {
        const char* name;
        Vec3 boxCenter;
        Vec3 centerOfMass;
        float turnDegrees; ///< of the hull about up; the 1 x 0.4 x 1 box rests alike
    };
    const Case cases[] = {
        {"on the centre", {0, 0, 0}, {0, 0, 0}, 0.0f},
        {"both moved alike", {0, -0.3f, 0}, {0, -0.3f, 0}, 0.0f},
        {"off the centre", {0, -0.3f, 0}, {0, 0, 0}, 0.0f},
        {"turned on the centre", {0, 0, 0}, {0, 0, 0}, 90.0f},
    };
    physics().setGravity({0, -10, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box(node("Floor", {0, -1, 0}), {10, 2, 10}); // top face at y = 0
        SceneNode& ski = node("Ski", {0, 1, 0});
        body(ski).setCenterOfMass(c.centerOfMass);
        SceneNode& hull = node("Hull", {}, &ski);
        hull.setLocalRotation(angleAxis(c.turnDegrees, kVecUp));
        box(hull, {1, 0.4f, 1}).setCenter(c.boxCenter);
        ContactScript& h = listen(hull);
        steps(100);
        EXPECT_EQ(h.joined(), "collision+ Floor#Untagged");
        EXPECT_NEAR(ski.position().y + c.boxCenter.y - 0.2f, 0.0f, 0.02f) << "the box's bottom face on the floor";
        clearScene();
    }
}

// Moving the centre of mass off the solid and back hands the body another shape each time; the
// contact it rests on carries on through both changes.
TEST_F(ContactTest, ARestingContactLastsWhileTheCentreOfMassLeavesTheSolidAndReturns)
{
    physics().setGravity({0, -10, 0});
    box(node("Floor", {0, -1, 0}), {10, 2, 10});
    SceneNode& ski = node("Ski", {0, 0.25f, 0});
    RigidBody& b = body(ski);
    box(ski, {1, 0.4f, 1});
    ContactScript& s = listen(ski);
    steps(50);
    ASSERT_EQ(s.joined(), "collision+ Floor#Untagged");
    for (const Vec3 com : {Vec3{0, -0.1f, 0}, Vec3{0.0f}}) {
        b.setCenterOfMass(com);
        steps(50);
        EXPECT_EQ(s.joined(), "collision+ Floor#Untagged");
        EXPECT_NEAR(ski.position().y, 0.2f, 0.02f);
    }
}

TEST_F(ContactTest, ACollidersBodyIsTheNearestBodyAboveIt)
{
    SceneNode& root = node("Root");
    SceneNode& middle = node("Middle", {}, &root);
    SceneNode& leaf = node("Leaf", {}, &middle);
    Collider& c = sphere(leaf, 0.1f); // added before any body
    EXPECT_EQ(c.attachedRigidBody(), nullptr);
    RigidBody& outer = body(root);
    EXPECT_EQ(c.attachedRigidBody(), &outer);
    RigidBody& inner = body(middle);
    EXPECT_EQ(c.attachedRigidBody(), &inner);
    inner.setEnabled(false);
    EXPECT_EQ(c.attachedRigidBody(), &outer);

    // In the simulation too: the collider moves with the outer body.
    physics().setGravity({0, -10, 0});
    steps(5);
    EXPECT_LT(leaf.position().y, -0.01f);
    EXPECT_NEAR(leaf.position().y, root.position().y, 1e-5f);
    EXPECT_NEAR(middle.position().y, root.position().y, 1e-5f);
}

TEST_F(ContactTest, LayersPairOnlyCollidersThatMeetEachOther)
{
    // A gate round a body with a solid hull and a trigger tip, as the stunt boxes hold a jet ski.
    struct Case {
        const char* name;
        int gateLayer;
        std::vector<std::int32_t> gateMeets;
        int tipLayer;
        std::vector<std::int32_t> tipMeets;
        std::vector<std::string> gateHears; // sorted
    };
    const Case cases[] = {
        {"every collider starts on layer 0, meeting all", 0, {}, 0, {}, {"trigger+ Hull", "trigger+ Tip"}},
        {"a gate meeting only layer 1 hears only the tip on it", 1, {1}, 1, {}, {"trigger+ Tip"}},
        {"the tip meeting only layer 2 misses the gate on layer 1", 1, {}, 0, {2}, {"trigger+ Hull"}},
        {"the tip meeting only its own layer misses the gate on layer 0", 0, {}, 1, {1}, {"trigger+ Hull"}},
        {"a gate on layers 2 and 1 hears the tip on layer 1", 2, {2, 1}, 1, {}, {"trigger+ Tip"}},
        {"a layer out of range is left out of the list, with a log line", 1, {40}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        ContactScript& g = gate();
        Collider& gateCollider = colliderOf(g);
        gateCollider.setLayer(c.gateLayer);
        gateCollider.setMeets(c.gateMeets);
        SceneNode& ski = node("Ski");
        body(ski);
        sphere(node("Hull", {0, -0.5f, 0}, &ski), 0.25f);
        SphereCollider& tip = sphere(node("Tip", {0, 0.5f, 0}, &ski), 0.2f, true);
        tip.setLayer(c.tipLayer);
        tip.setMeets(c.tipMeets);
        steps(2);
        std::vector<std::string> heard = g.heard;
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, c.gateHears);
        const bool outOfRange = std::ranges::any_of(c.gateMeets, [](int l) { return l >= Collider::kLayerCount; });
        const bool logged = std::ranges::any_of(logLines, [](const std::string& line) {
            return line.find("layer 40 is not between 0 and 31; ignored") != std::string::npos;
        });
        EXPECT_EQ(logged, outOfRange);
        clearScene();
    }
}

TEST_F(ContactTest, ChangingALiveCollidersLayersEndsItsContactsAndStartsTheNewOnes)
{
    ContactScript& g = gate();
    ball({0, 0, 0});
    steps(2);
    colliderOf(g).setMeets({1}); // the ball is on layer 0
    steps(2);
    EXPECT_EQ(g.joined(), "trigger+ Ball");
    colliderOf(g).setLayer(3); // still meeting only layer 1
    steps(2);
    colliderOf(g).setMeets({});
    steps(2);
    EXPECT_EQ(g.joined(), "trigger+ Ball, trigger+ Ball");
    EXPECT_EQ(contract.events, (std::vector<std::string>{"enter Ball/Gate", "dropped Ball/Gate", "enter Ball/Gate"}));
}

} // namespace
} // namespace wf::test
