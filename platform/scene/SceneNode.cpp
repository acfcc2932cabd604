/*
 * Maintains a node's place in the tree, its activation and its pose. setActive() and setParent()
 * work out whether the node should be running and call propagateActivation() only on a change;
 * that walk hands the components to the Engine. Transform setters write local values and mark the
 * cached world poses of the subtree stale, and refreshWorld() recomputes a pose through the parent
 * at the next read. World setters first convert into the parent's frame, so they end in the same
 * local fields.
 */
#include "platform/scene/SceneNode.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScriptComponent.h"

#include <glm/gtc/quaternion.hpp>

namespace wf {

SceneNode::SceneNode(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneNode::~SceneNode() = default;

Engine& SceneNode::engine() const { return scene_->engine(); }

void SceneNode::setActive(bool active)
{
    if (activeSelf_ == active || destroyed_) {
        return;
    }
    activeSelf_ = active;
    // Setting the flag under an inactive parent, or in a scene not yet live, runs nothing now; the
    // later activation of the parent or scene picks it up.
    const bool shouldBe = active && (parent_ ? parent_->activeInHierarchy_ : scene_->isLive());
    if (shouldBe != activeInHierarchy_) {
        propagateActivation(shouldBe);
    }
}

namespace {

// Walks an owning list while callbacks may remove entries (a node or component destroying
// itself, a child re-parented away): the index moves on only when the entry it visited is
// still in place, so removing it does not hide its successor.
template <class T, class Fn>
void walkOwned(std::vector<std::unique_ptr<T>>& list, Fn&& fn)
{
    // An earlier entry may leave too: in A, B, C, if visiting B removes A, C slides to index 1 and
    // is visited next. Entries appended during the walk are reached as well.
    for (std::size_t i = 0; i < list.size();) {
        T* visited = list[i].get();
        if (!fn(*visited)) return;
        if (i < list.size() && list[i].get() == visited) ++i;
    }
}

} // namespace

void SceneNode::propagateActivation(bool becameActive)
{
    Engine& e = engine();
    if (becameActive) {
        // Raised before the callbacks, so a nested setActive(false) sees a running node and takes
        // it down; the walks below then stop on the cleared flag.
        activeInHierarchy_ = true;
        // Parents first; a callback may deactivate this node again, which ends the walk.
        walkOwned(components_, [&](Component& c) {
            e.activate(c);
            return activeInHierarchy_;
        });
        walkOwned(children_, [&](SceneNode& c) {
            if (!activeInHierarchy_) return false;
            // A child that a callback has just created or activated is already running and must
            // not be activated again.
            if (c.activeSelf_ && !c.activeInHierarchy_ && !c.destroyed_) c.propagateActivation(true);
            return activeInHierarchy_;
        });
        return;
    }
    // Cleared first, so callbacks on the way down already see the node as inactive, and its
    // scripts cannot start new sequences or delayed calls.
    activeInHierarchy_ = false;
    walkOwned(children_, [&](SceneNode& c) {
        if (c.activeInHierarchy_) c.propagateActivation(false);
        return true;
    });
    walkOwned(components_, [&](Component& c) {
        if (c.isScript()) e.sequences().endAllFor(static_cast<ScriptComponent&>(c));
        e.deactivate(c);
        return true;
    });
}

void SceneNode::setParent(SceneNode* parent, bool keepWorldPose)
{
    if (parent == parent_ || parent == this || destroyed_) {
        return;
    }
    // Climbs from the new parent: if B is below A, the climb from B reaches A, so A cannot be put
    // under B.
    for (SceneNode* p = parent; p; p = p->parent_) {
        if (p == this) return; // would make a cycle
    }
    // Read while the old parent is still linked, because a stale pose is computed through parent_.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();

    std::unique_ptr<SceneNode> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else {
        self = scene_->detachRoot(*this);
    }
    if (!self) return;

    // A node that becomes a root stays in its present scene; only a new parent can take it to
    // another one.
    Scene& target = parent ? parent->scene() : *scene_;
    if (&target != scene_) {
        struct Rehome {
            static void apply(SceneNode& n, Scene& s)
            {
                // Descendants must follow, since engine() and the creation of children go through
                // scene_.
                n.scene_ = &s;
                for (auto& c : n.children_) apply(*c, s);
            }
        };
        Rehome::apply(*this, target);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        target.adoptRoot(std::move(self));
    }
    // Comes after parent_ is set, because the conversion goes through the new parent. Only
    // position and rotation are kept: localScale_ stays as it was, so a scaled parent still
    // changes the size.
    if (keepWorldPose) {
        setPositionAndRotation(worldPosition, worldRotation);
    } else {
        touchTransform();
    }
    // Moving between two running parents leaves the flag equal, so no activation callbacks run.
    const bool shouldBe = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : scene_->isLive());
    if (shouldBe != activeInHierarchy_) propagateActivation(shouldBe);
}

SceneNode* SceneNode::child(std::size_t index) const
{
    return index < children_.size() ? children_[index].get() : nullptr;
}

SceneNode* SceneNode::findChild(std::string_view name) const
{
    for (const auto& c : children_) {
        if (c->name_ == name && !c->destroyed_) return c.get();
    }
    return nullptr;
}

SceneNode* SceneNode::findPath(std::string_view path) const
{
    const SceneNode* node = this;
    // Empty names are skipped: "a//b" finds the same node as "a/b", and an empty path gives this
    // node.
    while (!path.empty() && node) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        node = head.empty() ? node : node->findChild(head);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneNode*>(node);
}

std::string SceneNode::path() const
{
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneNode::setLocalPosition(Vec3 p)
{
    localPosition_ = p;
    touchTransform();
}

void SceneNode::setLocalRotation(Quat q)
{
    // Keeps the quaternion at unit length, from which repeated products would slowly drift.
    localRotation_ = glm::normalize(q);
    touchTransform();
}

void SceneNode::setLocalScale(Vec3 s)
{
    localScale_ = s;
    touchTransform();
}

Vec3 SceneNode::localEulerAngles() const { return quatToEuler(localRotation_); }

void SceneNode::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }

void SceneNode::markWorldStale()
{
    // The revision counts changes from fresh to stale, not moves: two moves with no read between
    // them add one.
    if (worldStale_) return;
    worldStale_ = true;
    ++worldRevision_;
    for (const auto& c : children_) c->markWorldStale();
}

void SceneNode::refreshWorld() const
{
    if (!worldStale_) return;
    if (parent_) {
        // The parent has to be fresh first: its worldRotation_ is read directly below, and
        // markWorldStale() may stop early only while no fresh node sits under a stale one.
        parent_->refreshWorld();
        // The same sums as walking the chain on every call, so cached poses are bit for bit
        // those of before.
        worldPosition_ = parent_->transformPoint(localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    worldStale_ = false;
    // The yaw is only flagged here; heading() works it out when asked.
    headingStale_ = true;
}

Vec3 SceneNode::position() const
{
    refreshWorld();
    return worldPosition_;
}

Quat SceneNode::rotation() const
{
    refreshWorld();
    return worldRotation_;
}

const SceneNode* SceneNode::placingParent() const
{
    // A root at the origin, unturned and unscaled (such as the camera group) puts its children
    // in world coordinates: writing them needs no inverse.
    const SceneNode* p = parent_;
    if (p && !p->parent_ && p->localPosition_ == Vec3{0.0f} && p->localRotation_ == kQuatIdentity && p->localScale_ == Vec3{1.0f}) return nullptr;
    return p;
}

void SceneNode::setPosition(Vec3 p)
{
    const SceneNode* frame = placingParent();
    setLocalPosition(frame ? frame->inverseTransformPoint(p) : p);
}

void SceneNode::setRotation(Quat q)
{
    const SceneNode* frame = placingParent();
    setLocalRotation(frame ? glm::inverse(frame->rotation()) * q : q);
}

void SceneNode::setPositionAndRotation(Vec3 p, Quat q)
{
    if (const SceneNode* frame = placingParent()) {
        // Both fields are written before the single touchTransform(), so the move adds one to
        // transformRevision_. The frame is the parent, whose pose does not depend on this
        // half-written node.
        localPosition_ = frame->inverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(frame->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    touchTransform();
}

Vec3 SceneNode::eulerAngles() const { return quatToEuler(rotation()); }

float SceneNode::heading() const
{
    refreshWorld();
    if (headingStale_) {
        heading_ = yawOf(worldRotation_);
        headingStale_ = false;
    }
    return heading_;
}

void SceneNode::setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }

Vec3 SceneNode::forward() const { return forwardOf(rotation()); }

Vec3 SceneNode::up() const { return upOf(rotation()); }

Vec3 SceneNode::right() const { return rightOf(rotation()); }

Vec3 SceneNode::transformPoint(Vec3 local) const
{
    // Scale, then turn, then shift: with scale 2, no turn and position (5,0,0), local (1,0,0)
    // becomes (7,0,0) in the parent.
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 SceneNode::inverseTransformPoint(Vec3 world) const
{
    // Undoes the outermost ancestor first, then this node's steps in reverse: (7,0,0) less
    // (5,0,0), divided by 2, gives back (1,0,0).
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has lost its coordinate, so it yields 0 rather than an infinity or
    // NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

// Only the rotation applies; position and scale take no part, so the length is kept.
Vec3 SceneNode::transformDirection(Vec3 local) const { return rotation() * local; }

Vec3 SceneNode::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

Component& SceneNode::attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    c.node_ = this;
    if (!c.type_) {
        // The typeid of the reference names the most derived class, so the lookup works although
        // only a Component is known here.
        c.type_ = engine().registry().find(std::type_index(typeid(c)));
    }
    // Stored before activation, so callbacks can already find the component through its node.
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        engine().activate(c);
    }
    return c;
}

} // namespace wf
