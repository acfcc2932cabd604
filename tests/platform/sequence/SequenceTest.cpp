#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace wf::test {
namespace {

/// Counts live instances, so a test can see a sequence's locals being destroyed.
struct Probe {
    int* alive;
    explicit Probe(int* counter) : alive(counter) { ++*alive; }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() { --*alive; }
};

class Sequencer : public Recorder {
public:
    int probes = 0;

    static void describe(TypeBuilder<Sequencer>& t)
    {
        t.operation("Ping", &Sequencer::Ping)
            .operation("Repeat", &Sequencer::Repeat)
            .operation("Count", &Sequencer::Count)
            .operation("CountTo", &Sequencer::CountTo)
            .operation("Say", &Sequencer::Say)
            .operation("SayCopy", &Sequencer::SayCopy)
            .operation("Take", &Sequencer::Take);
    }

    void Ping() { write("Ping@" + std::to_string(engine().time().frameCount())); }
    void Repeat()
    {
        write("Repeat@" + std::to_string(engine().time().frameCount()));
        invokeLater("Repeat", 0.5f);
    }
    void Take(int) {}

    TimedSequence Count()
    {
        Probe p(&probes);
        for (;;) {
            write("count");
            co_await wait::nextFrame();
        }
    }
    TimedSequence CountTo(int n)
    {
        for (int i = 1; i <= n; ++i) {
            write(std::to_string(i));
            co_await wait::nextFrame();
        }
    }
    // Views and references into the argument must stay valid for the whole run.
    TimedSequence Say(std::string_view text)
    {
        co_await wait::nextFrame();
        write(std::string(text));
    }
    TimedSequence SayCopy(std::string text)
    {
        co_await wait::nextFrame();
        write(text);
    }
};

class SequenceTest : public EngineFixture {
protected:
    void SetUp() override { engine.registry().add<Sequencer>("Sequencer"); }

