#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class GameController;

/// Widens this node's camera with the chosen jet ski's speed, so speed reads in the picture
/// itself rather than in a blur over it.
class SpeedFieldOfView : public ScriptComponent {
public:
    static void describe(TypeBuilder<SpeedFieldOfView>& t);

    Handle<GameController> gc;
    /// Degrees at rest.
    float baseFieldOfView = 58.0f;
    /// Degrees added at the jet ski's top speed (and in proportion below it, up to 1.25 times).
    float extraAtTopSpeed = 12.0f;
    /// How fast the view follows the speed, per second.
    float response = 3.0f;

    /// The field of view aimed at for a speed as a share of top speed.
    [[nodiscard]] float targetFor(float shareOfTopSpeed) const;

    void onAfterFrame() override;
};

} // namespace wf
