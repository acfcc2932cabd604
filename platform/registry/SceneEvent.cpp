/*
 * Runs lists of operations called by name on scene nodes, and reads and writes those lists as
 * JSON. A call takes shape in one of two ways: added in code with a live target, or read from
 * scene data, where the target is bound once the nodes of the file exist. Binding checks the
 * operation and converts its argument, so a bad call fails the load. Invoking looks the operation
 * up again by name on the node's current components and logs what it can't carry out. Both paths
 * share one lookup, so they agree on which component answers.
 */
#include "platform/registry/SceneEvent.h"

#include "platform/engine/Engine.h"
#include "platform/registry/ComponentType.h"
#include "platform/scene/ScriptComponent.h"

#include <algorithm>
#include <array>

namespace wf {

namespace {

// The words fit "takes ... argument" in messages, as in "takes an int argument".
std::string_view withArticle(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Int: return "an int";
    case ValueKind::Float: return "a float";
    case ValueKind::Bool: return "a bool";
    case ValueKind::String: return "a string";
    case ValueKind::None: break;
    }
    return "no";
}

} // namespace

// Nothing is checked here: a wrong operation, component type or argument shows up only as a log
// line when the event is invoked.
void SceneEvent::add(SceneNode& target, std::string operation, Value argument, std::string component)
{
    // The path is stored beside the handle so that a log line or written JSON can still name the
    // target after the node is gone.
    calls_.push_back(Call{Handle<SceneNode>(target), target.path(), std::move(operation), std::move(argument),
                          std::move(component)});
    // Kept because a dead handle gives no way to reach the log.
    engine_ = &target.engine();
}

void SceneEvent::invoke() const
{
    if (calls_.empty()) return;
    // A call may destroy the component holding this event: walk a copy.
    const std::vector<Call> calls = calls_;
    // Copied for the same reason as the list: after the first call this event may no longer exist,
    // so the loop must not read its members.
    Engine* engine = engine_;
    for (const Call& call : calls) {
        SceneNode* node = call.target.get();
        if (!node) {
            if (engine) engine->log().writef("Scene event target {} is gone; {} not called", call.targetPath, call.operation);
            continue;
        }
        // The result is dropped, so a call that fails doesn't stop the ones after it.
        callOperation(*node, call.operation, call.argument, call.component);
    }
}

// Returns the first live component, in node order, whose type or a base of it has the operation.
// Components without it are passed over, so with two components where only the second has "show",
// the second answers. A non-empty type name narrows the search to that type and those derived from
// it; an unregistered name gives null. The op output is written only on success and may be null.
Component* findOperationTarget(const SceneNode& node, std::string_view operation, std::string_view componentType,
                               const Operation** op)
{
    const ComponentType* named = nullptr;
    if (!componentType.empty()) {
        named = node.engine().registry().find(componentType);
        if (!named) return nullptr;
    }
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component& c = node.component(i);
        const ComponentType* type = c.type();
        if (c.isDestroyed() || !type) continue;
        if (named && !type->isA(*named)) continue;
        if (const Operation* found = type->findOperation(operation)) {
            if (op) *op = found;
            return &c;
        }
    }
    return nullptr;
}

bool callOperation(SceneNode& node, std::string_view operation, const Value& argument, std::string_view componentType)
{
    Log& log = node.engine().log();
    const Operation* op = nullptr;
    Component* target = findOperationTarget(node, operation, componentType, &op);
    if (!target) {
        if (componentType.empty()) {
            log.writef("{} has no operation {}", node.path(), operation);
        } else {
            log.writef("{} has no {} with operation {}", node.path(), componentType, operation);
        }
        return false;
    }
    Value converted;
    // An operation without an argument skips conversion and receives an empty Value, whatever the
    // caller passed.
    if (op->argument != ValueKind::None && !convertValue(argument, op->argument, converted)) {
        log.writef("{} on {} takes {} argument, not \"{}\"", operation, node.path(), withArticle(op->argument),
                   toString(argument));
        return false;
    }
    if (op->isSequence) {
        // The cast to ScriptComponent below relies on this check.
        if (!target->isScript()) {
            log.writef("{} on {} is a sequence but {} is not a script", operation, node.path(), target->typeName());
            return false;
        }
        // A sequence on an inactive object would never be ended by its deactivation.
        if (!node.activeInHierarchy()) {
            log.writef("Cannot start sequence {} on inactive {}", operation, node.path());
            return false;
        }
        return static_cast<ScriptComponent&>(*target).startSequence(op->name, converted);
    }
    // Invoking an empty std::function would throw, so this case is logged instead.
    if (!op->call) {
        log.writef("{} on {} cannot be called", operation, node.path());
        return false;
    }
    op->call(*target, converted);
    return true;
}

// ---------------------------------------------------------------- scene data

