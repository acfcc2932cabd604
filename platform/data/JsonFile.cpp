/*
 * Reads data files into memory under a size cap and parses them as JSON, reporting failure as
 * false plus a short reason. The JSON reader accepts regular files only, fetches the text through
 * the bounded reader and assigns its result only once parsing has succeeded.
 */
#include "platform/data/JsonFile.h"

#include <fmt/format.h>

#include <array>
#include <fstream>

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

bool readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& out,
                     std::string& error)
{
    // The error_code overload answers false instead of throwing, so a missing path falls through
    // to the open below.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the file: it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file (it does not exist or cannot be read)";
        return false;
    }
    out.clear();
    std::array<char, 64 * 1024> chunk{};
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Tested before appending, so out never grows past maxBytes; a file of exactly maxBytes
        // still passes.
        if (out.size() + got > maxBytes) {
            error = fmt::format("file too large (more than {} bytes)", maxBytes);
            out.clear();
            return false;
        }
        out.append(chunk.data(), got);
    }
    // Reaching the end sets the eof and fail bits but not bad, so an ordinary short last chunk is
    // not taken for an error.
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open the file (it does not exist or is not a file)";
        return false;
    }
    std::string text;
    if (!readBoundedFile(path, kMaxJsonFileBytes, text, error)) return false;
    try {
        out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        error = withoutExceptionTag(e.what());
        return false;
    }
    return true;
}

} // namespace wf
