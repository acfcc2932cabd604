#pragma once

#include "platform/physics/Collider.h"

namespace wf {

/// A box of `size` (full edge lengths, metres) centred on `center`, axes along its node's.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}

    [[nodiscard]] Vec3 size() const { return size_; }
    /// Edge lengths; each is kept at 1 mm or more.
    void setSize(Vec3 size)
    {
        size_ = size;
        shapeChanged();
    }

    static void describe(TypeBuilder<BoxCollider>& t);

private:
    Vec3 size_{1.0f};
};

} // namespace wf
