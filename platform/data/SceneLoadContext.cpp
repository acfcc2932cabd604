/*
 * Tracks the place being read, keeps the first fault and queues references to nodes until they can
 * be looked up. A queued reference carries a snapshot of its file, JSON pointer and scope, and
 * resolveReferences restores these before binding, so a late fault still names the place where the
 * reference was written.
 */
#include "platform/data/SceneLoadContext.h"

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Scene.h"

namespace wf {

namespace {

bool isRelative(std::string_view path) { return path == "." || path.starts_with("./"); }

} // namespace

SceneLoadContext::SceneLoadContext(const ComponentRegistry& registry, Scene& scene) : registry_(registry), scene_(scene)
{
}

void SceneLoadContext::setLocation(std::string file, Pointer path)
{
    file_ = std::move(file);
    at_ = std::move(path);
}

bool SceneLoadContext::failAt(const std::string& file, const Pointer& path, std::string_view message)
{
    if (!error_) error_ = SceneFileError{file, path.to_string(), std::string(message)};
    return false;
}

bool SceneLoadContext::fail(std::string_view message) { return failAt(file_, at_, message); }

void SceneLoadContext::enter(std::string_view key) { at_.push_back(std::string(key)); }

void SceneLoadContext::enter(std::size_t index) { at_.push_back(std::to_string(index)); }

void SceneLoadContext::leave()
{
    if (!at_.empty()) at_.pop_back();
}

void SceneLoadContext::deferReference(std::string path, Binder bind)
{
    // Keeps a null scope out of resolve, which looks relative paths up through it.
    if (isRelative(path) && !scope_) {
        fail(fmt::format("\"{}\" is relative, but \"./\" references are only allowed inside a prefab", path));
        return;
    }
    deferred_.push_back(Deferred{file_, at_, scope_, std::move(path), std::move(bind)});
}

const ComponentType* SceneLoadContext::findType(std::string_view name) const { return registry_.find(name); }

const ComponentType* SceneLoadContext::findType(std::type_index type) const { return registry_.find(type); }

SceneNode* SceneLoadContext::resolve(const Deferred& d)
{
    const std::string_view path = d.path;
    if (!isRelative(path)) return scene_.findPath(path);
    // Both "." and "./" leave nothing to look up and mean the scope node itself; "./a/b" searches
    // for "a/b" from it.
    const std::string_view rest = path == "." ? std::string_view() : path.substr(2);
    return rest.empty() ? d.scope : d.scope->findPath(rest);
}

bool SceneLoadContext::resolveReferences()
{
    // By index, with the binder moved out: a binding that added references would otherwise
    // pull the vector from under the walk.
    for (std::size_t i = 0; i < deferred_.size() && !error_; ++i) {
        Deferred d = std::move(deferred_[i]);
        setLocation(d.file, d.at);
        SceneNode* node = resolve(d);
        if (!node) {
            if (isRelative(d.path)) {
                fail(fmt::format("no node \"{}\" under the prefab instance {}", d.path, d.scope->path()));
            } else {
                fail(fmt::format("no node at \"{}\"", d.path));
            }
            break;
        }
        // A binder may defer further references through this context, and relative ones among them
        // need the same prefab root.
        scope_ = d.scope;
        // The generic message fills in only when the binder refused without recording a reason of
        // its own.
        if (!d.bind(*node, *this) && !error_) fail("reference refused");
    }
    deferred_.clear();
    return !error_;
}

} // namespace wf