    Sequencer& sequencer(SceneNode& n, std::string label = "S")
    {
        auto made = detail::makeComponent<Sequencer>();
        made->label = std::move(label);
        made->log = &log;
        Sequencer& ref = *made;
        n.attach(std::move(made));
        return ref;
    }
};

TimedSequence waitOnce(wait::Awaiter awaiter, Engine& engine, std::int64_t& resumedAt)
{
    co_await awaiter;
    resumedAt = engine.time().frameCount();
}

struct WaitCase {
    const char* name;
    wait::Awaiter awaiter;
    float scale;
    std::int64_t startFrame; ///< 0: between frames, before the first; else inside that frame's onFrame
    std::int64_t resumeFrame; ///< -1: never (within 400 frames)
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

const WaitCase kWaitCases[] = {
    {"seconds(1) at scale 1", wait::seconds(1.0f), 1.0f, 0, 60},
    {"seconds(2) at scale 1", wait::seconds(2.0f), 1.0f, 0, 120},
    {"seconds(1) at scale 0.25", wait::seconds(1.0f), 0.25f, 0, 240},
    {"seconds(0.5) at scale 0.25", wait::seconds(0.5f), 0.25f, 0, 120},
    {"seconds(1) at scale 0 never ends", wait::seconds(1.0f), 0.0f, 0, -1},
    {"seconds(0) at scale 0 ends next frame", wait::seconds(0.0f), 0.0f, 0, 1},
    {"seconds(0) at scale 1", wait::seconds(0.0f), 1.0f, 0, 1},
    {"negative seconds count as 0", wait::seconds(-3.0f), 0.0f, 0, 1},
    {"NaN seconds count as 0", wait::seconds(kNaN), 1.0f, 0, 1},
    {"realSeconds(1) at scale 0", wait::realSeconds(1.0f), 0.0f, 0, 60},
    {"realSeconds(1) at scale 0.25", wait::realSeconds(1.0f), 0.25f, 0, 60},
    {"realSeconds(0) at scale 0", wait::realSeconds(0.0f), 0.0f, 0, 1},
    {"nextFrame at scale 0", wait::nextFrame(), 0.0f, 0, 1},
    {"nextFrame started in frame 5", wait::nextFrame(), 1.0f, 5, 6},
    {"seconds(1) started in frame 10", wait::seconds(1.0f), 1.0f, 10, 70},
    {"seconds(0) started in frame 10 at scale 0", wait::seconds(0.0f), 0.0f, 10, 11},
    {"realSeconds(0.5) started in frame 10 at scale 0", wait::realSeconds(0.5f), 0.0f, 10, 40},
};

TEST(SequenceWaitTest, ResumeFrames)
{
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        World w;
        Recorder& r = w.recorder(w.node("R"), "R");
        w.engine.time().setTimeScale(c.scale);
        std::int64_t resumedAt = -1;
        auto start = [&] { r.startSequence(waitOnce(c.awaiter, w.engine, resumedAt)); };
        if (c.startFrame == 0) {
            start();
        } else {
            r.on("onFrame", [&](Recorder&) {
                if (w.engine.time().frameCount() == c.startFrame) start();
            });
        }
        for (int i = 0; i < 400 && resumedAt < 0; ++i) w.engine.frame(World::kFrame);
        EXPECT_EQ(resumedAt, c.resumeFrame);
    }
}

TEST_F(SequenceTest, FirstStepRunsAtOnce)
{
    Recorder& r = recorder(node("R"), "R");
    r.startSequence([](Recorder& self) -> TimedSequence {
        self.write("step 0");
        co_await wait::nextFrame();
        self.write("step 1");
        co_await wait::seconds(0.0f);
        self.write("step 2");
    }(r));
    EXPECT_EQ(take(), (CallLog{"R:onCreate", "R:onEnable", "R:step 0"}));
    frames(3);
    EXPECT_EQ(take(), (CallLog{"frame 1", "R:onStart", "R:onFrame", "R:step 1", "R:onAfterFrame", "frame 2",
                               "R:onFrame", "R:step 2", "R:onAfterFrame", "frame 3", "R:onFrame",
                               "R:onAfterFrame"}))
        << "sequences resume after the frame callbacks and before the after-frame ones";
}

TEST_F(SequenceTest, StopByNameEndsEveryRunOfThatName)
{
    Sequencer& s = sequencer(node("N"));
    EXPECT_TRUE(s.startSequence("Count"));
    EXPECT_TRUE(s.startSequence("Count"));
    EXPECT_TRUE(s.startSequence("CountTo", Value{std::int32_t{100}}));
    EXPECT_EQ(s.runningSequences("Count"), 2);
    EXPECT_EQ(s.probes, 2);
    frames(1);
    take();

    s.stopSequence("Count");
    EXPECT_EQ(s.runningSequences("Count"), 0);
    EXPECT_EQ(s.probes, 0) << "the stopped runs' locals are destroyed at once";
    EXPECT_EQ(s.runningSequences("CountTo"), 1) << "other names run on";
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 2", "S:onFrame", "S:3", "S:onAfterFrame"}));

    s.stopSequence("Nothing"); // harmless
    s.stopAllSequences();
    EXPECT_EQ(s.runningSequences("CountTo"), 0);
    EXPECT_EQ(engine.sequences().liveRuns(), 0u);
}

TEST_F(SequenceTest, NamedSequencesTakeTheirArgument)
{
    Sequencer& s = sequencer(node("N"));
    take();
    const std::string longText = "a line far longer than any short-string buffer";
    EXPECT_TRUE(s.startSequence("CountTo", Value{std::int32_t{3}}));
    EXPECT_TRUE(s.startSequence("Say", Value{longText}));
    EXPECT_TRUE(s.startSequence("SayCopy", Value{std::string("copied ") + longText}));
    EXPECT_TRUE(s.startSequence("CountTo", Value{std::string("2")})) << "text that spells an int converts";
    frames(3);
    EXPECT_EQ(take(), (CallLog{"S:1", "S:1", "frame 1", "S:onStart", "S:onFrame", "S:2", "S:" + longText,
                               "S:copied " + longText, "S:2", "S:onAfterFrame", "frame 2", "S:onFrame", "S:3",
                               "S:onAfterFrame", "frame 3", "S:onFrame", "S:onAfterFrame"}));
}

TEST_F(SequenceTest, BadNamesAndArgumentsAreRefusedWithALogLine)
{
    Sequencer& s = sequencer(node("N"));
    EXPECT_FALSE(s.startSequence("Nope"));
    EXPECT_TRUE(logged("No sequence named Nope on Sequencer"));
    EXPECT_FALSE(s.startSequence("Ping")) << "an operation, not a sequence";
    EXPECT_FALSE(s.startSequence("CountTo", Value{std::string("three")}));
    EXPECT_TRUE(logged("Sequence CountTo on Sequencer takes a"));
    EXPECT_FALSE(s.startSequence("CountTo")) << "the argument is required";
    EXPECT_EQ(engine.sequences().liveRuns(), 0u);

    s.invokeLater("Nope", 1.0f);
    s.invokeLater("Take", 1.0f);
    s.invokeLater("Count", 1.0f);
    EXPECT_FALSE(s.isInvoking("Nope"));
    EXPECT_FALSE(s.isInvoking("Take"));
    EXPECT_FALSE(s.isInvoking("Count"));
    EXPECT_TRUE(logged("No operation Take without argument on Sequencer"));

    // A script of a type nobody registered has no operations at all.
    Recorder& plain = recorder(node("P"), "P");
    EXPECT_FALSE(plain.startSequence("Count"));
    plain.invokeLater("Ping", 0.0f);
    EXPECT_FALSE(plain.isInvoking("Ping"));
}

TEST_F(SequenceTest, DeactivationEndsSequencesAndTheirLocals)
{
    SceneNode& parent = node("Parent");
    SceneNode& child = node("Child", &parent);
    Sequencer& s = sequencer(child);
    s.startSequence("Count");
    s.invokeLater("Ping", 0.1f);
    frames(1);
    EXPECT_EQ(s.probes, 1);

    parent.setActive(false);
    EXPECT_EQ(s.probes, 0);
    EXPECT_EQ(s.runningSequences("Count"), 0);
    EXPECT_FALSE(s.isInvoking("Ping"));
    parent.setActive(true);
    take();
    frames(10);
    for (const std::string& line : log) {
        EXPECT_NE(line, "S:count") << "a sequence ended by deactivation does not come back";
        EXPECT_EQ(line.find("Ping"), std::string::npos);
    }
}

TEST_F(SequenceTest, DisablingTheScriptAloneKeepsItsSequences)
{
    Sequencer& s = sequencer(node("N"));
    s.startSequence("Count");
    s.invokeLater("Ping", 0.0f);
    s.setEnabled(false);
    take();
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 1", "S:Ping@1", "S:count"}));
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused)
{
    SceneNode& n = node("N", nullptr, false);
    Sequencer& s = sequencer(n);
    EXPECT_FALSE(s.startSequence("Count"));
    EXPECT_EQ(s.probes, 0);
    s.invokeLater("Ping", 0.0f);
    EXPECT_FALSE(s.isInvoking("Ping"));
    EXPECT_TRUE(logged("inactive"));
    n.setActive(true);
    frames(3);
    for (const std::string& line : log) EXPECT_EQ(line.find("Ping"), std::string::npos);
}

/// Sequences that end their own object from inside a step.
enum class SelfEnd { Deactivate, DestroyComponentNow, DestroyNodeNow, DestroyNodeLater, StopOwnName };

TEST_F(SequenceTest, ASequenceMayEndItsOwnObject)
{
    for (SelfEnd how : {SelfEnd::Deactivate, SelfEnd::DestroyComponentNow, SelfEnd::DestroyNodeNow,
                        SelfEnd::DestroyNodeLater, SelfEnd::StopOwnName}) {
        SCOPED_TRACE(static_cast<int>(how));
        World w;
        w.engine.registry().add<Sequencer>("Sequencer");
        auto made = detail::makeComponent<Sequencer>();
        Sequencer& s = *made;
        s.log = &w.log;
        s.label = "S";
        SceneNode& n = w.node("N");
        n.attach(std::move(made));
        int probes = 0;
        auto body = [](Sequencer& self, SelfEnd end, int* counter) -> TimedSequence {
            Probe p(counter);
            co_await wait::nextFrame();
            self.write("a");
            switch (end) {
            case SelfEnd::Deactivate: self.node().setActive(false); break;
            case SelfEnd::DestroyComponentNow: self.engine().destroyImmediate(self); break;
            case SelfEnd::DestroyNodeNow: self.engine().destroyImmediate(self.node()); break;
            case SelfEnd::DestroyNodeLater: self.engine().destroy(self.node()); break;
            case SelfEnd::StopOwnName: self.stopSequence("Self"); break;
            }
            self.write("b"); // the step runs on to its next wait
            co_await wait::nextFrame();
            self.write("c");
        };
        w.engine.sequences().start(s, "Self", body(s, how, &probes));
        EXPECT_EQ(probes, 1);
        w.frames(3);
        EXPECT_EQ(probes, 0);
        EXPECT_EQ(w.engine.sequences().liveRuns(), 0u);
        int a = 0, b = 0, c = 0;
        for (const std::string& line : w.log) {
            a += line == "S:a";
            b += line == "S:b";
            c += line == "S:c";
        }
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 1);
        EXPECT_EQ(c, 0);
    }
}