namespace {

constexpr std::array<std::string_view, 4> kCallKeys{"target", "operation", "argument", "component"};

/// Faults found while binding are reported at a sibling key of "target".
bool failAt(LoadContext& ctx, std::string_view key, std::string_view message)
{
    ctx.leave();
    ctx.enter(key);
    const bool result = ctx.fail(message);
    ctx.leave();
    ctx.enter("target");
    return result;
}

// Completes a call read from JSON once its node exists. It expects the context to stand at the
// call's "target" key, which failAt swaps for the key at fault.
bool bindCall(SceneEvent::Call& call, SceneNode& node, LoadContext& ctx)
{
    call.target = Handle<SceneNode>(node);
    const Operation* op = nullptr;
    if (!findOperationTarget(node, call.operation, call.component, &op)) {
        if (call.component.empty()) {
            return failAt(ctx, "operation",
                          fmt::format("no component on \"{}\" has an operation \"{}\"", node.path(), call.operation));
        }
        // Tells a missing component from one that lacks the operation, so the fault lands on the
        // right key. The type is known to be registered, because reading rejected unknown names.
        if (!detail::findComponentOn<Component>(node, ctx.findType(call.component))) {
            return failAt(ctx, "component", fmt::format("\"{}\" has no {} component", node.path(), call.component));
        }
        return failAt(ctx, "operation", fmt::format("{} has no operation \"{}\"", call.component, call.operation));
    }
    const bool hasArgument = kindOf(call.argument) != ValueKind::None;
    if (op->argument == ValueKind::None) {
        if (hasArgument) return failAt(ctx, "argument", fmt::format("{} takes no argument", call.operation));
        return true;
    }
    Value converted;
    if (!convertValue(call.argument, op->argument, converted)) {
        const auto message = fmt::format("{} takes {} argument", call.operation, withArticle(op->argument));
        // With no argument given there may be no "argument" key to point at, so the fault goes to
        // "operation".
        return hasArgument ? failAt(ctx, "argument", message) : failAt(ctx, "operation", message);
    }
    // Stored already converted, so invoking and writing see the kind the operation declares.
    call.argument = std::move(converted);
    return true;
}

// The key must be present, since indexing a const JSON object with a missing key is undefined;
// callers test with contains() first.
bool readString(const nlohmann::json& call, std::string_view key, std::string& out, LoadContext& ctx)
{
    ScopedLoadPath at(ctx, key);
    if (!FieldCodec<std::string>::read(call[std::string(key)], out, ctx)) return false;
    if (out.empty()) return ctx.fail("must not be empty");
    return true;
}

} // namespace

bool FieldCodec<SceneEvent>::read(const nlohmann::json& j, SceneEvent& out, LoadContext& ctx)
{
    // Clearing before the resize gives default calls, with nothing left from earlier contents;
    // null leaves the event empty.
    out.calls_.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) return ctx.fail("expected an array of calls");
    // Sized first: the bindings below find their call by index once the nodes exist.
    out.calls_.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        ScopedLoadPath at(ctx, i);
        const nlohmann::json& e = j[i];
        if (!e.is_object()) return ctx.fail("expected a call {\"target\", \"operation\", \"argument\"?, \"component\"?}");
        for (const auto& item : e.items()) {
            if (std::find(kCallKeys.begin(), kCallKeys.end(), item.key()) == kCallKeys.end()) {
                ScopedLoadPath key(ctx, item.key());
                return ctx.fail(fmt::format("unknown key \"{}\" in a call (known: {})", item.key(), fmt::join(kCallKeys, ", ")));
            }
        }
        SceneEvent::Call& call = out.calls_[i];
        if (!e.contains("target")) return ctx.fail("missing \"target\"");
        if (!e.contains("operation")) return ctx.fail("missing \"operation\"");
        if (!readString(e, "operation", call.operation, ctx)) return false;
        if (e.contains("component")) {
            if (!readString(e, "component", call.component, ctx)) return false;
            // Types don't depend on the nodes, so a wrong name can fail at once.
            if (!ctx.findType(call.component)) {
                ScopedLoadPath key(ctx, "component");
                return ctx.fail(fmt::format("unknown component type \"{}\"", call.component));
            }
        }
        if (e.contains("argument")) {
            ScopedLoadPath key(ctx, "argument");
            if (!FieldCodec<Value>::read(e["argument"], call.argument, ctx)) return false;
        }
        if (!readString(e, "target", call.targetPath, ctx)) return false;
        // Entered again because readString has already left it: the deferred binding runs at the
        // path current here, and failAt counts on that being "target".
        ScopedLoadPath key(ctx, "target");
        if (call.targetPath.find(':') != std::string::npos)
            return ctx.fail("a target is a node path; name the component with \"component\"");
        // The event is captured by address, so it must stay in place until the references are
        // resolved.
        ctx.deferReference(call.targetPath, [event = &out, i](SceneNode& node, LoadContext& c) {
            event->engine_ = &node.engine();
            return bindCall(event->calls_[i], node, c);
        });
    }
    return true;
}

nlohmann::json FieldCodec<SceneEvent>::write(const SceneEvent& event)
{
    auto out = nlohmann::json::array();
    for (const auto& call : event.calls_) {
        nlohmann::json c;
        const SceneNode* node = call.target.get();
        // A live node gives its current path, which can differ from the text that was read, for
        // instance a relative "./..." one.
        c["target"] = node ? node->path() : call.targetPath;
        c["operation"] = call.operation;
        if (kindOf(call.argument) != ValueKind::None) c["argument"] = FieldCodec<Value>::write(call.argument);
        if (!call.component.empty()) c["component"] = call.component;
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace wf
