#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/FieldCodec.h"
#include "platform/registry/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace wf {

class Component;
class Engine;
class SceneNode;
struct Operation;

/// A list of calls configured in scene data (button bindings, start actions): each names a
/// target node, a public operation and a fixed argument, and optionally the component type to
/// call it on. invoke() runs them in order.
///
/// Scene data: `[{"target": "UI/Canvas/Pause", "operation": "PauseGame"},
///               {"target": "GameManager", "operation": "XFlipStunt", "argument": 1,
///                "component": "GameController"}]`.
/// The loader refuses a call whose target, component or operation does not exist, or whose
/// argument the operation cannot take.
class SceneEvent {
public:
    struct Call {
        Handle<SceneNode> target;
        std::string targetPath; ///< as configured; names the target in log lines once it is gone
        std::string operation;
        Value argument;
        std::string component; ///< registered type name; empty: the first type with the operation
    };

    /// Appends a call made in code.
    void add(SceneNode& target, std::string operation, Value argument = {}, std::string component = {});
    void clear() { calls_.clear(); }
    [[nodiscard]] bool empty() const { return calls_.empty(); }
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }

    /// Runs every call in order, each through callOperation(). A target that is gone, a missing
    /// operation or an argument that does not convert logs one line and the rest still run.
    /// Safe when a call destroys the event's own component.
    void invoke() const;

private:
    friend struct FieldCodec<SceneEvent>;

    std::vector<Call> calls_;
    Engine* engine_ = nullptr; ///< for the log line about a target that is gone
};

/// The component of `node` that answers `operation`: the first whose registered type has it,
/// or, when `componentType` is not empty, the first of that registered type (or one derived
/// from it). Returns nullptr when there is none; `*op` receives the operation otherwise.
[[nodiscard]] Component* findOperationTarget(const SceneNode& node, std::string_view operation,
                                             std::string_view componentType, const Operation** op);

/// Calls a registered operation on `node` as a scene event does (and the headless `call`):
/// the argument is converted to the operation's kind (convertValue) and ignored by operations
/// that take none; a sequence operation is started by name on its script, if the node is
/// active. Logs one line and returns false when the call cannot be made.
bool callOperation(SceneNode& node, std::string_view operation, const Value& argument = {},
                   std::string_view componentType = {});

/// An array of {"target", "operation", "argument"?, "component"?}; null for no calls.
template <>
struct FieldCodec<SceneEvent> {
    static bool read(const nlohmann::json& j, SceneEvent& out, LoadContext& ctx);
    static nlohmann::json write(const SceneEvent& event);
};

} // namespace wf
