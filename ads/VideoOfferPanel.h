#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <string>

namespace wf {

/// The rewarded-video offer of the front end: a popup asking the player to watch a video, and
/// a notice, shown for 1 s of scaled time, that no video is available. Confirming asks the ad
/// manager for one rewarded video at the `Rewarded` placement (no second request: one offer,
/// one video). The reward itself arrives through the manager's reward callback.
class VideoOfferPanel : public ScriptComponent {
public:
    static void describe(TypeBuilder<VideoOfferPanel>& t);

    Handle<SceneNode> RewardVideoPOpup;
    Handle<SceneNode> VideoNotAvalible;

    /// "showpopup", "hidePopup" or "showad" (exact case); any other text does nothing.
    void WatchVideo(std::string what);
    void ShowAd();
    /// Hides the notice after 1 s of scaled time.
    TimedSequence Notavail();
};

} // namespace wf
