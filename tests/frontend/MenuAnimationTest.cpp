// PlayUIAnim and PlayUIAnimDelay on small scenes built in code.

#include "frontend/FrontendComponents.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/PlayUIAnimDelay.h"
#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TweenPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wf::test {
namespace {

// Builds one-node scenes and steps them at a fixed 60 frames a second to check when the two menu
// animation scripts toggle their tween. Each test makes a rig, adds an item carrying the script,
// advances time with run() and reads the tween through isOpen(). The log sink holds a pointer to
// the rig, so a rig has to stay where it was constructed.
struct AnimRig {
    std::vector<std::string> log; // outlives the engine, whose shutdown may still log
    Engine engine;

    AnimRig()
    {
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        registerPresentationComponents(engine.registry());
        registerFrontendComponents(engine.registry());
    }

    /// An item with a tween and the script T, fields set before the item goes live.
    template <class T>
    T& item(float delay, bool automatic = false, bool withTween = true)
    {
        SceneNode& n = engine.activeScene().createNode("Item");
        n.setActive(false);
        if (withTween) n.addComponent<TweenPanel>();
        T& script = n.addComponent<T>();
        script.delay = delay;
        // PlayUIAnimDelay is used here too, and a script type without this field still compiles;
        // the automatic argument is then ignored.
        if constexpr (requires { script.playAutomatically; }) script.playAutomatically = automatic;
        n.setActive(true);
        return script;
    }

    void run(double seconds)
    {
        // Rounding keeps a product such as 0.1 * 60, which may land just under 6, from losing a
        // frame to truncation.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60.0)); i < n; ++i) engine.frame(1.0f / 60.0f);
    }
};

// The tween is dereferenced unchecked, so this is only for items made with one.
bool isOpen(const Component& c) { return c.node().getComponent<TweenPanel>()->isOpen(); }

TEST(PlayUIAnim, WithoutAutomaticPlayItNeverTogglesByItself)
{
    AnimRig rig;
    PlayUIAnim& anim = rig.item<PlayUIAnim>(0.2f, false);
    rig.run(3.0);
    EXPECT_FALSE(isOpen(anim));
}

// 27 frames give 0.45 s, short of the delay, and 6 more give 0.55 s, just past it.
TEST(PlayUIAnim, AutomaticPlayTogglesOnceAfterItsDelayOfScaledTime)
{
    AnimRig rig;
    PlayUIAnim& anim = rig.item<PlayUIAnim>(0.5f, true);
    rig.run(0.45);
    EXPECT_FALSE(isOpen(anim));
    rig.run(0.1);
    EXPECT_TRUE(isOpen(anim));
    rig.run(3.0);
    EXPECT_TRUE(isOpen(anim)) << "once only";
}

TEST(PlayUIAnim, TwoCallsOpenAndCloseAgain)
{
    AnimRig rig;
    PlayUIAnim& anim = rig.item<PlayUIAnim>(0.0f);
    anim.PlayAnim();
    EXPECT_TRUE(isOpen(anim));
    anim.PlayAnim();
    EXPECT_FALSE(isOpen(anim));
}

// Calls under the same name do not replace each other: the first two open and close the tween, and
// the third leaves it open.
TEST(PlayUIAnim, EachArrangementTogglesOnce)
{
    AnimRig rig;
    PlayUIAnim& anim = rig.item<PlayUIAnim>(0.3f);
    anim.invokeLater("PlayAnim", anim.delay);
    anim.invokeLater("PlayAnim", anim.delay);
    rig.run(0.5);
    EXPECT_FALSE(isOpen(anim)) << "two arrangements, two toggles";
    anim.invokeLater("PlayAnim", anim.delay);
    rig.run(0.5);
    EXPECT_TRUE(isOpen(anim));
}

TEST(PlayUIAnim, ANodeWithoutATweenLogs)
{
    AnimRig rig;
    PlayUIAnim& anim = rig.item<PlayUIAnim>(0.0f, false, /*withTween=*/false);
    anim.PlayAnim();
    // The whole log is compared, so an extra line from setting up the rig would fail this as well.
    EXPECT_EQ(rig.log, std::vector<std::string>{"PlayUIAnim on Item has no TweenPanel to toggle"});
}

TEST(PlayUIAnimDelay, TogglesOnceAfterItsDelay)
{
    AnimRig rig;
    PlayUIAnimDelay& anim = rig.item<PlayUIAnimDelay>(1.0f);
    rig.run(1.0 / 60.0); // its script first runs in the next frame
    EXPECT_EQ(anim.runningSequences("PlayAnim"), 1);
    rig.run(0.9);
    EXPECT_FALSE(isOpen(anim));
    // 1 + 54 + 6 frames make 61, one more than the delay's 60, to allow for the frame in which the
    // script starts.
    rig.run(0.1);
    EXPECT_TRUE(isOpen(anim));
    EXPECT_EQ(anim.runningSequences("PlayAnim"), 0);
    rig.run(2.0);
    EXPECT_TRUE(isOpen(anim));
}

// About 0.1 s of each delay passes before the pause. The 300 paused frames must add nothing, and
// the last 30 cover the 0.4 s still owed.
TEST(MenuAnimations, APausedGameHoldsEveryPositiveDelay)
{
    AnimRig rig;
    PlayUIAnim& automatic = rig.item<PlayUIAnim>(0.5f, true);
    PlayUIAnimDelay& delayed = rig.item<PlayUIAnimDelay>(0.5f);
    rig.run(0.1);
    rig.engine.time().setTimeScale(0.0f);
    rig.run(5.0);
    EXPECT_FALSE(isOpen(automatic));
    EXPECT_FALSE(isOpen(delayed));
    rig.engine.time().setTimeScale(1.0f);
    rig.run(0.5);
    EXPECT_TRUE(isOpen(automatic));
    EXPECT_TRUE(isOpen(delayed));
}

} // namespace
} // namespace wf::test
