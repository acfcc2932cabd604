#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class GameController;
class SceneNode;

/// The minimap camera: hovers over the player's jet ski at its own height and turns with the
/// jet ski's heading only, so the map is heading-up and keeps its own pitch and roll while
/// the jet ski banks or flips. The target is the gameplay controller's chosen jet ski, taken
/// when the script first runs (the controller picks it at creation).
class miniCameraScript : public ScriptComponent {
public:
    static void describe(TypeBuilder<miniCameraScript>& t);

    Handle<SceneNode> MiniMapTarget;
    Handle<GameController> gc;

    void onStart() override;
    void onAfterFrame() override;
};

/// Keeps `follower` over `target` at its own height with the target's heading and its own
/// pitch and roll (the minimap cameras' step).
void hoverOver(SceneNode& follower, const SceneNode& target);

} // namespace wf
