#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace wf {

/// The one argument an operation called by name can take: nothing, an int, a float, a bool or a
/// string. Scene events, delayed calls, sequences started by name and the headless `call`
/// command all pass arguments as Values.
using Value = std::variant<std::monostate, std::int32_t, float, bool, std::string>;

enum class ValueKind : unsigned char { None, Int, Float, Bool, String };

[[nodiscard]] inline ValueKind kindOf(const Value& v) { return static_cast<ValueKind>(v.index()); }

[[nodiscard]] std::string_view kindName(ValueKind kind);

/// Converts a Value to the kind an operation expects. Int and float convert into each other,
/// every kind converts from a string that spells it ("3", "2.5", "true"). Returns false when
/// the value cannot stand for that kind.
[[nodiscard]] bool convertValue(const Value& in, ValueKind want, Value& out);

/// Plain text of a value, as a person would type it.
[[nodiscard]] std::string toString(const Value& v);

} // namespace wf
