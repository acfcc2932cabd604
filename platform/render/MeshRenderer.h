#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"

#include <string>

namespace wf {

/// What its node looks like: one of the renderer's models (see Models.h: "JetSki1", "Ramp",
/// "Barrel", "Box", ..., or "Water" for the animated water surface), placed at `center` and
/// turned by `rotation` in the node's frame, and scaled by `size` and the node's scale.
/// For the unit primitives `size` is their extent in metres; for the game's models it is a
/// factor of their natural size.
///
/// The paint is the model's own colours times `color`; a MaterialRef on the same node adds its
/// material (surface finish and tint, and for the water its texture placement). `emission`
/// (0..1) makes the surface glow regardless of light (gate markers). With an `anchor` the model
/// is drawn where that node is (a look chosen on an object's root but carried by a part that
/// moves on its own, as a jet ski's body that flips); while the anchor is inactive it is not
/// drawn, and once the anchor is destroyed it is drawn at its own node.
///
/// An unknown shape draws nothing, with one log line from the renderer; "None" draws nothing
/// on purpose. Only an enabled renderer on an active node is drawn. A MeshRenderer (enabled or
/// not) on a node or an ancestor stands for the object's look, so those colliders stay
/// invisible; a node with none has its solid colliders drawn in a neutral grey instead.
class MeshRenderer final : public Component {
public:
    static void describe(TypeBuilder<MeshRenderer>& t);

    [[nodiscard]] const std::string& shape() const { return shape_; }
    void setShape(std::string shape) { shape_ = std::move(shape); }
    [[nodiscard]] Vec3 size() const { return size_; }
    void setSize(Vec3 size) { size_ = size; }
    [[nodiscard]] Vec3 center() const { return center_; }
    void setCenter(Vec3 center) { center_ = center; }
    [[nodiscard]] Quat rotation() const { return rotation_; }
    void setRotation(Quat rotation) { rotation_ = rotation; }
    [[nodiscard]] Color color() const { return color_.clamped(); }
    void setColor(Color color) { color_ = color.clamped(); }
    /// The node the model is drawn at, or nullptr for its own.
    [[nodiscard]] SceneNode* anchor() const { return anchor_.get(); }
    [[nodiscard]] bool hasAnchor() const { return !anchor_.id().isNull(); }
    void setAnchor(SceneNode* node) { anchor_ = Handle<SceneNode>(node); }
    /// 0..1; other values are clamped.
    [[nodiscard]] float emission() const;
    void setEmission(float emission) { emission_ = emission; }

private:
    std::string shape_ = "Box";
    Vec3 size_{1.0f};
    Vec3 center_{0.0f};
    Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float emission_ = 0.0f;
    Handle<SceneNode> anchor_;
};

} // namespace wf
