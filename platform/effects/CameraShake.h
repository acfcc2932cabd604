#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Random.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class SceneNode;

/// Shakes `target` (a camera) for `seconds` each time this node comes on, by up to
/// `amplitude` metres fading to nothing, weaker the farther the target is: a blast felt
/// rather than only seen. The shake rides on top of wherever the camera is put meanwhile and
/// leaves no offset behind. It draws from its own generator, so the game's seeded run is the
/// same with or without it.
class CameraShake : public ScriptComponent {
public:
    static void describe(TypeBuilder<CameraShake>& t);

    Handle<SceneNode> target;
    float seconds = 0.6f;
    float amplitude = 0.4f;
    /// Metres from the target at which the shake has faded to nothing.
    float reach = 40.0f;

    /// The offset's size `elapsed` seconds in, at `distance` metres.
    [[nodiscard]] float strengthAt(float elapsed, float distance) const;

    void onEnable() override;
    void onAfterFrame() override;
    void onDisable() override;

private:
    void removeOffset();

    float elapsed_ = -1.0f; ///< below 0: not shaking
    Vec3 applied_{0.0f};
    Random random_{0x5AA4E, 3};
};

} // namespace wf
