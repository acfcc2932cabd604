/*
 * Runs the engine clock through frames of known length and checks how time scale and fixed step
 * turn them into physics steps, deltas and running totals. A counting component records what the
 * clock reports inside its step and frame callbacks; the tests change a setting, run frames, then
 * compare. Step counts depend on time left over from earlier frames, so the counter is started
 * without banking any scaled time.
 */
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wf::test {
namespace {

/// Counts fixed steps and remembers the clock readings it saw.
class StepCounter : public ScriptComponent {
public:
    int steps = 0;
    // -1 marks a callback that has not run: a real delta can be 0, as at time scale 0, but not
    // negative.
    float stepDelta = -1.0f;
    float frameDelta = -1.0f;
    float frameUnscaledDelta = -1.0f;
    void onPhysicsStep() override
    {
        ++steps;
        stepDelta = engine().time().deltaTime();
    }
    void onFrame() override
    {
        frameDelta = engine().time().deltaTime();
        frameUnscaledDelta = engine().time().unscaledDeltaTime();
    }
};

class TimeTest : public EngineFixture {
protected:
    /// A started counter, with no scaled time banked toward the next fixed step.
    static StepCounter& startedCounter(World& w)
    {
        StepCounter& c = w.node("Counter").addComponent<StepCounter>();
        // The start-up frame runs at scale 0 so that it adds nothing toward a step. At scale 1 it
        // would bank 1/60 s, and the 3-frame case would reach 4/60 = 0.067 s and take 3 steps, not
        // 2.
        w.engine.time().setTimeScale(0.0f);
        w.frames(1);
        w.engine.time().setTimeScale(1.0f);
        return c;
    }
    StepCounter& counter() { return startedCounter(*this); }
};

struct ClockCase {
    float scale;
    float fixedStep;
    int frameCount;
    // For {1, 0.02, 3, 2}: 3/60 s is 0.05 s, which holds two steps and leaves 0.01 s unspent.
    int expectedSteps;
};

// Frames of exactly 1/60 s; the step count is scaled time over the fixed step, whole steps only.
const ClockCase kClockCases[] = {
    {1.0f, 0.02f, 60, 50},   {1.0f, 0.02f, 3, 2},     {0.25f, 0.005f, 240, 200}, {0.0f, 0.02f, 60, 0},
    {1.0f, 0.005f, 60, 200}, {0.5f, 0.02f, 120, 50},  {0.25f, 0.02f, 240, 50},   {2.0f, 0.02f, 60, 100},
};

TEST_F(TimeTest, ScaledTimeAndFixedSteps)
{
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", step " << c.fixedStep << ", " << c.frameCount
                                        << " frames");
        // A new world for each case keeps leftover time and settings out of the next count.
        World w;
        StepCounter& counter = startedCounter(w);
        w.engine.time().setTimeScale(c.scale);
        w.engine.time().setFixedDeltaTime(c.fixedStep);
        // Read after the start-up frame, which has already moved the unscaled clock, so only
        // differences are compared.
        const double t0 = w.engine.time().time();
        const double u0 = w.engine.time().unscaledTime();
        w.frames(c.frameCount);

        EXPECT_EQ(counter.steps, c.expectedSteps);
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(counter.stepDelta, c.fixedStep);
        }
        EXPECT_FLOAT_EQ(counter.frameDelta, kFrame * c.scale);
        EXPECT_FLOAT_EQ(counter.frameUnscaledDelta, kFrame);
        EXPECT_NEAR(w.engine.time().time() - t0, c.frameCount * double{kFrame} * c.scale, 1e-5);
        EXPECT_NEAR(w.engine.time().unscaledTime() - u0, c.frameCount * double{kFrame}, 1e-5);
    }
}

