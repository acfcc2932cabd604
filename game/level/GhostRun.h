#pragma once

#include "game/level/GhostTrack.h"
#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>
#include <vector>

namespace wf {

class GameController;
class SceneNode;

/// The ghost of the level's best ride. From the start of the countdown it samples the
/// player's jet ski every GhostTrack::kInterval seconds of game time; the gameplay controller
/// has the ride saved when it sets a new best. When the level has a saved ride (and ghosts are
/// switched on) the `ghost` node, a jet ski look with no body or collider, replays it in step
/// with the countdown and hides once the ride is over.
class GhostRun : public ScriptComponent {
public:
    static void describe(TypeBuilder<GhostRun>& t);

    static constexpr std::string_view kIgnored = "Ghost: ignored the stored ride of level {} ({})";

    Handle<GameController> gc;
    /// Inactive in scene data; shown only while a ride replays.
    Handle<SceneNode> ghost;
    /// True while a saved ride replays.
    bool replaying = false;

    void onStart() override;
    void onFrame() override;

    /// Stores the ride recorded so far as the level's ghost.
    void SaveRide();

    [[nodiscard]] const GhostTrack& recording() const { return recording_; }

private:
    void loadSavedRide();
    void record(double raceTime);
    void replay(double raceTime);

    GhostTrack recording_;
    /// The recording's bytes when it is saved, room made when the ride starts.
    std::vector<std::uint8_t> encoded_;
    GhostTrack saved_;
    double lastTime_ = -1.0;
    GhostPose lastPose_;
    std::int32_t level_ = 0;
};

} // namespace wf
