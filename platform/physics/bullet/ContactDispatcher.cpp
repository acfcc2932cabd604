/*
 * Takes the events the tracker queued for a step and passes each to the listener, then to the
 * scripts on the first collider's side, then to those on the second's. Any callback may destroy or
 * switch off objects, so colliders and scripts are looked up again by id between callbacks and the
 * event's cancelled flag is read again. The scratch list of script ids and the Collision object
 * are members reused by every delivery, which keeps their storage from one event to the next.
 */
#include "platform/physics/bullet/ContactDispatcher.h"

#include "platform/physics/bullet/BulletWorld.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/ScriptComponent.h"

namespace wf::detail {

ContactDispatcher::ContactDispatcher(BulletWorld& world) : world_(world)
{
    scripts_.reserve(32);
    collision_.tag.reserve(32);
}

// Returns the collider only if its id still resolves and its record carries the serial the event
// was made with. An event made for serial 7 finds nothing once the collider has no record or one
// with serial 12, so a collider registered anew does not inherit old events.
Collider* ContactDispatcher::live(const ContactSide& side) const
{
    Object* object = Object::resolve(side.id);
    if (!object) return nullptr;
    auto* collider = static_cast<Collider*>(static_cast<Component*>(object));
    const ColliderRecord* record = BulletWorld::recordOf(*collider);
    return record && record->serial == side.serial ? collider : nullptr;
}

void ContactDispatcher::dispatch()
{
    ContactTracker& tracker = world_.tracker();
    std::vector<PendingContact>& events = tracker.events();
    tracker.beginDispatch();
    for (std::size_t i = 0; i < events.size(); ++i) {
        tracker.setCursor(i);
        PendingContact& e = events[i];
        if (e.cancelled) continue;
        Collider* a = live(e.a);
        Collider* b = live(e.b);
        if (!a || !b) continue;
        // Marked before the first callback, so the pair already counts as announced if a callback
        // removes one of its colliders.
        if (e.kind == ContactEventKind::TriggerEnter || e.kind == ContactEventKind::CollisionEnter) {
            tracker.markAnnounced(ContactTracker::pairKey(e.a.serial, e.b.serial));
        }
        if (listener_) listener_->onContactEvent(e.kind, *a, *b);
        deliver(e, true);
        deliver(e, false);
    }
    tracker.endDispatch();
}

// Checks only that both objects still exist, not their records, so it also works for a collider
// that is no longer registered. Scripts are not told.
void ContactDispatcher::dropped(ObjectId a, ObjectId b)
{
    if (!listener_) return;
    Object* oa = Object::resolve(a);
    Object* ob = Object::resolve(b);
    if (!oa || !ob) return;
    listener_->onContactEvent(ContactEventKind::Dropped, *static_cast<Collider*>(static_cast<Component*>(oa)),
                              *static_cast<Collider*>(static_cast<Component*>(ob)));
}

// Appends to scripts_ without clearing it, so deliver can join the scripts of two nodes in one
// list.
void ContactDispatcher::gatherScripts(const SceneNode& node)
{
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        const Component& c = node.component(i);
        if (c.isScript() && !c.isDestroyed()) scripts_.push_back(c.id());
    }
}

void ContactDispatcher::deliver(PendingContact& e, bool toA)
{
    if (e.cancelled) return;
    const ContactSide& self = toA ? e.a : e.b;
    const ContactSide& other = toA ? e.b : e.a;
    Collider* me = live(self);
    Collider* them = live(other);
    if (!me || !them) return;

    // The collider's node, then its body's node; a script on both hears it once.
    scripts_.clear();
    gatherScripts(me->node());
    if (const RigidBody* body = BulletWorld::bodyOf(*BulletWorld::recordOf(*me)); body && &body->node() != &me->node()) {
        gatherScripts(body->node());
    }

    const bool collision = e.kind == ContactEventKind::CollisionEnter || e.kind == ContactEventKind::CollisionExit;
    // Filled once per side, before any script runs, so all scripts of that side get the same data;
    // the next collision delivery overwrites it.
    if (collision) {
        collision_.collider = Handle<Collider>(them);
        collision_.node = Handle<SceneNode>(&them->node());
        collision_.rigidBody = Handle<RigidBody>(BulletWorld::bodyOf(*BulletWorld::recordOf(*them)));
        collision_.tag.assign(them->node().tag());
        // The stored value is b's velocity minus a's, and each side gets the other's velocity
        // relative to its own: with a at 10 and b at 4 along x, a's scripts see -6 and b's see 6.
        collision_.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
        collision_.clearContacts();
        for (std::size_t i = 0; i < e.pointCount; ++i) {
            ContactPoint p = e.points[i];
            if (!toA) p.normal = -p.normal; // stored pointing from b toward a
            collision_.addContact(p);
        }
    }

    for (const ObjectId id : scripts_) {
        if (e.cancelled) return;
        Object* object = Object::resolve(id);
        // A script that is gone is skipped alone, while a cancelled event or a lost other collider
        // ends the whole delivery.
        if (!object) continue;
        auto* script = static_cast<ScriptComponent*>(static_cast<Component*>(object));
        if (!script->receivesContacts()) continue;
        them = live(other);
        if (!them) return;
        switch (e.kind) {
        case ContactEventKind::TriggerEnter: script->onTriggerEnter(*them); break;
        case ContactEventKind::TriggerExit: script->onTriggerExit(*them); break;
        case ContactEventKind::CollisionEnter: script->onCollisionEnter(collision_); break;
        case ContactEventKind::CollisionExit: script->onCollisionExit(collision_); break;
        // The tracker queues no event of this kind; it reaches the listener through dropped().
        case ContactEventKind::Dropped: break;
        }
    }
}

} // namespace wf::detail
