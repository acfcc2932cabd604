/*
 * Reads the scene catalog under the data root into a list of entries and stops at the first fault.
 * Entries are checked one by one in file order, and a fault is reported with the file and a
 * slash-separated position such as /scenes/3/name, so the caller gets either the complete list or
 * nothing plus a message. The list keeps the order of the file and is not sorted by build index.
 */
#include "app/SceneCatalog.h"

#include "platform/data/JsonFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>

namespace wf {

std::optional<std::vector<SceneEntry>> loadSceneCatalog(const std::filesystem::path& dataRoot, std::string& error)
{
    const std::filesystem::path file = dataRoot / kSceneCatalogFile;
    auto fail = [&](std::string_view where, std::string_view message) {
        error = fmt::format("{}: {}: {}", file.string(), where, message);
        return std::nullopt;
    };

    nlohmann::json root;
    std::string why;
    if (!readJsonFile(file, root, why)) return fail("/", why);

    if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
        return fail("/scenes", "expected an array of scenes");
    }
    std::vector<SceneEntry> entries;
    std::set<int> seen;
    const auto& scenes = root["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const auto& s = scenes[i];
        const std::string at = fmt::format("/scenes/{}", i);
        if (!s.is_object()) return fail(at, "expected an object");
        const auto index = s.find("index");
        // The range is tested on the 64-bit value, before the narrowing to int further down, so
        // 4294967296 is refused instead of wrapping to 0.
        if (index == s.end() || !index->is_number_integer() || index->get<std::int64_t>() < 0 ||
            index->get<std::int64_t>() > kMaxBuildIndex) {
            return fail(at + "/index", fmt::format("expected a build index from 0 to {}", kMaxBuildIndex));
        }
        const auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty()) {
            return fail(at + "/name", "expected a non-empty string");
        }
        const auto path = s.find("file");
        if (path == s.end() || !path->is_string() || path->get<std::string>().empty()) {
            return fail(at + "/file", "expected a non-empty string");
        }
        const std::filesystem::path relative(path->get<std::string>());
        // Normalizing first brings a hidden climb to the front: "a/../../x.json" becomes
        // "../x.json" and is refused, while "a/../b.json" becomes "b.json" and passes.
        if (relative.is_absolute() || *relative.lexically_normal().begin() == "..") {
            return fail(at + "/file", "must stay inside the scenes folder");
        }
        // Putting the catalog's folder in front makes the path relative to the data root:
        // "frontend.json" is stored as "scenes/frontend.json".
        SceneEntry entry{index->get<int>(), name->get<std::string>(),
                         std::filesystem::path(kSceneCatalogFile).parent_path() / relative.lexically_normal()};
        if (!seen.insert(entry.index).second)
            return fail(at + "/index", fmt::format("index {} is listed twice", entry.index));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace wf
