/*
 * Flips a TweenPanel each time PlayAnim runs, so what a call does depends on the state the earlier
 * calls left.
 */
#include "frontend/PlayUIAnim.h"

#include "platform/engine/Engine.h"
#include "platform/ui/TweenPanel.h"

namespace wf {

void PlayUIAnim::describe(TypeBuilder<PlayUIAnim>& t)
{
    t.field("delay", &PlayUIAnim::delay)
        .field("playAutomatically", &PlayUIAnim::playAutomatically)
        .operation("PlayAnim", &PlayUIAnim::PlayAnim);
}

void PlayUIAnim::onStart()
{
    // Goes by the operation name registered in describe, so the two must stay the same.
    if (playAutomatically) invokeLater("PlayAnim", delay);
}

void PlayUIAnim::PlayAnim()
{
    if (auto* panel = node().getComponent<TweenPanel>()) {
        panel->toggle();
    } else {
        engine().log().writef("PlayUIAnim on {} has no TweenPanel to toggle", node().path());
    }
}

} // namespace wf
