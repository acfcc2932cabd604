/*
 * Tests when a ButtonWidget accepts a press, what its click event then runs and which visual state
 * it shows. A click event calls operations by name on target nodes; here the targets carry a
 * ClickCounter, which writes each call into one journal owned by the fixture, so a test can
 * compare the calls and their order across nodes. Refused presses are checked through the journal,
 * the press count and the log.
 */
#include "platform/ui/ButtonWidget.h"

#include "platform/ui/UITestKit.h"

namespace wf::test {
namespace {

/// Target of the buttons' scene events: notes every call in a shared journal.
class ClickCounter : public Component {
public:
    // Registers the methods under the names that the events use as strings, so a name here must
    // match the one given to onClick().add.
    static void describe(TypeBuilder<ClickCounter>& t)
    {
        t.operation("Count", &ClickCounter::Count).operation("Add", &ClickCounter::Add);
    }
    void Count() { note("Count"); }
    void Add(int n) { note("Add " + std::to_string(n)); }

    // Not owned. While it is null, calls are dropped without a note; the fixture's counter() sets
    // it.
    std::vector<std::string>* journal = nullptr;

private:
    void note(const std::string& what)
    {
        // The node name goes in front, giving entries such as "Target.Add 3", so one journal can
        // tell several targets apart.
        if (journal) journal->push_back(node().name() + "." + what);
    }
};

class ButtonWidgetTest : public PresentationTest {
protected:
    // Registers the component type before a test adds it to a node.
    ButtonWidgetTest() { engine.registry().add<ClickCounter>("ClickCounter"); }

    // Makes a node with a ClickCounter tied to the shared journal. The returned reference also
    // leads to the node, through node().
    ClickCounter& counter(std::string name)
    {
        auto& c = node(std::move(name)).addComponent<ClickCounter>();
        c.journal = &journal;
        return c;
    }

    std::vector<std::string> journal;
};

TEST_F(ButtonWidgetTest, PressRunsTheEventOnlyWhenActiveEnabledAndInteractable)
{
    struct Case {
        const char* name;
        bool parentActive;
        bool nodeActive;
        bool enabled;
        bool interactable;
        bool pressed;
        const char* logPart; ///< what the refusal says
    };
    // Each refused case breaks one condition and leaves the others true, so the expected log text
    // belongs to that condition alone. The last case leaves the button's own node active: an
    // inactive parent is enough.
    const Case cases[] = {
        {"all set", true, true, true, true, true, nullptr},
        {"not interactable", true, true, true, false, false, "not interactable"},
        {"disabled", true, true, false, true, false, "disabled"},
        {"node inactive", true, false, true, true, false, "not active"},
        {"parent inactive", false, true, true, true, false, "not active"},
    };
    ClickCounter& target = counter("Target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        logLines.clear();
        SceneNode& parent = node(std::string("Parent ") + c.name);
        SceneNode& n = node("Button", &parent);
        ButtonWidget& button = n.addComponent<ButtonWidget>();
        button.onClick().add(target.node(), "Add", std::int32_t{3});
        button.setInteractable(c.interactable);
        button.setEnabled(c.enabled);
        n.setActive(c.nodeActive);
        parent.setActive(c.parentActive);

        EXPECT_EQ(button.press(), c.pressed);
        // Asked after the press: an accepted press leaves the button ready for another.
        EXPECT_EQ(button.canPress(), c.pressed);
        EXPECT_EQ(journal, c.pressed ? std::vector<std::string>{"Target.Add 3"} : std::vector<std::string>{});
        if (c.logPart) {
            EXPECT_TRUE(logged(c.logPart));
        }
        EXPECT_EQ(button.pressCount(), c.pressed ? 1 : 0);
    }
}

TEST_F(ButtonWidgetTest, EventCallsRunInOrderAndMayHideTheButtonItself)
{
    ClickCounter& first = counter("First");
    ClickCounter& second = counter("Second");
    SceneNode& n = node("Button");
    ButtonWidget& button = n.addComponent<ButtonWidget>();
    button.onClick().add(second.node(), "Count");
    button.onClick().add(first.node(), "Add", std::int32_t{7});
    // The button switches itself off in the middle of its own event. The call after this one must
    // still run, so interactable is decided before the calls start and not between them.
    button.onClick().add(n, "SetInteractable", false);
    button.onClick().add(second.node(), "Add", std::int32_t{1});

    EXPECT_TRUE(button.press());
    EXPECT_EQ(journal, (std::vector<std::string>{"Second.Count", "First.Add 7", "Second.Add 1"}));
    EXPECT_FALSE(button.interactable());
    EXPECT_FALSE(button.press()) << "the first press made it non-interactable";
    // Still three entries: the refused press ran nothing, and SetInteractable went to the button's
    // node, which writes no journal.
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ButtonWidgetTest, VisualStateFollowsPressPointerAndInteractable)
{
    ButtonWidget& button = node("Button").addComponent<ButtonWidget>();
    engine.frame(kFrame);
    EXPECT_EQ(button.visualState(), ButtonState::Normal);
    ASSERT_TRUE(button.press());
    EXPECT_EQ(button.visualState(), ButtonState::Pressed);
    // One frame longer than the flash, so the pressed look has surely run out.
    run(ButtonWidget::kPressedFlashSeconds + kFrame);
    EXPECT_EQ(button.visualState(), ButtonState::Normal);

    button.setPointerDown(true);
    EXPECT_EQ(button.visualState(), ButtonState::Pressed);
    // The pointer is still down here, so Disabled has to win over Pressed.
    button.setInteractable(false);
    EXPECT_EQ(button.visualState(), ButtonState::Disabled);
    const Color greyed = button.tint();
    EXPECT_LT(greyed.r, 0.8f) << "greyed";
    EXPECT_EQ(greyed.a, 1.0f) << "opaque: a disabled button shows nothing through it";
}

} // namespace
} // namespace wf::test
