#pragma once

#include "platform/data/SceneFileError.h"
#include "platform/engine/Engine.h"

#include <filesystem>
#include <optional>

namespace wf {

class ComponentRegistry;
class Scene;

/// Builds a scene from a JSON scene file (format: docs/scene-format.md). Prefabs are read from
/// `<dataRoot>/prefabs/<name>.json`.
///
/// The scene passed in must not be live yet: the loader only creates nodes and components and
/// sets their fields; the caller runs goLive() afterwards, so every creation of the scene runs
/// before any first-run. References between objects are resolved after every node of the file
/// exists. Use the engine's own registry: components find their registered type through it.
class SceneLoader {
public:
    /// Deepest nesting of nodes (children and prefab instances together) a file may have.
    static constexpr int kMaxDepth = 64;
    /// Most prefab instances inside one another.
    static constexpr int kMaxPrefabNesting = 16;
    /// Most nodes one load may create by default (guards against prefabs that multiply).
    static constexpr std::size_t kDefaultMaxNodes = 100000;

    SceneLoader(ComponentRegistry& registry, std::filesystem::path dataRoot);

    /// Fills `scene` from `file` (relative paths are taken from the data root). Returns the
    /// first fault of a broken file, or of a prefab it uses, with the JSON path of the fault;
    /// the scene is then partly built and should be discarded. Never throws.
    [[nodiscard]] std::optional<SceneFileError> load(Scene& scene, const std::filesystem::path& file);

    [[nodiscard]] const std::filesystem::path& dataRoot() const { return dataRoot_; }
    void setMaxNodes(std::size_t maxNodes) { maxNodes_ = maxNodes; }

private:
    ComponentRegistry& registry_;
    std::filesystem::path dataRoot_;
    std::size_t maxNodes_ = kDefaultMaxNodes;
};

/// A scene builder for Engine::setSceneBuilder that loads `file` with the engine's registry
/// and logs "Scene file refused: <SceneFileError::describe()>" when the file is broken.
[[nodiscard]] Engine::SceneBuilder sceneFileBuilder(Engine& engine, std::filesystem::path dataRoot,
                                                    std::filesystem::path file);

} // namespace wf
