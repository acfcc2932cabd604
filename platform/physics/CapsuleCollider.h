#pragma once

#include "platform/physics/Collider.h"

namespace wf {

/// A capsule: a cylinder of `radius` with hemispherical ends, `height` metres long from end to
/// end (a height below 2 × radius makes it a sphere), along its node's axis `direction`
/// (0 = x, 1 = y, 2 = z), centred on `center`.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}

    [[nodiscard]] float radius() const { return radius_; }
    [[nodiscard]] float height() const { return height_; }
    [[nodiscard]] int direction() const { return direction_; }
    void setRadius(float radius)
    {
        radius_ = radius;
        shapeChanged();
    }
    void setHeight(float height)
    {
        height_ = height;
        shapeChanged();
    }
    /// An axis outside 0..2 is treated as 1 (y), with a log line.
    void setDirection(int axis)
    {
        direction_ = axis;
        shapeChanged();
    }

    static void describe(TypeBuilder<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace wf
