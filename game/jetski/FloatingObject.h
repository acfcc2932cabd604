#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>

namespace wf {

class RigidBody;
class SceneNode;

/// Keeps a jet ski afloat: each physics step it lifts `rb` at a buoyancy point in proportion to
/// how deep that point lies below `waterLevel`, damped by the body's vertical speed, and
/// publishes the whole metres between `_cacheTransform` and the water in `height`.
///
/// The lift is a force of one gravity per unit of the lift factor k = 1 - (point y - water
/// level) / floatHeight, not scaled by the mass: a body of mass m rests where k = m. It acts at
/// the buoyancy point, so a point above the centre of mass rights the hull.
class FloatingObject final : public ScriptComponent {
public:
    static void describe(TypeBuilder<FloatingObject>& t);

    /// The centre of mass, in the body's own frame, set again every step.
    static constexpr Vec3 kCentreOfMass{0.0f, -0.3f, 0.0f};

    /// World height (y) of the water surface, metres.
    float waterLevel = 0.0f;
    /// Height above the water at which the lift falls to zero, metres (above 0).
    float floatHeight = 1.0f;
    /// Where the lift acts, in the local frame of `_cacheTransform`.
    Vec3 buoyancyCentreOffset{0.0f};
    /// Lift lost per m/s of rising speed (gained per m/s of sinking), in units of k.
    float bounceDamp = 0.1f;
    Handle<RigidBody> rb;
    /// The node whose position and orientation place the buoyancy point.
    Handle<SceneNode> _cacheTransform;
    /// Whole metres from `_cacheTransform` to the water, truncated toward zero.
    std::int32_t height = 0;

    void onPhysicsStep() override;

private:
    bool warned_ = false;
};

} // namespace wf
