#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class AutoFollowCamera;
class JetSkiController;

/// Swings this node's chase camera round while the jet ski it follows flips, so the turn is
/// watched from along its axis and a little above it: a front or back flip side-on, a roll
/// from behind, a spin from high up. From there the hull turns in profile, its top in view,
/// and its underside never faces the lens more than `elevation` degrees past edge-on; from
/// straight behind, a front flip shows the underside square on for a quarter of the turn.
///
/// It runs after the node's AutoFollowCamera and blends over the pose that camera gave, by a
/// share that eases toward 1 while the flip runs and back to 0 after it, in game time (so a
/// pause holds it and the slow-motion cinematic slows it with the flip). The chase then picks
/// up from wherever the swing left the camera, without a cut. A chase camera that is disabled
/// or has no target is left alone. Visual only: nothing in the game reads the camera.
class StuntCamera : public ScriptComponent {
public:
    static void describe(TypeBuilder<StuntCamera>& t);

    /// Metres from the jet ski while a flip is watched.
    float distance = 7.0f;
    /// Degrees above the flip's axis for a flip or a roll.
    float elevation = 20.0f;
    /// Degrees above the horizon for a spin about the vertical.
    float spinElevation = 55.0f;
    /// How fast the swing comes in and goes out, per second of game time.
    float blendSpeed = 6.0f;

    /// Unit direction, from the jet ski, that a turn about the world `axis` is watched from,
    /// on the side of `chaseDirection` (the camera's direction from the jet ski now).
    [[nodiscard]] Vec3 viewDirection(Vec3 axis, Vec3 chaseDirection) const;
    /// Share of the flip view in the camera's pose, 0..1.
    [[nodiscard]] float blend() const { return blend_; }

    void onAfterFrame() override;

private:
    float blend_ = 0.0f;
    Vec3 axis_{0.0f};
    Vec3 view_{0.0f, 0.0f, -1.0f};
    /// The node's chase camera and its target's rider, kept between frames: finding them
    /// walks the components.
    Handle<AutoFollowCamera> chase_;
    Handle<JetSkiController> rider_;
};

} // namespace wf
