/*
 * Converts, names and prints the values passed as operation arguments. convertValue() picks a
 * route from the pair of kinds: equal kinds copy, strings go to parseString(), int and float cast
 * into each other, and other values become text through toString() if text is wanted. There is no
 * shared state, and a refused conversion leaves the output as it was.
 */
#include "platform/registry/Value.h"

#include "platform/core/Charconv.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace wf {

std::string_view kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::None: return "none";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::Bool: return "bool";
    case ValueKind::String: return "string";
    }
    return "?";
}

namespace {

bool parseString(const std::string& s, ValueKind want, Value& out)
{
    const char* first = s.data();
    const char* last = s.data() + s.size();
    switch (want) {
    case ValueKind::Int: {
        std::int32_t v = 0;
        // The whole string must be used up: "3" passes, while "2.5" stops at the point and is
        // refused as an int.
        auto [p, ec] = fromChars(first, last, v);
        if (ec != std::errc{} || p != last) return false;
        out = v;
        return true;
    }
    case ValueKind::Float: {
        float v = 0;
        auto [p, ec] = fromChars(first, last, v);
        // Infinity and NaN can be spelled as floats, so they are refused here.
        if (ec != std::errc{} || p != last || !std::isfinite(v)) return false;
        out = v;
        return true;
    }
    case ValueKind::Bool:
        if (s == "true" || s == "1") { out = true; return true; }
        if (s == "false" || s == "0") { out = false; return true; }
        return false;
    case ValueKind::String: out = s; return true;
    case ValueKind::None: return false;
    }
    return false;
}

} // namespace

bool convertValue(const Value& in, ValueKind want, Value& out)
{
    const ValueKind have = kindOf(in);
    // None to None also succeeds here, so the next test refuses only a real value.
    if (have == want) {
        out = in;
        return true;
    }
    if (want == ValueKind::None) {
        return false;
    }
    if (have == ValueKind::String) {
        return parseString(std::get<std::string>(in), want, out);
    }
    if (have == ValueKind::Int && want == ValueKind::Float) {
        out = static_cast<float>(std::get<std::int32_t>(in));
        return true;
    }
    if (have == ValueKind::Float && want == ValueKind::Int) {
        const float f = std::get<float>(in);
        if (!std::isfinite(f) || std::trunc(f) != f) return false;
        out = static_cast<std::int32_t>(f);
        return true;
    }
    if (want == ValueKind::String && have != ValueKind::None) {
        out = toString(in);
        return true;
    }
    // Bool and number never convert directly: int 1 does not become true, though the string "1"
    // does.
    return false;
}

std::string toString(const Value& v)
{
    switch (kindOf(v)) {
    case ValueKind::None: return {};
    case ValueKind::Int: return std::to_string(std::get<std::int32_t>(v));
    // Gives the shortest text that reads back as the same float, such as 0.1.
    case ValueKind::Float: return fmt::format("{}", std::get<float>(v));
    case ValueKind::Bool: return std::get<bool>(v) ? "true" : "false";
    case ValueKind::String: return std::get<std::string>(v);
    }
    return {};
}

} // namespace wf
