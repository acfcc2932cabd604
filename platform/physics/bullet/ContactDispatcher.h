#pragma once

// Private to platform/physics: hands the contacts of a step to the scripts.

#include "platform/physics/Collision.h"
#include "platform/physics/ContactListener.h"

#include <vector>

namespace wf::detail {

class BulletWorld;
struct ContactSide;
struct PendingContact;

class ContactDispatcher {
public:
    explicit ContactDispatcher(BulletWorld& world);

    void setListener(ContactListener* listener) { listener_ = listener; }

    /// Delivers the events of the last step, exits first. Objects are held by id, never by
    /// pointer, across callbacks: whatever a callback switches off, deactivates or destroys
    /// receives nothing more.
    void dispatch();

    /// Tells the listener a reported contact ended without an exit.
    void dropped(ObjectId a, ObjectId b);

private:
    void deliver(PendingContact& event, bool toA);
    [[nodiscard]] Collider* live(const ContactSide& side) const;
    void gatherScripts(const SceneNode& node);

    BulletWorld& world_;
    ContactListener* listener_ = nullptr;
    std::vector<ObjectId> scripts_;
    Collision collision_;
};

} // namespace wf::detail
