#pragma once

#include "app/Script.h"
#include "app/Trace.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace wf {

class Component;
struct ComponentType;
class Engine;
class SceneNode;
struct Operation;

/// Runs headless script commands against the running engine. A command that cannot run
/// reports an `error` line through the trace and changes nothing.
class ScriptExecutor {
public:
    /// What `click` names to press the close button of the ad covering the game.
    static constexpr const char* kAdCard = "AdCard";

    /// Both must outlive the executor.
    ScriptExecutor(Engine& engine, Trace& trace) : engine_(engine), trace_(trace) {}

    /// Runs one line; false (after its error line) when it could not run.
    bool run(const ScriptLine& line);

    /// True once a `quit` line ran.
    [[nodiscard]] bool quitRequested() const { return quit_; }

private:
    /// Each returns the reason it could not run, or an empty string.
    std::string call(const CallCommand& c);
    std::string click(const ClickCommand& c);
    std::string place(const PlaceCommand& c);
    std::string get(const GetCommand& c);

    /// Where a target leads: a node, a component on it, or a value read from a field; a
    /// reference field with more parts after it is followed to what it names.
    struct Reached {
        SceneNode* node = nullptr;
        Component* component = nullptr;
        std::optional<nlohmann::json> value;
    };
    std::string reach(const ScriptTarget& t, Reached& out) const;

    SceneNode* node(const ScriptTarget& t, std::string& error) const;
    static Component* componentOf(SceneNode& n, const ComponentType& type);
    Component* component(SceneNode& n, std::string_view typeName, std::string& error) const;
    /// The first live component of the node whose type has the operation.
    static Component* withOperation(SceneNode& n, std::string_view operation, const Operation*& found);
    std::string valueOf(const ScriptTarget& t, nlohmann::json& out) const;

    Engine& engine_;
    Trace& trace_;
    bool quit_ = false;
};

} // namespace wf
