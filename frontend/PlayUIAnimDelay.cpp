/*
 * Runs a single delayed toggle of a TweenPanel as a sequence started by name when the script
 * starts.
 */
#include "frontend/PlayUIAnimDelay.h"

#include "platform/engine/Engine.h"
#include "platform/ui/TweenPanel.h"

namespace wf {

void PlayUIAnimDelay::describe(TypeBuilder<PlayUIAnimDelay>& t)
{
    t.field("delay", &PlayUIAnimDelay::delay).operation("PlayAnim", &PlayUIAnimDelay::PlayAnim);
}

void PlayUIAnimDelay::onStart()
{
    startSequence("PlayAnim");
}

TimedSequence PlayUIAnimDelay::PlayAnim()
{
    co_await wait::seconds(delay);
    // Looked up after the wait, so the panel present at that moment is the one toggled.
    if (auto* panel = node().getComponent<TweenPanel>()) {
        panel->toggle();
    } else {
        engine().log().writef("PlayUIAnimDelay on {} has no TweenPanel to toggle", node().path());
    }
}

} // namespace wf
