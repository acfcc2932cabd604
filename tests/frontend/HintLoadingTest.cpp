// hintLoading on a small loading panel built in code.

#include "frontend/FrontendComponents.h"
#include "frontend/hintLoading.h"
#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

// Tests the hint rotation on a two-node panel in a real engine, without scene files. The rig
// builds the panel, fills in the component and activates it; a test then starts the ShowHints
// sequence by name, steps frames and reads the label. The sequence changes the text every 3 s, so
// the tests sample between changes or just after one.
struct HintRig {
    std::vector<std::string> log; // outlives the engine, whose shutdown may still log
    Engine engine{EngineOptions{true, 5}};
    TextLabel* label = nullptr;
    hintLoading* hints = nullptr;

    HintRig(std::vector<std::string> texts, int startIndex, bool linear = true)
    {
        // The sink captures this, so the rig has to stay where it was built.
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        registerPresentationComponents(engine.registry());
        registerFrontendComponents(engine.registry());
        SceneNode& panel = engine.activeScene().createNode("Loading");
        // Kept inactive while the fields are filled, because the component checks its start index
        // on activation and must find the final values then.
        panel.setActive(false);
        SceneNode& text = engine.activeScene().createNode("Hint", &panel);
        label = &text.addComponent<TextLabel>();
        label->setText("start");
        hints = &panel.addComponent<hintLoading>();
        hints->hints = std::move(texts);
        hints->hint_text = label;
        hints->hintsIndex = startIndex;
        hints->isLinear = linear;
        panel.setActive(true);
    }

    void run(double seconds)
    {
        // Rounds to whole frames, so 3.1 s is 186 frames even if the product falls a hair short in
        // floating point.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60.0)); i < n; ++i) engine.frame(1.0f / 60.0f);
    }

    /// The text after each of `cycles` cycles of 3 s (sampled mid-cycle).
    std::vector<std::string> texts(int cycles)
    {
        std::vector<std::string> out;
        // Shifts the samples to the middle of the cycles: changes fall at 3, 6 and 9 s, samples at
        // 4.5, 7.5 and 10.5 s.
        run(1.5);
        for (int i = 0; i < cycles; ++i) {
            run(3.0);
            out.push_back(label->text());
        }
        return out;
    }
};

TEST(hintLoading, DoesNothingUntilShowHintsIsStarted)
{
    HintRig rig({"a", "b"}, 0);
    rig.run(10.0);
    EXPECT_EQ(rig.label->text(), "start");
    EXPECT_EQ(rig.hints->runningSequences("ShowHints"), 0);
}

TEST(hintLoading, LinearFromZeroShowsHintOneFirstAndLingersOnTheLast)
{
    // The index is moved on before its hint is shown, so a start at 0 shows h1 first, while the -1
    // used in later tests shows h0 first.
    HintRig rig({"h0", "h1", "h2"}, 0);
    rig.hints->startSequence("ShowHints");
    EXPECT_EQ(rig.label->text(), "start") << "the first change comes 3 s after the start";
    // h1, h2, then a cycle without change (h2 stays 6 s), then from the top again.
    EXPECT_THAT(rig.texts(7), ElementsAre("h1", "h2", "h2", "h0", "h1", "h2", "h2"));
    EXPECT_EQ(rig.hints->runningSequences("ShowHints"), 1);
}

TEST(hintLoading, WithoutHintsTheTextNeverChangesAndTheCyclesGoOn)
{
    // An empty list has no valid index in either mode, so the cycles must pass without picking
    // one.
    for (bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "random");
        HintRig rig({}, -1, linear);
        rig.hints->startSequence("ShowHints");
        EXPECT_THAT(rig.texts(4), ElementsAre("start", "start", "start", "start"));
        EXPECT_EQ(rig.hints->runningSequences("ShowHints"), 1);
    }
}

TEST(hintLoading, RandomPicksStayAmongTheHints)
{
    const std::vector<std::string> all{"h0", "h1", "h2", "h3"};
    HintRig rig(all, -1, /*linear=*/false);
    rig.hints->startSequence("ShowHints");
    for (const std::string& shown : rig.texts(20)) {
        EXPECT_NE(std::find(all.begin(), all.end(), shown), all.end()) << shown;
    }
    // The index began at -1, so this also shows that a pick was stored.
    EXPECT_GE(rig.hints->hintsIndex, 0);
    EXPECT_LT(rig.hints->hintsIndex, 4);
}

TEST(hintLoading, APausedGameRotatesInRealTime)
{
    HintRig rig({"h0", "h1", "h2"}, -1);
    // Stopped before the sequence starts, so the first wait already runs in real time; 3.1 s and
    // 6.1 s lie just past the first two changes.
    rig.engine.time().setTimeScale(0.0f);
    rig.hints->startSequence("ShowHints");
    rig.run(3.1);
    EXPECT_EQ(rig.label->text(), "h0");
    rig.run(3.0);
    EXPECT_EQ(rig.label->text(), "h1");
}

TEST(hintLoading, ACycleStartedInScaledTimeWaitsForTimeToRunAgain)
{
    HintRig rig({"h0", "h1"}, -1);
    rig.hints->startSequence("ShowHints");
    rig.run(1.5);
    // Stopped halfway through a wait. The kind of time is settled when a cycle begins, so these 10
    // s count for nothing and the remaining 1.5 s are still owed: 1.5 + 1.6 passes 3.
    rig.engine.time().setTimeScale(0.0f);
    rig.run(10.0);
    EXPECT_EQ(rig.label->text(), "start");
    rig.engine.time().setTimeScale(1.0f);
    rig.run(1.6);
    EXPECT_EQ(rig.label->text(), "h0");
}

TEST(hintLoading, AStartIndexBelowMinusOneIsRaisedWithALogLine)
{
    HintRig rig({"h0", "h1"}, -5);
    // No frame has run yet, so the correction is made on activation, before any cycle could use
    // the index.
    EXPECT_EQ(rig.hints->hintsIndex, -1);
    EXPECT_THAT(rig.log, ElementsAre("hintLoading on Loading: hintsIndex -5 is below -1; starting from -1"));
    rig.hints->startSequence("ShowHints");
    rig.run(3.1);
    EXPECT_EQ(rig.label->text(), "h0");
}

} // namespace
} // namespace wf::test
