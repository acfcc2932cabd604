#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace wf {

/// Largest data file we agree to read; anything bigger is a mistake, not a scene.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;

/// Reads a whole file of at most maxBytes into out: also a device or a pipe, which have
/// no size to ask for beforehand (`/dev/zero` is refused once past the limit, not read to
/// the end). On failure returns false with a one-line reason in `error`. Never throws.
bool readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& out,
                     std::string& error);

/// Reads and parses a JSON data file. `//` and `/* */` comments are allowed. On failure returns
/// false with a one-line reason in `error` ("cannot open ...", or the parser's
/// "parse error at line L, column C: ..."). Never throws.
bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error);

} // namespace wf
