/*
 * Loads events.json into an engine and checks how the event calls in it run, fail and are written
 * back to JSON. The fixture registers the component types, loads the scene as build index 1 and
 * then empties both the journal, where operations leave their traces, and the captured log. A test
 * can therefore compare the two lists whole, with nothing left in them from loading. Events are
 * invoked as loaded, built in code, or bypassed by calling an operation by name.
 */
#include "platform/data/SceneLoader.h"

#include "DataTestComponents.h"

#include <gtest/gtest.h>

namespace wf::datatest {
namespace {

class SceneEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerDataTestTypes(engine.registry());
        engine.log().setSink([this](std::string_view line) { logLines.emplace_back(line); });
        engine.setSceneBuilder(1, "events", sceneFileBuilder(engine, kSceneFixtures, "events.json"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded scene.
        ASSERT_TRUE(engine.loadSceneNow(1)) << (logLines.empty() ? "" : logLines.back());
        journal().clear();
        logLines.clear();
    }

    SceneNode& node(std::string_view path)
    {
        SceneNode* n = engine.activeScene().findPath(path);
        if (!n) throw std::runtime_error("no node " + std::string(path));
        return *n;
    }
    Probe& probe(std::string_view path) { return *node(path).getComponent<Probe>(); }

    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) engine.frame(1.0f / 60);
    }

    // Declared before the engine so that it is destroyed after it; the log sink appends here for
    // as long as the engine lives.
    std::vector<std::string> logLines;
    Engine engine;
};

TEST_F(SceneEventTest, LoadedCallsRunInOrderAndAGoneTargetOnlySkipsItsCall)
{
    const SceneEvent& onClick = probe("UI/Button").onClick;
    ASSERT_EQ(onClick.calls().size(), 6u);
    // Arguments are converted to the operation's kind when the file is read.
    EXPECT_EQ(onClick.calls()[1].argument, Value(std::int32_t{5}));
    EXPECT_EQ(onClick.calls()[4].argument, Value(1.0f));
    EXPECT_EQ(onClick.calls()[5].argument, Value(std::string("3")));

    // The third call, index 2, is the one aimed at Victim; the other five must still run in order.
    engine.destroyImmediate(node("Victim"));
    onClick.invoke();

    const std::vector<std::string> expected{"gm:Ping", "gm:Add 5", "GameManager:Hit", "gm:Blink 1", "gm:Say 3"};
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(logLines, (std::vector<std::string>{"Scene event target Victim is gone; Ping not called"}));
    Probe& gm = probe("GameManager");
    EXPECT_EQ(gm.count, 5);

    // Blink was started as a sequence by name, so it can be seen and stopped by that name.
    EXPECT_EQ(gm.runningSequences("Blink"), 1);
    // 61 frames of 1/60 s make about 1.017 s, just past the 1 that Blink was given.
    runFrames(61);
    EXPECT_EQ(journal().back(), "gm:Blink done");
    EXPECT_EQ(gm.runningSequences("Blink"), 0);
}

TEST_F(SceneEventTest, WritesBackAsConfigured)
{
    const auto written = probe("UI/Button").type()->findField("onClick")->write(probe("UI/Button"));
    ASSERT_TRUE(written.is_array());
    ASSERT_EQ(written.size(), 6u);
    // The whole object is compared, so a call without an argument must not gain an "argument" key.
    EXPECT_EQ(written[3], nlohmann::json::parse(R"({"target": "GameManager", "operation": "Hit", "component": "Marker"})"));
    EXPECT_EQ(written[1]["argument"], 5);
}

TEST_F(SceneEventTest, ACallThatDestroysTheEventsOwnNodeLetsTheRestRun)
{
    // The event lives in a component of the node that its first call destroys, so invoke() has to
    // get through the remaining call without its owner.
    probe("UI/SelfDestruct").onClick.invoke();
    EXPECT_EQ(journal(), (std::vector<std::string>{"self:SelfDestruct", "gm:Ping"}));
    EXPECT_EQ(engine.activeScene().findPath("UI/SelfDestruct"), nullptr);
    runFrames(1);
}

TEST_F(SceneEventTest, CallsThatCannotRunLogOneLineEachAndTheRestStillRun)
{
    SceneNode& gm = node("GameManager");
    SceneNode& victim = node("Victim");
    victim.setActive(false);

    // Built in code, so no loader has converted or refused these arguments; the checks happen in
    // invoke(). Seven calls give four log lines and three journal entries.
    SceneEvent event;
    event.add(gm, "Add", std::string("abc"));
    event.add(gm, "Nope");
    event.add(gm, "Ping", Value{}, "Marker");
    event.add(victim, "Blink", 1.0f);
    event.add(gm, "Add", 2.0f);              // a whole float converts to the int argument
    event.add(gm, "Ping", std::int32_t{7});  // an argument to an operation without one is ignored
    event.add(victim, "Ping");               // plain calls reach inactive objects
    event.invoke();

    EXPECT_EQ(journal(), (std::vector<std::string>{"gm:Add 2", "gm:Ping", "victim:Ping"}));
    const std::vector<std::string> expectedLog{
        "Add on GameManager takes an int argument, not \"abc\"",
        "GameManager has no operation Nope",
        "GameManager has no Marker with operation Ping",
        "Cannot start sequence Blink on inactive Victim",
    };
    EXPECT_EQ(logLines, expectedLog);
    EXPECT_EQ(probe("Victim").runningSequences("Blink"), 0);
}

TEST_F(SceneEventTest, CallOperationServesCallsByNameOutsideEvents)
{
    SceneNode& gm = node("GameManager");
    EXPECT_TRUE(callOperation(gm, "Hit"));
    EXPECT_TRUE(callOperation(gm, "Add", std::string("4"), "Probe"));
    // Hit belongs to the Marker; naming Probe rules it out, which returns false and logs the
    // single line counted below.
    EXPECT_FALSE(callOperation(gm, "Hit", Value{}, "Probe"));
    EXPECT_EQ(journal(), (std::vector<std::string>{"GameManager:Hit", "gm:Add 4"}));
    EXPECT_EQ(logLines.size(), 1u);

    const Operation* op = nullptr;
    EXPECT_EQ(findOperationTarget(gm, "Hit", {}, &op), gm.getComponent<Marker>());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->name, "Hit");
    EXPECT_EQ(findOperationTarget(gm, "Ping", "Unregistered", &op), nullptr);
}

} // namespace
} // namespace wf::datatest
