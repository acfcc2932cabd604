// The bot's line and its flip button, in a small scene built in code.

#include "game/jetski/Autopilot.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wf::test {
namespace {

struct Course {
    Engine engine{EngineOptions{.headless = true}};
    Scene& scene = engine.activeScene();
    SceneNode& ski = scene.createNode("JetSki");

    Course() { ski.addComponent<BoxCollider>().setSize({1.2f, 0.6f, 3.0f}); }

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
        Autopilot bot;
        bot.survey(scene, ski);
        return bot.steer(ski, {0.0f, 0.0f, 40.0f}, 16.0f);
    }
};

TEST(Autopilot, RidesForTheGateAndRoundWhatIsSolidOnItsLine)
{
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
        const float steer = course.steer();
        if (c.swerves) {
            EXPECT_GT(std::fabs(steer), 0.3f);
        } else {
            EXPECT_NEAR(steer, 0.0f, 1e-3f);
        }
    }
}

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

TEST(Autopilot, PressesTheFlipButtonOncePerJumpOffARamp)
{
    struct Frame {
        bool inAir;
        bool onRamp;
        bool inStunt;
        bool press;
    };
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
        Autopilot bot;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(bot.flipNow(f.inAir, f.onRamp, f.inStunt), f.press) << "frame " << i;
        }
    }
}

} // namespace
} // namespace wf::test
