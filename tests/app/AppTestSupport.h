#pragma once

// Helpers shared by the app tests: scratch folders and reading a trace.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wf::test {

/// A fresh folder under the system temp folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wf-app-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    /// Writes a file in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const
    {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path path_;
};

/// Every line of a trace as JSON; a line that is not JSON becomes {"unparsed": line}.
inline std::vector<nlohmann::json> traceLines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        lines.push_back(j.is_discarded() ? nlohmann::json{{"unparsed", line}} : j);
    }
    return lines;
}

/// The lines of one type, in order.
inline std::vector<nlohmann::json> ofType(const std::vector<nlohmann::json>& lines, const std::string& type)
{
    std::vector<nlohmann::json> out;
    for (const auto& l : lines) {
        if (l.value("type", "") == type) out.push_back(l);
    }
    return out;
}

/// The lines whose type is not one of `skip`, in order.
inline std::vector<nlohmann::json> without(const std::vector<nlohmann::json>& lines, const std::string& skip)
{
    std::vector<nlohmann::json> out;
    for (const auto& l : lines) {
        if (l.value("type", "") != skip) out.push_back(l);
    }
    return out;
}

} // namespace wf::test
