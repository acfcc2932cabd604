/*
 * Keeps the owning list of a scene's root nodes and brings the trees under them to life. A new
 * root takes its hierarchy flag from live_ and a new child from its parent, so nodes built before
 * goLive() are linked but not running. goLive() raises live_ and then activates the roots in
 * order. SceneNode::setParent() moves subtrees out of and into the list through detachRoot() and
 * adoptRoot().
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace wf {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name))
{
}

Scene::~Scene() = default;

SceneNode& Scene::createNode(std::string name, SceneNode* parent)
{
    // The parent's own scene makes the node, so that a child shares its parent's scene.
    if (parent && &parent->scene() != this) {
        return parent->scene().createNode(std::move(name), parent);
    }
    auto node = std::make_unique<SceneNode>(*this, std::move(name));
    SceneNode& ref = *node;
    ref.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(node));
        // Copying the flag is enough: the new node has no components yet, so there is no callback
        // to run.
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(std::move(node));
        ref.activeInHierarchy_ = live_;
    }
    return ref;
}

SceneNode* Scene::root(std::size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

SceneNode* Scene::findPath(std::string_view path) const
{
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& r : roots_) {
        // Root names may repeat: for "A/B" with two roots named A, the second is searched when the
        // first has no B.
        if (r->name() != head || r->destroyed_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (SceneNode* found = r->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneNode* Scene::findActiveByName(std::string_view name) const
{
    struct Walk {
        static SceneNode* find(SceneNode& n, std::string_view wanted)
        {
            if (!n.activeInHierarchy()) return nullptr;
            if (n.name() == wanted) return &n;
            for (std::size_t i = 0; i < n.childCount(); ++i) {
                if (SceneNode* f = find(*n.child(i), wanted)) return f;
            }
            return nullptr;
        }
    };
    for (const auto& r : roots_) {
        if (SceneNode* f = Walk::find(*r, name)) return f;
    }
    return nullptr;
}

void Scene::goLive()
{
    if (live_) return;
    // Set before the walk, so roots that callbacks create or activate start running at once; the
    // activeInHierarchy_ test below keeps them from being activated twice.
    live_ = true;
    // A root may leave the list as it is created (kept across loads, destroyed): move on only
    // past roots still in place.
    for (std::size_t i = 0; i < roots_.size();) {
        SceneNode* r = roots_[i].get();
        if (r->activeSelf_ && !r->activeInHierarchy_ && !r->destroyed_) r->propagateActivation(true);
        if (i < roots_.size() && roots_[i].get() == r) ++i;
    }
}

std::unique_ptr<SceneNode> Scene::detachRoot(SceneNode& node)
{
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &node; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::adoptRoot(std::unique_ptr<SceneNode> node) { roots_.push_back(std::move(node)); }

} // namespace wf
