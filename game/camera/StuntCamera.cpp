#include "game/camera/StuntCamera.h"

#include "game/jetski/JetSkiController.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Smoothing.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf {

namespace {
/// An axis closer than this to the vertical (its level part shorter) makes the turn a spin.
constexpr float kSpinLevelPart = 0.5f;
constexpr float kTiny = 1e-4f;
constexpr float kGone = 1e-3f;

/// The first T on `on`, as getComponent finds it, looked up only when `kept` no longer names
/// one there: a destroyed component's handle stops resolving, and one added later comes after
/// it, so a kept live one is still the first.
template <class T>
const T* firstOn(const SceneNode& on, Handle<T>& kept)
{
    const T* found = kept.get();
    if (found && &found->node() == &on) return found;
    kept = Handle<T>(on.getComponent<T>());
    return kept.get();
}

Vec3 levelUnit(Vec3 v, Vec3 fallback)
{
    const Vec3 level{v.x, 0.0f, v.z};
    const float length = glm::length(level);
    return length > kTiny ? level / length : fallback;
}
} // namespace

void StuntCamera::describe(TypeBuilder<StuntCamera>& t)
{
    t.field("distance", &StuntCamera::distance)
        .field("elevation", &StuntCamera::elevation)
        .field("spinElevation", &StuntCamera::spinElevation)
        .field("blendSpeed", &StuntCamera::blendSpeed);
}

Vec3 StuntCamera::viewDirection(Vec3 axis, Vec3 chaseDirection) const
{
    const Vec3 chase = levelUnit(chaseDirection, -kVecForward);
    const Vec3 levelAxis{axis.x, 0.0f, axis.z};
    const bool spin = glm::length(levelAxis) < kSpinLevelPart * std::max(glm::length(axis), kTiny);
    Vec3 along = spin ? chase : levelUnit(levelAxis, chase);
    // Either end of the axis shows the same turn: take the one nearer where the camera is.
    if (glm::dot(along, chase) < 0.0f) along = -along;
    const float lift = (spin ? spinElevation : elevation) * kDegToRad;
    return along * std::cos(lift) + kVecUp * std::sin(lift);
}

void StuntCamera::onAfterFrame()
{
    const float dt = engine().time().deltaTime();
    if (!(dt > 0.0f)) return;
    const AutoFollowCamera* chase = firstOn(node(), chase_);
    SceneNode* target = chase && chase->enabled() ? chase->target() : nullptr;
    if (!target) {
        blend_ = 0.0f;
        return;
    }
    const JetSkiController* rider = firstOn(*target, rider_);
    const bool flipping = rider && rider->inStunt;
    if (!flipping && blend_ == 0.0f) {
        // Between flips the chase camera's pose stands as it is.
        axis_ = Vec3(0.0f);
        return;
    }
    SceneNode& self = node();
    const Vec3 at = target->position();
    const Vec3 offset = self.position() - at;
    const float chaseDistance = glm::length(offset);
    const Vec3 chaseDirection = chaseDistance > kTiny ? offset / chaseDistance : -kVecForward;

    if (flipping && rider->stuntAxis() != axis_) {
        axis_ = rider->stuntAxis();
        view_ = viewDirection(axis_, chaseDirection);
    }
    blend_ += ((flipping ? 1.0f : 0.0f) - blend_) * smoothing(blendSpeed, dt);
    if (!flipping && blend_ < kGone) {
        blend_ = 0.0f;
        axis_ = Vec3(0.0f);
        return;
    }
    // Both directions lie within a quarter turn of each other (viewDirection picks the near
    // end), so their normalised blend never passes through the jet ski.
    const Vec3 direction = glm::normalize(lerp(chaseDirection, view_, blend_));
    const Vec3 position = at + direction * (chaseDistance + (distance - chaseDistance) * blend_);
    const Quat look = lookRotation(at - position);
    self.setPositionAndRotation(position, slerpRotation(self.rotation(), look, blend_));
}

} // namespace wf
