#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/math/Types.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace wf {

class Engine;
class Scene;

namespace detail {
/// `c` as a T, or null. Lookups run every frame; a final class has no subclasses, so comparing
/// the exact type answers as dynamic_cast would without its walk of the class tree. The type
/// made is compared by its key: comparing typeids compares the types' names when they differ.
template <class T>
T* componentAs(Component& c)
{
    if constexpr (std::is_final_v<T>) {
        const bool isT = c.typeKey_ ? c.typeKey_ == &kTypeKey<T> : typeid(c) == typeid(T);
        return isT ? static_cast<T*>(&c) : nullptr;
    } else {
        return dynamic_cast<T*>(&c);
    }
}
} // namespace detail

/// An object of the scene graph: a name, a tag, an active flag, a transform relative to its
/// parent, children and components. Its Scene owns roots; a node owns its children and
/// components. Hold other nodes through Handle<SceneNode>, never raw pointers.
///
/// Positions in metres, rotations as quaternions, Euler angles in degrees applied z, then x,
/// then y. Scale is local only (it does not feed physics).
class SceneNode : public Object {
public:
    SceneNode(Scene& scene, std::string name);
    ~SceneNode() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// The node's own flag, and whether it and every ancestor are active in a running scene.
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs onCreate/onEnable of the subtree's components (parents first, each
    /// node's components in order); deactivating ends the subtree's sequences and delayed calls
    /// and runs onDisable (children first). Callbacks may create, destroy or re-parent nodes
    /// and components on the way; nothing is skipped because a sibling left the list.
    void setActive(bool active);

    [[nodiscard]] Scene& scene() const { return *scene_; }
    [[nodiscard]] Engine& engine() const;
    [[nodiscard]] SceneNode* parent() const { return parent_; }
    /// Re-parents (nullptr makes a root); keeps the world pose when keepWorldPose.
    void setParent(SceneNode* parent, bool keepWorldPose = true);

    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] SceneNode* child(std::size_t index) const;
    /// A direct child by name (active or not).
    [[nodiscard]] SceneNode* findChild(std::string_view name) const;
    /// A descendant by a '/'-separated path of names relative to this node.
    [[nodiscard]] SceneNode* findPath(std::string_view path) const;
    /// Names from the root, joined with '/'.
    [[nodiscard]] std::string path() const;

    // Transform.
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    [[nodiscard]] Quat localRotation() const { return localRotation_; }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    [[nodiscard]] Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);

    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    [[nodiscard]] Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);
    /// The world rotation's heading, bit for bit yawOf(rotation()), worked out once per pose:
    /// the jet ski's is read by its controller and by several cameras each frame.
    [[nodiscard]] float heading() const;
    [[nodiscard]] Vec3 forward() const;
    [[nodiscard]] Vec3 up() const;
    [[nodiscard]] Vec3 right() const;
    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
    [[nodiscard]] Vec3 transformDirection(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformDirection(Vec3 world) const;
    /// Bumped by every change of this node's own transform; physics uses it to notice moves.
    [[nodiscard]] std::uint64_t transformRevision() const { return transformRevision_; }
    /// Bumped each time this node's world pose goes stale: a change of its own transform, of an
    /// ancestor's, or of its parent. Taken right after reading the pose, it tells whether the
    /// pose may have changed since without walking the chain.
    [[nodiscard]] std::uint64_t worldRevision() const { return worldRevision_; }

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args)
    {
        auto component = detail::makeComponent<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    /// Attaches a component made elsewhere (the registry's factory); runs its lifecycle if the
    /// node is active.
    Component& attach(std::unique_ptr<Component> component);

    template <class T>
    [[nodiscard]] T* getComponent() const
    {
        for (const auto& c : components_) {
            if (T* t = detail::componentAs<T>(*c); t && !c->isDestroyed()) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const
    {
        for (const auto& c : components_) {
            if (T* t = detail::componentAs<T>(*c); t && !c->isDestroyed()) out.push_back(t);
        }
    }
    /// Searches this node and then its descendants, depth first; inactive ones only if asked.
    template <class T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    [[nodiscard]] std::size_t componentCount() const { return components_.size(); }
    [[nodiscard]] Component& component(std::size_t index) const { return *components_[index]; }

private:
    friend class Engine;
    friend class Scene;

    /// After a change of this node's own transform: its world pose and its subtree's are stale.
    void touchTransform()
    {
        ++transformRevision_;
        markWorldStale();
    }
    void markWorldStale();
    void refreshWorld() const;
    /// The parent a world pose is written through, or null when it adds nothing.
    [[nodiscard]] const SceneNode* placingParent() const;
    void propagateActivation(bool becameActive);

    Scene* scene_;
    SceneNode* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    std::uint64_t transformRevision_ = 0;
    // The world pose, computed on demand. A node is refreshed only after its parent, so a
    // stale node's descendants are all stale too and marking stops where a subtree already is.
    mutable Vec3 worldPosition_{0.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldStale_ = true;
    mutable float heading_ = 0.0f;
    mutable bool headingStale_ = true;
    std::uint64_t worldRevision_ = 0;
    std::vector<std::unique_ptr<SceneNode>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace wf
