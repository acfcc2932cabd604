/*
 * Enabling the component starts a clock. After each frame the last random offset is taken off the
 * target, then a new one sized by strengthAt is added. When the strength runs out or the component
 * is disabled, the offset is removed and the clock is set below 0.
 */
#include "platform/effects/CameraShake.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace wf {

void CameraShake::describe(TypeBuilder<CameraShake>& t)
{
    t.field("target", &CameraShake::target)
        .field("seconds", &CameraShake::seconds)
        .field("amplitude", &CameraShake::amplitude)
        .field("reach", &CameraShake::reach);
}

float CameraShake::strengthAt(float elapsed, float distance) const
{
    // The negated comparisons also reject NaN, and the divisions below need seconds and reach
    // above 0.
    if (!(seconds > 0.0f) || !(elapsed >= 0.0f) || elapsed >= seconds || !(reach > 0.0f)) return 0.0f;
    const float fade = 1.0f - elapsed / seconds;
    const float near = std::clamp(1.0f - distance / reach, 0.0f, 1.0f);
    // With the defaults, 0.3 s in at 20 m, this is 0.4 * 0.5 * 0.5 * 0.5 = 0.05 m.
    return std::max(amplitude, 0.0f) * fade * fade * near;
}

void CameraShake::onEnable()
{
    elapsed_ = 0.0f;
}

void CameraShake::onAfterFrame()
{
    if (elapsed_ < 0.0f) return;
    SceneNode* camera = target.get();
    if (!camera) return;
    // Taken off first, so the distance is measured from the unshaken position and offsets don't
    // add up.
    removeOffset();
    // Real time: a blast during the slow-motion cinematic still shakes briefly.
    elapsed_ += engine().time().unscaledDeltaTime();
    const float s = strengthAt(elapsed_, glm::length(camera->position() - node().position()));
    if (s <= 0.0f) {
        elapsed_ = -1.0f;
        return;
    }
    applied_ = Vec3(random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f)) * s;
    camera->setPosition(camera->position() + applied_);
}

void CameraShake::onDisable()
{
    removeOffset();
    elapsed_ = -1.0f;
}

void CameraShake::removeOffset()
{
    if (SceneNode* camera = target.get(); camera && applied_ != Vec3(0.0f)) camera->setPosition(camera->position() - applied_);
    applied_ = Vec3(0.0f);
}

} // namespace wf
