#include "platform/ui/PanelEvents.h"

#include "platform/ui/TweenPanel.h"
#include "platform/ui/UITestKit.h"

namespace wf::test {
namespace {

/// Where the events land: notes each call.
class Journal : public Component {
public:
    static void describe(TypeBuilder<Journal>& t)
    {
        t.operation("Shown", &Journal::Shown).operation("Hidden", &Journal::Hidden);
    }
    void Shown() { lines.push_back("shown"); }
    void Hidden() { lines.push_back("hidden"); }

    std::vector<std::string> lines;
};

class PanelEventsTest : public PresentationTest {
protected:
    PanelEventsTest()
    {
        engine.registry().add<Journal>("Journal");
        journal = &node("Journal").addComponent<Journal>();
    }

    PanelEvents& eventsOn(SceneNode& n)
    {
        PanelEvents& e = n.addComponent<PanelEvents>();
        e.onShown.add(journal->node(), "Shown");
        e.onHidden.add(journal->node(), "Hidden");
        return e;
    }

    Journal* journal = nullptr;
};

// A panel with a tween is in view while open; each change runs its event once, whichever
// way it comes about: a toggle, a deactivation, or the node's destruction.
TEST_F(PanelEventsTest, AToggledPanelRunsEachEventOncePerChange)
{
    SceneNode& n = node("Pause");
    n.setActive(false);
    TweenPanel& panel = n.addComponent<TweenPanel>();
    panel.setDurations(0.2f, 0.2f);
    PanelEvents& events = eventsOn(n);
    using Lines = std::vector<std::string>;

    panel.toggle(); // activates, then opens
    run(0.1f);
    EXPECT_TRUE(events.shown());
    EXPECT_EQ(journal->lines, (Lines{"shown"}));
    run(1.0f);
    EXPECT_EQ(journal->lines, (Lines{"shown"})) << "staying open runs nothing more";

    panel.toggle();
    run(0.05f);
    EXPECT_EQ(journal->lines, (Lines{"shown", "hidden"})) << "hidden as soon as it starts closing";
    EXPECT_TRUE(n.activeSelf());

    panel.toggle();
    run(0.05f);
    n.setActive(false);
    EXPECT_EQ(journal->lines, (Lines{"shown", "hidden", "shown", "hidden"}));
    n.setActive(true);
    run(0.05f);
    EXPECT_EQ(journal->lines.back(), "shown") << "an open panel back in an active node is in view again";

    engine.destroyImmediate(n);
    EXPECT_EQ(journal->lines.back(), "hidden") << "going with its scene hides it";
    EXPECT_EQ(journal->lines.size(), 6u);
}

// Without a tween a panel is in view exactly while active; a parent's deactivation counts.
TEST_F(PanelEventsTest, APlainPanelIsInViewWhileActiveInTheHierarchy)
{
    SceneNode& screen = node("Menu");
    screen.setActive(false);
    SceneNode& n = node("Panel", &screen);
    eventsOn(n);
    EXPECT_TRUE(journal->lines.empty()) << "nothing while its parent is off";
    screen.setActive(true);
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"shown"})) << "at once, before any frame";
    screen.setActive(false);
    screen.setActive(true);
    screen.setActive(false);
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"shown", "hidden", "shown", "hidden"}));
}

} // namespace
} // namespace wf::test
