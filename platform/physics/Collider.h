#pragma once

#include "platform/math/Types.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace wf {

template <class T>
class TypeBuilder;
class RigidBody;

namespace detail {
struct ColliderRecord;
class BulletWorld;
} // namespace detail

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// Base of the collider components. A collider belongs to the nearest RigidBody on its node or
/// an ancestor; without one it is static and follows its node whenever the node (or an
/// ancestor) is moved. Node scale does not resize colliders.
///
/// The component's enabled flag is the collider's: a collider takes part in the world while it
/// is enabled in an active object. Switching it off, deactivating or destroying its object ends
/// its contacts without an exit report; switching it on inside a volume reports a new enter.
///
/// Contacts go to every ScriptComponent on the collider's node and on its body's node (once
/// per script), after each world step. A trigger reports overlaps (onTriggerEnter/Exit) and
/// pushes nothing; a solid collider reports collisions (onCollisionEnter/Exit) when at least
/// one side is a non-kinematic body. Triggers report when at least one side has a body.
class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] ColliderShape shape() const { return shape_; }

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    /// Changing the flag of a live collider ends its contacts without exit reports.
    void setTrigger(bool trigger);

    /// Layers sort colliders that should never meet: two meet only when each one's `meets` list
    /// holds the other's layer (an empty list meets every layer). Layers run from 0 to
    /// kLayerCount - 1; every collider starts on layer 0 meeting all. The layer of a body's solid
    /// colliders is the body's own: they meet every layer. Changing either of a live collider
    /// ends its contacts without exit reports.
    static constexpr int kLayerCount = 32;
    [[nodiscard]] int layer() const { return layer_; }
    void setLayer(int layer);
    [[nodiscard]] const std::vector<std::int32_t>& meets() const { return meets_; }
    void setMeets(std::vector<std::int32_t> layers);

    /// Offset of the shape's centre in the node's frame, metres.
    [[nodiscard]] Vec3 center() const { return center_; }
    void setCenter(Vec3 local);

    /// The body this collider belongs to, or nullptr for a static collider.
    [[nodiscard]] RigidBody* attachedRigidBody() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Collider>& t);

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    /// Call after changing a dimension: the world rebuilds the shape before its next step.
    void shapeChanged();

    bool isTrigger_ = false;
    std::int32_t layer_ = 0;
    std::vector<std::int32_t> meets_;
    Vec3 center_{0.0f};

private:
    friend class detail::BulletWorld;

    /// Takes the collider out of the world and back in, so the world sees a changed setting.
    void rejoin();

    ColliderShape shape_;
    detail::ColliderRecord* record_ = nullptr; ///< set while the world holds this collider
};

} // namespace wf
