#pragma once

#include <string>

namespace wf {

/// Why a scene file (or a prefab it uses) was refused.
struct SceneFileError {
    std::string file;     ///< as passed to the loader, or "prefabs/<name>.json"
    std::string jsonPath; ///< JSON pointer of the fault ("/nodes/3/components/0/fields/thrust"); "" for the whole file
    std::string message;

    /// "file at /json/path: message" (just "file: message" for the whole file).
    [[nodiscard]] std::string describe() const
    {
        return jsonPath.empty() ? file + ": " + message : file + " at " + jsonPath + ": " + message;
    }
};

} // namespace wf
