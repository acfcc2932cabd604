#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace wf {

/// Largest data file we agree to read; anything bigger is a mistake, not a scene.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;

/// Reads and parses a JSON data file. `//` and `/* */` comments are allowed. On failure returns
/// false with a one-line reason in `error` ("cannot open ...", or the parser's
/// "parse error at line L, column C: ..."). Never throws.
bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error);

} // namespace wf
