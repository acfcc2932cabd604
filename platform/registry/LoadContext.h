#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace wf {

class SceneNode;
struct ComponentType;

/// Where a scene file is being read: field codecs report faults here, step into nested values
/// so a fault carries its full JSON path, and hand over references to resolve later.
/// The scene loader owns the implementation (platform/data/SceneLoadContext.h).
class LoadContext {
public:
    /// Finishes a reference once its node exists: writes the field and returns true, or returns
    /// the result of ctx.fail() when the node does not fit (it lacks the wanted component...).
    /// Runs with the context back at the JSON path where the reference was read.
    using Binder = std::function<bool(SceneNode& target, LoadContext& ctx)>;

    virtual ~LoadContext() = default;

    /// Records a fault at the current JSON path and returns false, so codecs can
    /// `return ctx.fail("expected a number");`. Only the first fault of a load is kept.
    virtual bool fail(std::string_view message) = 0;

    /// Steps into an object member or an array element; every enter is matched by a leave
    /// (ScopedLoadPath does both).
    virtual void enter(std::string_view key) = 0;
    virtual void enter(std::size_t index) = 0;
    virtual void leave() = 0;

    /// Resolves `path` once every node of the file exists, then calls `bind` with the node.
    /// `path` joins node names from a root with '/'; "./rest" (or ".") is relative to the root
    /// of the prefab instance being read. A path that names no node fails the load at the JSON
    /// path current now. `bind` may keep references to the field being read: codecs read
    /// fields in place and the loader reads each field once, so they stay valid until then.
    virtual void deferReference(std::string path, Binder bind) = 0;

    /// Registered component types, by name or by C++ type; nullptr when unknown.
    [[nodiscard]] virtual const ComponentType* findType(std::string_view name) const = 0;
    [[nodiscard]] virtual const ComponentType* findType(std::type_index type) const = 0;
};

/// enter() for the lifetime of the object, then leave().
class ScopedLoadPath {
public:
    ScopedLoadPath(LoadContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.enter(key); }
    ScopedLoadPath(LoadContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.enter(index); }
    ~ScopedLoadPath() { ctx_.leave(); }
    ScopedLoadPath(const ScopedLoadPath&) = delete;
    ScopedLoadPath& operator=(const ScopedLoadPath&) = delete;

private:
    LoadContext& ctx_;
};

} // namespace wf
