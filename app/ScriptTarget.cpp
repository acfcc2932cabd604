/*
 * Splits a script target's text into node, component and field names, judging only its form:
 * nothing here looks up whether such a node exists. parseScriptTarget cuts off the node, an '@'
 * name or a '/' path, and hands the remainder to readComponentPart, which breaks it at dots. A
 * failure at any step fills the caller's error string and yields no target.
 */
#include "app/ScriptTarget.h"

#include <fmt/format.h>

namespace wf {
namespace {

// Keeps empty pieces, so callers can spot doubled or trailing separators: "a//b" gives "a", "" and
// "b". Empty text gives one empty piece, so front() is valid on any result.
std::vector<std::string_view> splitOn(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Needs out.text set beforehand, because the message quotes it.
bool readComponentPart(std::string_view part, ScriptTarget& out, std::string& error)
{
    const auto names = splitOn(part, '.');
    for (const auto name : names) {
        if (name.empty()) {
            error = fmt::format("target \"{}\" has an empty component or field name", out.text);
            return false;
        }
    }
    out.component = std::string(names.front());
    for (std::size_t i = 1; i < names.size(); ++i)
        out.fields.emplace_back(names[i]);
    return true;
}

} // namespace

std::optional<ScriptTarget> parseScriptTarget(std::string_view text, std::string& error)
{
    ScriptTarget t;
    t.text = std::string(text);
    if (text.empty()) {
        error = "empty target";
        return std::nullopt;
    }
    if (text.front() == '@') {
        const auto end = text.find_first_of(":.", 1);
        t.byComponent = true;
        t.node = std::string(text.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
        if (t.node.empty()) {
            error = fmt::format("target \"{}\" names no component after '@'", text);
            return std::nullopt;
        }
        if (end == std::string_view::npos) return t;
        // "@Comp.field" reads a field of the component that found the node.
        const std::string_view rest = text[end] == ':' ? text.substr(end + 1) : std::string_view(text.substr(1));
        // For "@Comp.field" the rest is "Comp.field", so component repeats the node's name; for
        // "@Comp:Other.x" it is "Other.x".
        if (!readComponentPart(rest, t, error)) return std::nullopt;
        return t;
    }
    const auto colon = text.find(':');
    const std::string_view path = text.substr(0, colon);
    for (const auto name : splitOn(path, '/')) {
        if (name.empty()) {
            error = fmt::format("node path \"{}\" has an empty name (paths join names from a root with '/')", path);
            return std::nullopt;
        }
    }
    t.node = std::string(path);
    // A bare trailing colon, as in "a:", passes empty text on and is refused there as an empty
    // name.
    if (colon != std::string_view::npos && !readComponentPart(text.substr(colon + 1), t, error)) return std::nullopt;
    return t;
}

} // namespace wf
