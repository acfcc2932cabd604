#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/ui/Vec2.h"

namespace wf {

class Canvas;
class GameController;

/// The chase camera's resting shot once a level is completed or failed: the camera comes
/// round to `offset` (in the jet ski's heading as the level ended) and turns so the jet ski
/// sits at `screenPoint` of the view (0..1 from the lower left), in the room the end card
/// leaves: beside the card on a wide screen, below it while `canvas` is upright
/// (`uprightOffset`, `uprightScreenPoint`). The horizon stays level.
///
/// It runs after the node's AutoFollowCamera and StuntCamera and eases over their pose in
/// `settleTime` seconds of game time, before the card comes up. A chase camera that is
/// disabled or has no target (an exploded jet ski) is left alone. Visual only.
class LevelEndShot : public ScriptComponent {
public:
    static void describe(TypeBuilder<LevelEndShot>& t);

    Handle<GameController> gc;
    Handle<Canvas> canvas;
    Vec3 offset{-2.5f, 1.2f, 5.0f};
    Vec2 screenPoint{0.12f, 0.45f};
    Vec3 uprightOffset{-2.5f, 2.5f, 5.0f};
    Vec2 uprightScreenPoint{0.5f, 0.15f};
    /// Metres above the jet ski's origin that the shot frames: the middle of hull and rider.
    float aimHeight = 0.6f;
    float settleTime = 1.8f;

    /// A level turn for a camera at `from` that draws `at` at `screenPoint` of a view with
    /// that vertical field of view (degrees) and width over height.
    [[nodiscard]] static Quat aimRotation(Vec3 from, Vec3 at, Vec2 screenPoint, float fieldOfView, float aspect);

    void onAfterFrame() override;

private:
    float elapsed_ = -1.0f;
    Quat frame_ = kQuatIdentity;
};

} // namespace wf
