/*
 * Keeps the physics world in step with a collider's settings. Enabling adds it and disabling
 * removes it; in between, a changed trigger flag or layer setting takes it out and back in, while
 * a changed centre or dimension only reports a new shape.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"

namespace wf {

Collider::~Collider() = default;

void Collider::setTrigger(bool trigger)
{
    // Setting the same value again must not rejoin, which would end current contacts.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    rejoin();
}

void Collider::setLayer(int layer)
{
    if (layer == layer_) return;
    layer_ = layer;
    rejoin();
}

void Collider::setMeets(std::vector<std::int32_t> layers)
{
    // Order counts here: {2, 1} after {1, 2} is a change and rejoins.
    if (layers == meets_) return;
    meets_ = std::move(layers);
    rejoin();
}

void Collider::rejoin()
{
    if (!record_) return;
    // A new kind of participant: its old contacts end silently, new ones begin as enters.
    PhysicsWorld& world = engine().physics();
    world.remove(*this);
    world.add(*this);
}

void Collider::setCenter(Vec3 local)
{
    center_ = local;
    shapeChanged();
}

RigidBody* Collider::attachedRigidBody() const
{
    // The nearest usable body wins; a disabled or destroyed one is passed over and the search
    // continues upward.
    for (const SceneNode* n = &node(); n; n = n->parent()) {
        for (std::size_t i = 0; i < n->componentCount(); ++i) {
            auto* body = dynamic_cast<RigidBody*>(&n->component(i));
            if (body && body->isActiveAndEnabled() && !body->isDestroyed()) return body;
        }
    }
    return nullptr;
}

void Collider::shapeChanged()
{
    if (record_) engine().physics().shapeChanged(*this);
}

void Collider::onEnable() { engine().physics().add(*this); }

void Collider::onDisable() { engine().physics().remove(*this); }

} // namespace wf