/// Starts a sequence on its script when destroyed, as a cleanup guard might.
struct StartsOnExit {
    Sequencer* owner;
    ~StartsOnExit() { owner->startSequence("CountTo", Value{std::int32_t{1}}); }
};

TEST_F(SequenceTest, EndingARunMayStartAnother)
{
    Sequencer& s = sequencer(node("N"));
    auto guarded = [](Sequencer& self) -> TimedSequence {
        StartsOnExit guard{&self};
        for (;;) co_await wait::nextFrame();
    };
    // Enough runs that the list must grow while the stop walks it.
    for (int i = 0; i < 8; ++i) engine.sequences().start(s, "Guarded", guarded(s));
    s.stopSequence("Guarded");
    EXPECT_EQ(s.runningSequences("Guarded"), 0);
    EXPECT_EQ(s.runningSequences("CountTo"), 8);
    frames(1);
    EXPECT_EQ(engine.sequences().liveRuns(), 0u);
}

TEST_F(SequenceTest, StepsMayStartAndStopOtherSequences)
{
    Sequencer& s = sequencer(node("N"));
    take();
    s.startSequence([](Sequencer& self) -> TimedSequence {
        self.startSequence("Count"); // first step at once, inside this step
        self.write("started");
        co_await wait::nextFrame();
        self.stopSequence("Count");
        self.write("stopped");
    }(s));
    EXPECT_EQ(take(), (CallLog{"S:count", "S:started"}));
    frames(2);
    // Order of resumption is the order the runs were started.
    EXPECT_EQ(take(), (CallLog{"frame 1", "S:onStart", "S:onFrame", "S:stopped", "S:onAfterFrame", "frame 2",
                               "S:onFrame", "S:onAfterFrame"}));
    EXPECT_EQ(s.probes, 0);
}

