#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

/// What a script command points at: `<node>[:<Component>[.<field>]...]`, where `<node>` is a
/// '/'-path of names from a root or `@<Component>` (the first active object carrying one).
/// `@Comp.field` is short for `@Comp:Comp.field`.
struct ScriptTarget {
    /// The node's path, or the component type name when `byComponent`.
    std::string node;
    bool byComponent = false;
    /// Empty: the target is the node itself.
    std::string component;
    /// Walked in order into the component's fields; empty: the component itself.
    std::vector<std::string> fields;
    /// The text it was parsed from, for messages and `get` output.
    std::string text;

    [[nodiscard]] bool isNode() const { return component.empty(); }
    [[nodiscard]] bool isField() const { return !fields.empty(); }
    friend bool operator==(const ScriptTarget&, const ScriptTarget&) = default;
};

/// Parses a target; on a malformed one returns nothing and says why in `error`.
[[nodiscard]] std::optional<ScriptTarget> parseScriptTarget(std::string_view text, std::string& error);

} // namespace wf
