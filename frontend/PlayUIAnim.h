#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// Toggles the TweenPanel on its own node: on demand (PlayAnim), and once by itself `delay`
/// seconds of scaled time after it first runs when `playAutomatically` is set. The front end
/// schedules it for the main-menu items (twice in a row plays an item in and out again) and
/// uses it for the full-screen fade.
class PlayUIAnim : public ScriptComponent {
public:
    static void describe(TypeBuilder<PlayUIAnim>& t);

    /// Seconds of scaled time before the automatic toggle, and before a scheduled one.
    float delay = 0.0f;
    bool playAutomatically = false;

    void onStart() override;

    /// One toggle of the node's TweenPanel (logs when the node has none).
    void PlayAnim();
};

} // namespace wf