TEST_F(SequenceTest, DelayedCallsRunAfterScaledSeconds)
{
    Sequencer& s = sequencer(node("N"));
    engine.time().setTimeScale(0.5f);
    s.invokeLater("Ping", 1.0f);
    EXPECT_TRUE(s.isInvoking("Ping"));
    take();
    frames(130);
    CallLog pings;
    for (const std::string& line : log) {
        if (line.starts_with("S:Ping")) pings.push_back(line);
    }
    EXPECT_EQ(pings, (CallLog{"S:Ping@120"}));
    EXPECT_FALSE(s.isInvoking("Ping"));
}

TEST_F(SequenceTest, DelayedCallsStandStillAtTimeScaleZero)
{
    Sequencer& s = sequencer(node("N"));
    engine.time().setTimeScale(0.0f);
    s.invokeLater("Ping", 0.1f);
    frames(100);
    EXPECT_TRUE(s.isInvoking("Ping"));
    engine.time().setTimeScale(1.0f);
    take();
    frames(10);
    CallLog pings;
    for (const std::string& line : log) {
        if (line.starts_with("S:Ping")) pings.push_back(line);
    }
    EXPECT_EQ(pings, (CallLog{"S:Ping@106"}));
}

TEST_F(SequenceTest, CancelInvokeCancelsEveryPendingCallOfThatName)
{
    Sequencer& s = sequencer(node("N"));
    s.invokeLater("Ping", 0.5f);
    s.invokeLater("Ping", 1.0f);
    s.invokeLater("Repeat", 0.0f);
    s.cancelInvoke("Ping");
    EXPECT_FALSE(s.isInvoking("Ping"));
    EXPECT_TRUE(s.isInvoking("Repeat"));
    take();
    frames(70);
    CallLog calls;
    for (const std::string& line : log) {
        if (line.find('@') != std::string::npos) calls.push_back(line);
    }
    // A call that schedules itself again repeats every half second.
    EXPECT_EQ(calls, (CallLog{"S:Repeat@1", "S:Repeat@31", "S:Repeat@61"}));
    s.cancelInvoke("Repeat");
    take();
    frames(40);
    EXPECT_EQ(log.size(), 120u) << "only the frame lines remain";
}

TEST_F(SequenceTest, ResumedStepsAndCallsSeeTheFrameClock)
{
    // A delayed call of 0 s and a wait of 0 s both land on the next frame, calls first.
    Sequencer& s = sequencer(node("N"));
    s.invokeLater("Ping", 0.0f);
    s.startSequence([](Sequencer& self) -> TimedSequence {
        co_await wait::seconds(0.0f);
        self.write("resumed@" + std::to_string(self.engine().time().frameCount()));
    }(s));
    take();
    frames(1);
    EXPECT_EQ(take(), (CallLog{"frame 1", "S:onStart", "S:onFrame", "S:Ping@1", "S:resumed@1", "S:onAfterFrame"}));
}

} // namespace
} // namespace wf::test
