#pragma once

#include "platform/data/SceneFileError.h"
#include "platform/registry/LoadContext.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace wf {

class ComponentRegistry;
class Scene;

/// The loader's LoadContext: tracks the file and JSON path being read, keeps the first fault,
/// and holds references until every node of the file exists. One per load; not reusable.
class SceneLoadContext final : public LoadContext {
public:
    using Pointer = nlohmann::json::json_pointer;

    SceneLoadContext(const ComponentRegistry& registry, Scene& scene);

    /// Where the next reads happen.
    void setLocation(std::string file, Pointer path);
    /// The prefab instance root that "./" references are relative to (nullptr outside prefabs).
    void setScope(SceneNode* scope) { scope_ = scope; }
    [[nodiscard]] SceneNode* scope() const { return scope_; }

    /// Records a fault at an explicit place; returns false. Only the first fault is kept.
    bool failAt(const std::string& file, const Pointer& path, std::string_view message);
    [[nodiscard]] bool failed() const { return error_.has_value(); }
    [[nodiscard]] std::optional<SceneFileError> takeError() { return std::move(error_); }

    /// Resolves the held references in the order they were read; stops at the first fault.
    bool resolveReferences();

    bool fail(std::string_view message) override;
    void enter(std::string_view key) override;
    void enter(std::size_t index) override;
    void leave() override;
    void deferReference(std::string path, Binder bind) override;
    [[nodiscard]] const ComponentType* findType(std::string_view name) const override;
    [[nodiscard]] const ComponentType* findType(std::type_index type) const override;

private:
    struct Deferred {
        std::string file;
        Pointer at;
        SceneNode* scope;
        std::string path;
        Binder bind;
    };

    [[nodiscard]] SceneNode* resolve(const Deferred& d);

    const ComponentRegistry& registry_;
    Scene& scene_;
    std::string file_;
    Pointer at_;
    SceneNode* scope_ = nullptr;
    std::optional<SceneFileError> error_;
    std::vector<Deferred> deferred_;
};

} // namespace wf
