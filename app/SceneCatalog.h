#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wf {

/// One scene the game can load by build index.
struct SceneEntry {
    int index = 0;
    std::string name;
    /// The scene file, relative to the data root.
    std::filesystem::path file;
};

/// The file, relative to the data root, that maps build indices to scene files:
///     {"scenes": [{"index": 0, "name": "frontend", "file": "frontend.json"}, ...]}
/// with each "file" relative to the catalog's own folder.
inline constexpr const char* kSceneCatalogFile = "scenes/catalog.json";

/// Build indices run from 0 to this.
inline constexpr int kMaxBuildIndex = 1000;

/// Reads the catalog under `dataRoot`; nothing, with the file and the fault in `error`, when
/// it is missing or malformed (not JSON, a missing or mistyped member, a repeated index, a
/// file outside the data root).
[[nodiscard]] std::optional<std::vector<SceneEntry>> loadSceneCatalog(const std::filesystem::path& dataRoot,
                                                                      std::string& error);

} // namespace wf
