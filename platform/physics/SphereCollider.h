#pragma once

#include "platform/physics/Collider.h"

namespace wf {

/// A sphere of `radius` metres centred on `center`.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}

    [[nodiscard]] float radius() const { return radius_; }
    /// Kept at 1 mm or more.
    void setRadius(float radius)
    {
        radius_ = radius;
        shapeChanged();
    }

    static void describe(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

} // namespace wf
