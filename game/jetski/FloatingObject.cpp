/*
 * Turns the depth of one point on the hull into a single force per physics step, and adds none
 * once that point is floatHeight or more above the water. A step without its handles or a positive
 * floatHeight is skipped whole, so height keeps its last value.
 */
#include "game/jetski/FloatingObject.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void FloatingObject::describe(TypeBuilder<FloatingObject>& t)
{
    // Buoyancy works against gravity every step: numbers past these only throw the body out.
    constexpr FieldRange kLevel{-1e4, 1e4};
    constexpr FieldRange kLength{-1e3, 1e3};
    constexpr FieldRange kDamp{0.0, 1e3};
    t.field("waterLevel", &FloatingObject::waterLevel, kLevel)
        .field("floatHeight", &FloatingObject::floatHeight, kLength)
        .field("buoyancyCentreOffset", &FloatingObject::buoyancyCentreOffset, kLength)
        .field("bounceDamp", &FloatingObject::bounceDamp, kDamp)
        .field("rb", &FloatingObject::rb)
        .field("_cacheTransform", &FloatingObject::_cacheTransform)
        .field("height", &FloatingObject::height);
}

void FloatingObject::onPhysicsStep()
{
    RigidBody* body = rb.get();
    const SceneNode* at = _cacheTransform.get();
    if (!body || !at || !(floatHeight > 0.0f)) {
        // Logged once per spell of bad setup: a good step clears the flag, so a later loss is
        // reported again.
        if (!warned_) {
            engine().log().writef("{}: FloatingObject needs rb, _cacheTransform and a floatHeight above 0; "
                                  "nothing floats",
                                  node().path());
        }
        warned_ = true;
        return;
    }
    warned_ = false;

    body->setCenterOfMass(kCentreOfMass);
    const Vec3 point = at->position() + at->rotation() * buoyancyCentreOffset;
    const float k = 1.0f - (point.y - waterLevel) / floatHeight;
    if (k > 0.0f) {
        // With floatHeight 1 and the point 0.5 m under, k is 1.5; rising at 2 m/s with bounceDamp
        // 0.1 leaves 1.3 gravities. A fast enough rise turns the factor negative, and the force
        // then pulls down.
        const Vec3 lift = -engine().physics().gravity() * (k - body->velocity().y * bounceDamp);
        body->addForceAtPosition(lift, point);
    }
    height = static_cast<std::int32_t>(at->position().y - waterLevel);
}

} // namespace wf