TEST_F(TimeTest, ChangingTheFixedStepMidRun)
{
    StepCounter& c = counter();
    frames(60);
    EXPECT_EQ(c.steps, 50);
    engine.time().setFixedDeltaTime(0.005f);
    c.steps = 0;
    frames(60);
    EXPECT_EQ(c.steps, 200);
    EXPECT_FLOAT_EQ(c.stepDelta, 0.005f);
    engine.time().setFixedDeltaTime(0.02f);
    c.steps = 0;
    frames(60);
    EXPECT_EQ(c.steps, 50);
}

TEST_F(TimeTest, DeltaTimeInsidePhysicsStepIsTheStepActuallyTaken)
{
    // A step callback that changes the fixed step mid-step: the rest of that step still reports
    // the step the world is taking.
    struct Changer : ScriptComponent {
        std::vector<float> seen;
        void onPhysicsStep() override
        {
            // Changed before the read, so the first entry shows that deltaTime() keeps 0.02 while
            // that step is still running.
            engine().time().setFixedDeltaTime(0.01f);
            seen.push_back(engine().time().deltaTime());
        }
    };
    Changer& ch = node("C").addComponent<Changer>();
    frames(2);
    // 1/30 s in: one step of 0.02, then the new 0.01 step fits in the remaining 0.0133.
    EXPECT_EQ(ch.seen, (std::vector<float>{0.02f, 0.01f}));
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), kFrame) << "outside the step it is the frame's again";
}

TEST_F(TimeTest, LongFrameRunsAtMostTheStepCapAndDropsTheRest)
{
    StepCounter& c = counter();
    engine.frame(1.0f);
    // One second at 0.02 asks for 50 steps, but a single frame stops at the cap.
    EXPECT_EQ(c.steps, Engine::kMaxPhysicsStepsPerFrame);
    c.steps = 0;
    frames(60);
    EXPECT_EQ(c.steps, 50) << "the backlog was dropped, not carried";
}

TEST_F(TimeTest, BadSettingsAreRefused)
{
    Time& t = engine.time();
    // A value set beforehand shows that a refused scale leaves the last good one in place.
    t.setTimeScale(0.5f);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        t.setTimeScale(bad);
        EXPECT_EQ(t.timeScale(), 0.5f);
    }
    for (float bad : {0.0f, -0.02f, 2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        t.setFixedDeltaTime(bad);
        EXPECT_EQ(t.fixedDeltaTime(), 0.02f);
    }
    t.setTargetFrameRate(-5);
    EXPECT_EQ(t.targetFrameRate(), 0);

    // A broken frame length from a backend counts as an empty frame.
    const double before = t.unscaledTime();
    // One NaN or infinity added to a running total would stay there for good, so the clocks are
    // checked after each bad frame.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        engine.frame(bad);
        EXPECT_EQ(t.unscaledTime(), before);
        EXPECT_EQ(t.deltaTime(), 0.0f);
        EXPECT_TRUE(std::isfinite(t.time()));
    }
}

TEST_F(TimeTest, TimeScaleObserverHearsEveryChange)
{
    std::vector<float> heard;
    // The list is captured by reference and must outlive the calls. No frame runs before the
    // check, so the observer has to be called from within the setter, and the refused -3 must not
    // reach it.
    engine.time().setTimeScaleObserver([&](float s) { heard.push_back(s); });
    engine.time().setTimeScale(0.0f);
    engine.time().setTimeScale(-3.0f);
    engine.time().setTimeScale(0.25f);
    EXPECT_EQ(heard, (std::vector<float>{0.0f, 0.25f}));
}

TEST_F(TimeTest, FrameCountAndClockAdvanceOncePerFrame)
{
    // Uses the bare fixture, since counter() would already have run a frame.
    EXPECT_EQ(engine.time().frameCount(), 0);
    frames(3);
    EXPECT_EQ(engine.time().frameCount(), 3);
    EXPECT_NEAR(engine.time().unscaledTime(), 3.0 * kFrame, 1e-7);
}

} // namespace
} // namespace wf::test
