#pragma once

#include "platform/registry/Value.h"
#include "platform/sequence/TimedSequence.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace wf {

class Component;
class LoadContext;
class SceneNode;

/// A public operation of a component type, callable by name with at most one argument.
struct Operation {
    std::string name;
    ValueKind argument = ValueKind::None;
    /// Set for operations that return a TimedSequence: calling them by name starts the sequence
    /// on the component under the operation's name.
    bool isSequence = false;
    std::function<void(Component&, const Value&)> call;
    std::function<TimedSequence(Component&, const Value&)> sequence;
};

/// What a reference field points at: a node, or a component and its node; both null when the
/// field holds no reference or its target is gone.
struct FieldReferee {
    SceneNode* node = nullptr;
    Component* component = nullptr;
};

/// A configurable field of a component type, read from scene data and printable by `get`.
struct Field {
    std::string name;
    /// Reads the field from JSON; reports faults through the context and returns false.
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
    /// The field as JSON for `get`; null when it has no printable form.
    std::function<nlohmann::json(const Component&)> write;
    /// Set only for fields that hold a Handle: what it points at, so `get` and `call` can
    /// follow it.
    std::function<FieldReferee(const Component&)> follow;
};

/// Everything the engine knows about a component type by name.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    const ComponentType* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<Field> fields;
    std::vector<Operation> operations;
    /// How `get` prints the component itself (a label as its text, an image as its fill...);
    /// empty means "not printable".
    std::function<nlohmann::json(const Component&)> describe;

    /// Looks up this type and its bases.
    [[nodiscard]] const Field* findField(std::string_view fieldName) const;
    [[nodiscard]] const Operation* findOperation(std::string_view operationName) const;
    [[nodiscard]] bool isA(const ComponentType& other) const;
};

} // namespace wf
