#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace wf {

class SceneNode;

/// One point where two colliders touch, in world space.
struct ContactPoint {
    Vec3 point{0.0f};
    /// Unit normal pointing from the other collider toward the receiver (the way the receiver
    /// is pushed).
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance between the surfaces at this point, metres; negative while they overlap.
    float separation = 0.0f;
};

/// What a script's collision callback learns about the other side of a contact. Built by the
/// physics world for each delivery; valid for the duration of the callback. Copy what you need.
struct Collision {
    static constexpr std::size_t kMaxContacts = 4;

    /// The other collider, its node and the body it belongs to (empty for a static collider).
    Handle<Collider> collider;
    Handle<SceneNode> node;
    Handle<RigidBody> rigidBody;
    /// The other collider's node tag when the contact was delivered.
    std::string tag;
    /// Velocity of the other body relative to the receiver's (other − own), m/s, taken at the
    /// start of the step in which the contact began. Zero in an exit.
    Vec3 relativeVelocity{0.0f};

    /// Contact points, deepest first; none in an exit.
    [[nodiscard]] std::span<const ContactPoint> contacts() const { return {points_.data(), count_}; }
    [[nodiscard]] std::size_t contactCount() const { return count_; }
    /// The first (deepest) contact point; a default point when there is none.
    [[nodiscard]] ContactPoint contact(std::size_t index = 0) const
    {
        return index < count_ ? points_[index] : ContactPoint{};
    }

    void clearContacts() { count_ = 0; }
    void addContact(const ContactPoint& p)
    {
        if (count_ < kMaxContacts) points_[count_++] = p;
    }

private:
    std::array<ContactPoint, kMaxContacts> points_{};
    std::size_t count_ = 0;
};

} // namespace wf
