// Work spread over frames: budgets, order, steps in parts, and finishing on demand.

#include "platform/render/SlicedWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

/// Three steps on a clock that moves only as parts run: "shaders" is one part of 5 ms,
/// "texture" three parts of 2 ms, "warm-up" one part of 10 ms. `ran` lists the parts.
struct Plan {
    double now = 0.0;
    std::vector<std::string> ran;
    SlicedWork work{[this] { return now; }};

    Plan()
    {
        auto step = [this](std::string name, int parts, double seconds) {
            return [this, name, parts, seconds, done = 0]() mutable {
                now += seconds;
                ran.push_back(name + std::to_string(++done));
                return done == parts;
            };
        };
        work.add("shaders", step("shaders", 1, 0.005));
        work.add("texture", step("texture", 3, 0.002));
        work.add("warm-up", step("warm-up", 1, 0.010));
    }
};

TEST(SlicedWork, ASliceRunsPartsInOrderUntilItsBudgetIsSpent)
{
    struct Case {
        double budget;
        std::vector<std::string> first;
    };
    const Case cases[] = {
        {0.0, {"shaders1"}},                                    // always one part
        {0.005, {"shaders1"}},                                  // spent exactly: no more
        {0.006, {"shaders1", "texture1"}},                      // one more part, which overruns
        {0.009, {"shaders1", "texture1", "texture2"}},          // parts of a step are slices too
        {1.0, {"shaders1", "texture1", "texture2", "texture3", "warm-up1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        Plan plan;
        plan.work.runFor(c.budget);
        EXPECT_EQ(plan.ran, c.first);
        EXPECT_EQ(plan.work.done(), c.first.size() == 5);
    }
}

TEST(SlicedWork, SlicesCarryOnWhereTheLastStoppedAndEndWhenAllIsDone)
{
    Plan plan;
    plan.work.runFor(0.0);
    plan.work.runFor(0.0);
    EXPECT_TRUE(plan.work.finished("shaders"));
    EXPECT_FALSE(plan.work.finished("texture")) << "one part of three";
    while (!plan.work.done()) plan.work.runFor(0.001);
    EXPECT_EQ(plan.ran, (std::vector<std::string>{"shaders1", "texture1", "texture2", "texture3", "warm-up1"}));
    plan.work.runFor(1.0);
    plan.work.finish();
    EXPECT_EQ(plan.ran.size(), 5u) << "nothing runs twice";
}

TEST(SlicedWork, FinishingAStepCompletesItAndEverythingBeforeItAndNoMore)
{
    Plan plan;
    plan.work.runFor(0.006); // shaders, and a first part of the texture
    plan.work.finish("texture");
    EXPECT_EQ(plan.ran, (std::vector<std::string>{"shaders1", "texture1", "texture2", "texture3"}));
    EXPECT_TRUE(plan.work.finished("texture"));
    EXPECT_FALSE(plan.work.finished("warm-up"));
    EXPECT_FALSE(plan.work.done());
    plan.work.finish("shaders");
    EXPECT_EQ(plan.ran.size(), 4u) << "already done";

    Plan all;
    all.work.finish();
    EXPECT_TRUE(all.work.done());
    Plan unknown;
    unknown.work.finish("no such step");
    EXPECT_TRUE(unknown.work.done()) << "an unknown name finishes everything rather than nothing";
    EXPECT_FALSE(unknown.work.finished("no such step"));
}

} // namespace
} // namespace wf
