#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace wf {

namespace {

/// The parser prefixes its messages with "[json.exception.parse_error.101] "; the rest reads well.
std::string withoutExceptionTag(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

} // namespace

bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open the file (it does not exist or is not a file)";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read the file size: " + ec.message();
        return false;
    }
    if (size > kMaxJsonFileBytes) {
        error = "file too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    try {
        out = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        error = withoutExceptionTag(e.what());
        return false;
    }
    return true;
}

} // namespace wf
