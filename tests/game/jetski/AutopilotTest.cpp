// The bot's line and its flip button, in a small scene built in code.

#include "game/jetski/Autopilot.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wf::test {
namespace {

// The members are initialised in the order they are declared: scene is taken from engine and ski
// from scene, so engine has to stay first. The jet ski is left at its starting pose, and the cases
// place things against a straight line along z to a gate at 40.
struct Course {
    Engine engine{EngineOptions{.headless = true}};
    Scene& scene = engine.activeScene();
    SceneNode& ski = scene.createNode("JetSki");

    // The hull carries a collider of its own, so a survey that did not skip it would find an
    // obstacle right on top of the jet ski.
    Course() { ski.addComponent<BoxCollider>().setSize({1.2f, 0.6f, 3.0f}); }

    // The defaults give a plain solid rock. The radius of 1.3 matters to the cases: a rock centred
    // 1.5 m to the side ends 0.2 m short of the line, and one at 9 m ends 7.7 m short.
    SceneNode& rockAt(Vec3 at, const std::string& tag = "Untagged", bool trigger = false)
    {
        SceneNode& n = scene.createNode("Thing");
        n.setTag(tag);
        n.setPosition(at);
        auto& ball = n.addComponent<SphereCollider>();
        ball.setRadius(1.3f);
        ball.setTrigger(trigger);
        return n;
    }

