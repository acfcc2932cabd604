/*
 * Passes the calls of the engine and the physics components on to the Bullet world and the contact
 * dispatcher. A step runs the simulation to its end and then dispatches contacts, so callbacks see
 * finished results. Removing a collider goes through the contact tracker first, which lets open
 * contacts be reported as dropped.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Engine.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/scene/SceneNode.h"

namespace wf {

// The dispatcher refers to the Bullet world, so the world is built first and, by member order,
// destroyed last.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<detail::BulletWorld>(engine.log())),
      dispatcher_(std::make_unique<detail::ContactDispatcher>(*world_))
{
    world_->setGravity(gravity_);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt)
{
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (stepping_ || !(dt > 0.0f)) return;
    stepping_ = true;
    world_->step(dt);
    dispatcher_->dispatch();
    // Cleared after dispatch, so a step() called from a contact callback still finds the flag set
    // and returns.
    stepping_ = false;
}

void PhysicsWorld::setGravity(Vec3 g)
{
    gravity_ = g;
    world_->setGravity(g);
}

void PhysicsWorld::prepare(const SceneNode& root)
{
    std::size_t colliders = 0;
    const auto walk = [&](const auto& self, const SceneNode& node) -> void {
        for (std::size_t i = 0; i < node.componentCount(); ++i) {
            if (const auto* collider = dynamic_cast<const Collider*>(&node.component(i))) {
                world_->prepare(*collider);
                ++colliders;
            }
        }
        for (std::size_t i = 0; i < node.childCount(); ++i) self(self, *node.child(i));
    };
    walk(walk, root);
    world_->keepForSwitchOns(colliders);
}

void PhysicsWorld::setContactListener(ContactListener* listener) { dispatcher_->setListener(listener); }

PhysicsStats PhysicsWorld::stats() const
{
    PhysicsStats s;
    s.bodies = world_->bodyCount();
    s.colliders = world_->colliderCount();
    s.contacts = static_cast<int>(world_->tracker().pairCount());
    s.libraryAllocations = detail::BulletWorld::libraryAllocations();
    return s;
}

void PhysicsWorld::add(RigidBody& body) { world_->add(body); }

void PhysicsWorld::remove(RigidBody& body) { world_->remove(body); }

void PhysicsWorld::add(Collider& collider) { world_->add(collider); }

void PhysicsWorld::remove(Collider& collider)
{
    if (const detail::ColliderRecord* record = detail::BulletWorld::recordOf(collider)) {
        // Contacts are dropped while the record exists, since its serial finds them; a collider
        // without a record has nothing to undo.
        world_->tracker().drop(record->serial, [&](ObjectId a, ObjectId b) { dispatcher_->dropped(a, b); });
        world_->remove(collider);
    }
}

void PhysicsWorld::shapeChanged(Collider& collider) { world_->shapeChanged(collider); }

} // namespace wf
