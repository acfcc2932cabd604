#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// Toggles the TweenPanel on its own node once, `delay` seconds of scaled time after the
/// script first runs, through its sequence "PlayAnim".
class PlayUIAnimDelay : public ScriptComponent {
public:
    static void describe(TypeBuilder<PlayUIAnimDelay>& t);

    float delay = 0.0f;

    void onStart() override;

    /// Waits `delay` seconds of scaled time, then toggles the node's TweenPanel once.
    TimedSequence PlayAnim();
};

} // namespace wf