    float steer()
    {
        // A new bot for each call, so nothing carries over from an earlier one. survey collects
        // the obstacles and must come before steer, which bends the line to the gate round them.
        Autopilot bot;
        bot.survey(scene, ski);
        return bot.steer(ski, {0.0f, 0.0f, 40.0f}, 16.0f);
    }
};

// The two limits leave a gap on purpose: a steer of 0.1, say, fails both ways, so a weak or
// accidental bend cannot pass as either a swerve or a straight ride. The sign is dropped because
// passing on either side is fine.
void expectSwerve(float steer, bool swerves)
{
    if (swerves) {
        EXPECT_GT(std::fabs(steer), 0.3f);
    } else {
        EXPECT_NEAR(steer, 0.0f, 1e-3f);
    }
}

TEST(Autopilot, RidesForTheGateAndRoundWhatIsSolidOnItsLine)
{
    // The barrel at 1.5 m does not touch the line itself, so it bends it only through the
    // clearance the bot keeps. The rock behind the gate begins at 45 - 1.3 = 43.7 m, past the gate
    // at 40. The last two stand dead ahead like the first, so only the tag or the trigger flag can
    // explain the straight ride.
    struct Case {
        const char* name;
        Vec3 rock;
        const char* tag;
        bool trigger;
        bool swerves;
    } cases[] = {
        {"a rock dead ahead", {0.0f, 0.0f, 12.0f}, "Untagged", false, true},
        {"a barrel just off the line", {1.5f, 0.0f, 12.0f}, "Explosion", false, true},
        {"a rock well beside the line", {9.0f, 0.0f, 12.0f}, "Untagged", false, false},
        {"a rock behind the gate", {0.0f, 0.0f, 45.0f}, "Untagged", false, false},
        {"a harmless track piece", {0.0f, 0.0f, 12.0f}, "Track", false, false},
        {"a trigger volume", {0.0f, 0.0f, 12.0f}, "Untagged", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        course.rockAt(c.rock, c.tag, c.trigger);
        expectSwerve(course.steer(), c.swerves);
    }
}

/// A pill 10 m long and 1 m thick along its node's axis `direction`.
void addPill(SceneNode& n, int direction)
{
    // Direction 0 lays the pill along x, across the line, and 2 lays it along z, beside the line.
    auto& pill = n.addComponent<CapsuleCollider>();
    pill.setRadius(0.5f);
    pill.setHeight(10.0f);
    pill.setDirection(direction);
}

TEST(Autopilot, SizesEachShapeByItsOwnExtents)
{
    // Each lies with its centre 5.5 m to the side of the line at 12 m: only the ones whose
    // extent (plus the clearance) reaches the line bend it.
    struct Case {
        const char* name;
        void (*add)(SceneNode&);
        bool swerves;
    } cases[] = {
        {"a ball", [](SceneNode& n) { n.addComponent<SphereCollider>().setRadius(1.3f); }, false},
        {"a box wide across the line", [](SceneNode& n) { n.addComponent<BoxCollider>().setSize({10.0f, 1.0f, 2.0f}); }, true},
        {"a box long along it", [](SceneNode& n) { n.addComponent<BoxCollider>().setSize({2.0f, 1.0f, 10.0f}); }, false},
        {"a pill lying across the line", [](SceneNode& n) { addPill(n, 0); }, true},
        {"a pill lying along it", [](SceneNode& n) { addPill(n, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        SceneNode& thing = course.scene.createNode("Thing");
        thing.setPosition({5.5f, 0.0f, 12.0f});
        c.add(thing);
        expectSwerve(course.steer(), c.swerves);
    }
}

// In the second case a heading of 90 degrees turns the centre's 6 m ahead into 6 m along +x, which
// brings the ball from x = -6 to 0, onto the line. Without the turn it would stay at x = -6.
TEST(Autopilot, PlacesEachShapeWhereThePhysicsHoldsIt)
{
    // A node's scale is its picture's only: the physics puts a shape at the node's pose plus
    // its centre turned with it, unscaled, and so does the bot.
    struct Case {
        const char* name;
        Vec3 node;
        float heading;
        Vec3 centre;
        bool swerves;
    } cases[] = {
        {"a ball offset back onto the line", {6.0f, 0.0f, 12.0f}, 0.0f, {-6.0f, 0.0f, 0.0f}, true},
        {"a ball offset ahead of a turned node", {-6.0f, 0.0f, 12.0f}, 90.0f, {0.0f, 0.0f, 6.0f}, true},
        {"a ball offset well beside the line", {0.0f, 0.0f, 12.0f}, 0.0f, {7.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        SceneNode& thing = course.scene.createNode("Thing");
        thing.setPositionAndRotation(c.node, eulerToQuat({0.0f, c.heading, 0.0f}));
        // The scale is there to be ignored. Applied to the offset, it would move the first ball to
        // 6 - 12 = -6 and the second to -6 + 12 = 6, both off the line, and the two swerves would
        // be lost.
        thing.setLocalScale(Vec3{2.0f});
        auto& ball = thing.addComponent<SphereCollider>();
        ball.setRadius(1.3f);
        ball.setCenter(c.centre);
        expectSwerve(course.steer(), c.swerves);
    }
}

// The mesh lies across the line from z = 20 to 25, so it is left out for its shape and not for its
// place. The rock in front of it shows that one skipped collider does not spoil the survey of the
// others.
TEST(Autopilot, LeavesOutShapesItCannotSize)
{
    Course course;
    course.rockAt({0.0f, 0.0f, 12.0f});
    SceneNode& pier = course.scene.createNode("Pier");
    pier.setPosition({0.0f, 0.0f, 20.0f});
    pier.addComponent<MeshCollider>().setMesh({{-5, 0, 0}, {5, 0, 0}, {0, 0, 5}}, {0, 1, 2});
    Autopilot bot;
    bot.survey(course.scene, course.ski);
    EXPECT_EQ(bot.obstacleCount(), 1u) << "the rock, and not the mesh";
    EXPECT_GT(std::fabs(bot.steer(course.ski, {0.0f, 0.0f, 40.0f}, 16.0f)), 0.3f);
}

// The survey runs once, before the move, and steer is called twice on the same bot. The swerve can
// come only if steer reads the obstacle's place afresh, through its parent and its collider's
// centre. The turn of -36.87 degrees swings the rock from (9, 12), 15 m out, to (0, 15) on the
// line; the other three bring it to (0, 12).
TEST(Autopilot, FollowsAnObstacleThatHasMovedSinceTheLastFrame)
{
    // A rock well beside the line, on a parent node, is brought onto it between two frames.
    struct Case {
        const char* name;
        void (*bringOn)(SceneNode& parent, SceneNode& rock);
    } cases[] = {
        {"the rock itself moved", [](SceneNode&, SceneNode& rock) { rock.setPosition({0.0f, 0.0f, 12.0f}); }},
        {"its parent moved", [](SceneNode& parent, SceneNode&) { parent.setPosition({-9.0f, 0.0f, 0.0f}); }},
        {"its parent turned", [](SceneNode& parent, SceneNode&) { parent.setLocalEulerAngles({0.0f, -36.87f, 0.0f}); }},
        {"its collider's centre moved",
         [](SceneNode&, SceneNode& rock) { rock.getComponent<SphereCollider>()->setCenter({-9.0f, 0.0f, 0.0f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        SceneNode& parent = course.scene.createNode("Rocks");
        SceneNode& rock = course.rockAt({9.0f, 0.0f, 12.0f});
        // The parent still stands at its starting pose here, so the rock stays at x = 9 and the
        // first steer finds the line clear.
        rock.setParent(&parent);
        Autopilot bot;
        bot.survey(course.scene, course.ski);
        expectSwerve(bot.steer(course.ski, {0.0f, 0.0f, 40.0f}, 16.0f), false);
        c.bringOn(parent, rock);
        expectSwerve(bot.steer(course.ski, {0.0f, 0.0f, 40.0f}, 16.0f), true);
    }
}

// The barrel is switched off after the survey and no second survey follows, so steer itself has to
// pass over an obstacle whose node is inactive.
TEST(Autopilot, AnObstacleThatIsGoneNoLongerBendsTheLine)
{
    Course course;
    SceneNode& barrel = course.rockAt({0.0f, 0.0f, 12.0f}, "Explosion");
    Autopilot bot;
    bot.survey(course.scene, course.ski);
    EXPECT_EQ(bot.obstacleCount(), 1u) << "its own hull is not an obstacle";
    EXPECT_GT(std::fabs(bot.steer(course.ski, {0.0f, 0.0f, 40.0f}, 16.0f)), 0.3f);
    barrel.setActive(false); // blown up by a rider
    EXPECT_NEAR(bot.steer(course.ski, {0.0f, 0.0f, 40.0f}, 16.0f), 0.0f, 1e-3f);
}

// flipNow is asked once a frame and remembers the jump between calls, so each row depends on the
// rows before it. The press comes on the first airborne frame clear of the ramp, not while the
// hull still touches it.
TEST(Autopilot, PressesTheFlipButtonOncePerJumpOffARamp)
{
    struct Frame {
        bool inAir;
        bool onRamp;
        bool inStunt;
        bool press;
    };
    // In the first case the stunt is over by the fifth frame with the jet ski still in the air,
    // and the button is not pressed again. In the second a flip is already running as the ramp is
    // left, which uses up the jump: no press follows when it ends. The last case shows that
    // landing and touching a ramp allow a new press.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"a jump off a ramp", {{false, true, false, false}, {true, true, false, false}, {true, false, false, true},
                               {true, false, true, false}, {true, false, false, false}, {false, false, false, false}}},
        {"a stunt gate's flip already runs", {{true, true, false, false}, {true, false, true, false},
                                              {true, false, false, false}}},
        {"airborne without a ramp (a wave)", {{false, false, false, false}, {true, false, false, false}}},
        {"two jumps, two presses", {{true, true, false, false}, {true, false, false, true}, {false, false, false, false},
                                    {true, true, false, false}, {true, false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bot lives for one case only, as a ramp remembered from the case before could cause a
        // press in the wave case.
        Autopilot bot;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(bot.flipNow(f.inAir, f.onRamp, f.inStunt), f.press) << "frame " << i;
        }
    }
}

} // namespace
} // namespace wf::test
