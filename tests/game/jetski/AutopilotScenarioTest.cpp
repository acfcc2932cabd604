// The autopilot through the headless protocol: the real binary rides level 1 of the shipped
// gameplay scene on an empty data folder, its computer rider handed on from gate to gate.

#include "support/WakeflipProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

using nlohmann::json;

/// A headless run of the gameplay scene with the autopilot riding.
struct Ride : test::ScenarioRun {
    // ScenarioRun receives "--autopilot " with the extra arguments after it, so the trailing space
    // must stay or the two would run together.
    Ride(const std::string& script, const std::string& extraArgs) : ScenarioRun(script, "--autopilot " + extraArgs) {}
};

TEST(AutopilotScenario, RidesLevelOneToItsEndWithinTheCountdown)
{
    // The number opening each script line is the time in seconds at which it runs. The level
    // starts at 2, so times read from the log carry that offset: the 20-s countdown ends at 22,
    // and the waypoint reads at 4 and 14 fall 2 s and 12 s into the ride.
    const Ride run(R"(2 call GameManager:GameController GameStart
4 get Levels/Level1/Rider1:JetSkiController.Waypoint
14 get Levels/Level1/Rider1:JetSkiController.Waypoint
40 get JetSkis/JetSki1:JetSkiController.currentVelocity
40 quit
)",
                         "");
    ASSERT_EQ(run.status(), 0) << run.raw();
    const double completed = run.timeOf("Level Completed : 1");
    // timeOf gives a negative number for a line that was not logged, so this lower bound also
    // catches a level that was not completed. It stops the test here, as the upper bound below
    // would pass on such a number.
    ASSERT_GT(completed, 2.0) << run.raw();
    EXPECT_LT(completed, 2.0 + 20.0) << "within the 20-s countdown";
    for (const std::string& e : run.events()) EXPECT_EQ(e.find("Level Failed"), std::string::npos) << e;
    EXPECT_EQ(run.got("Levels/Level1/Rider1:JetSkiController.Waypoint", 4.0), "Levels/Level1/CheckPoint_1");
    EXPECT_EQ(run.got("Levels/Level1/Rider1:JetSkiController.Waypoint", 14.0), "Levels/Level1/CheckPoint_3")
        << "the computer rider is handed on along the chain";
    EXPECT_LT(run.got("JetSkis/JetSki1:JetSkiController.currentVelocity", 40.0).get<double>(), 1.0)
        << "the autopilot lets go once the level is over (the completion ads stand the game still for a while)";
}

TEST(AutopilotScenario, EveryModelFinishesTheFirstLevel)
{
    // Model 1 is left out of the loop.
    for (const int model : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "jet ski " << model);
        const Ride run("2 call GameManager:GameController GameStart\n40 quit\n",
                             "--set SelectedBoat=" + std::to_string(model));
        ASSERT_EQ(run.status(), 0) << run.raw();
        EXPECT_GT(run.timeOf("Level Completed : 1"), 2.0) << run.raw();
    }
}

TEST(AutopilotScenario, ItsLineThroughABarrelFieldSurvivesWhereAStraightLineExplodes)
{
    // Level 3's first gate lies straight ahead, two barrels across the way to it.
    const std::string level = "--set LevelNo=3";
    // Both runs load level 3 and differ in who rides: the first holds the throttle axis at 1
    // without --autopilot, the second leaves the axis alone. The straight run has to explode, or
    // the autopilot's survival would prove nothing about its line.
    struct Case {
        const char* name;
        std::string script;
        std::string args;
        bool survives;
    } cases[] = {
        {"held straight at full throttle", "2 call GameManager:GameController GameStart\n2 axis Vertical 1\n25 quit\n",
         level, false},
        {"the autopilot", "2 call GameManager:GameController GameStart\n25 quit\n", "--autopilot " + level, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScenarioRun run(c.script, c.args);
        ASSERT_EQ(run.status(), 0) << run.raw();
        const double exploded = run.timeOf("Level Failed : 3 => Reason : Avoid Explosive Barrels");
        if (c.survives) {
            // Negative means the explosion was not logged. Survival alone could be a jet ski
            // standing still, so the level must be completed too.
            EXPECT_LT(exploded, 0.0) << run.raw();
            EXPECT_GT(run.timeOf("Level Completed : 3"), 2.0) << run.raw();
        } else {
            EXPECT_GT(exploded, 2.0) << run.raw();
        }
    }
}

} // namespace
} // namespace wf
