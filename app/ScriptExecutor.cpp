#include "app/ScriptExecutor.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/registry/ComponentType.h"
#include "platform/scene/ScriptComponent.h"

#include <fmt/format.h>

#include <charconv>

namespace wf {
namespace {

template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

nlohmann::json describeNode(const SceneNode& n)
{
    const Vec3 p = n.position();
    return {{"path", n.path()},
            {"active", n.activeInHierarchy()},
            {"position", {jsonNumber(p.x), jsonNumber(p.y), jsonNumber(p.z)}}};
}

/// One step into a field's JSON: a member of an object, or an element of an array by index
/// (x, y, z, w stand for 0 to 3, so `.position.y` reads a vector).
const nlohmann::json* step(const nlohmann::json& j, std::string_view part)
{
    if (j.is_object()) {
        auto it = j.find(part);
        return it == j.end() ? nullptr : &*it;
    }
    if (!j.is_array()) return nullptr;
    std::size_t index = 0;
    if (part.size() == 1 && std::string_view("xyzw").find(part[0]) != std::string_view::npos) {
        index = std::string_view("xyzw").find(part[0]);
    } else {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
        if (ec != std::errc{} || end != part.data() + part.size()) return nullptr;
    }
    return index < j.size() ? &j[index] : nullptr;
}

/// Every body that moves with the node: its own and those of its descendants.
void collectBodies(const SceneNode& n, std::vector<RigidBody*>& out)
{
    n.getComponents<RigidBody>(out);
    for (std::size_t i = 0; i < n.childCount(); ++i)
        collectBodies(*n.child(i), out);
}

std::string_view withArticle(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Int:
        return "an int";
    case ValueKind::Float:
        return "a float";
    case ValueKind::Bool:
        return "a bool";
    case ValueKind::String:
        return "a string";
    case ValueKind::None:
        break;
    }
    return "no";
}

} // namespace

bool ScriptExecutor::run(const ScriptLine& line)
{
    std::string error = line.error;
    if (error.empty()) {
        error = std::visit(Overloaded{
                               [&](const CallCommand& c) { return call(c); },
                               [&](const ClickCommand& c) { return click(c); },
                               [&](const AxisCommand& c) {
                                   engine_.input().setAxis(c.axis, c.value);
                                   return std::string();
                               },
                               [&](const KeyCommand& c) {
                                   engine_.input().pressKey(c.key);
                                   return std::string();
                               },
                               [&](const PlaceCommand& c) { return place(c); },
                               [&](const GetCommand& c) { return get(c); },
                               [&](const QuitCommand&) {
                                   quit_ = true;
                                   return std::string();
                               },
                           },
                           line.command);
    }
    if (error.empty()) return true;
    trace_.error(fmt::format("line {}: {}", line.lineNumber, error));
    return false;
}

SceneNode* ScriptExecutor::node(const ScriptTarget& t, std::string& error) const
{
    if (!t.byComponent) {
        SceneNode* n = engine_.findPath(t.node);
        if (!n) error = fmt::format("no node \"{}\"", t.node);
        return n;
    }
    const ComponentType* type = engine_.registry().find(t.node);
    if (!type) {
        error = fmt::format("unknown component type \"{}\"", t.node);
        return nullptr;
    }
    Component* c = engine_.findComponent(*type);
    if (!c) {
        error = fmt::format("no active object carries a {}", t.node);
        return nullptr;
    }
    return &c->node();
}

Component* ScriptExecutor::component(SceneNode& n, std::string_view typeName, std::string& error) const
{
    const ComponentType* type = engine_.registry().find(typeName);
    if (!type) {
        error = fmt::format("unknown component type \"{}\"", typeName);
        return nullptr;
    }
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        Component& c = n.component(i);
        if (!c.isDestroyed() && c.type() && c.type()->isA(*type)) return &c;
    }
    error = fmt::format("node \"{}\" has no {}", n.path(), typeName);
    return nullptr;
}

Component* ScriptExecutor::withOperation(SceneNode& n, std::string_view operation, const Operation*& found)
{
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        Component& c = n.component(i);
        if (c.isDestroyed() || !c.type()) continue;
        if (const Operation* op = c.type()->findOperation(operation)) {
            found = op;
            return &c;
        }
    }
    found = nullptr;
    return nullptr;
}

std::string ScriptExecutor::call(const CallCommand& c)
{
    std::string error;
    SceneNode* n = node(c.target, error);
    if (!n) return error;
    const Operation* op = nullptr;
    Component* target = nullptr;
    if (!c.target.isNode()) {
        target = component(*n, c.target.component, error);
        if (!target) return error;
        op = target->type()->findOperation(c.operation);
        if (!op) return fmt::format("{} has no operation {}", c.target.component, c.operation);
    } else {
        target = withOperation(*n, c.operation, op);
        if (!target) return fmt::format("no component of \"{}\" has an operation {}", n->path(), c.operation);
    }

    Value argument;
    if (op->argument == ValueKind::None) {
        if (c.argument) return fmt::format("{} takes no argument", c.operation);
    } else if (!c.argument) {
        return fmt::format("{} wants {} argument", c.operation, withArticle(op->argument));
    } else if (!convertValue(Value{*c.argument}, op->argument, argument)) {
        return fmt::format("{} wants {} argument, not \"{}\"", c.operation, withArticle(op->argument), *c.argument);
    }

    if (!op->isSequence) {
        op->call(*target, argument);
        return {};
    }
    if (!target->isScript()) return fmt::format("{} is a sequence on a component that is not a script", c.operation);
    // A sequence on an inactive object would never be ended by its deactivation.
    if (!n->activeInHierarchy()) return fmt::format("cannot start {}: \"{}\" is inactive", c.operation, n->path());
    static_cast<ScriptComponent&>(*target).startSequence(op->name, argument);
    return {};
}

std::string ScriptExecutor::click(const ClickCommand& c)
{
    std::string error;
    SceneNode* n = node(c.node, error);
    if (!n) return error;
    if (!n->activeInHierarchy()) return fmt::format("cannot click \"{}\": it is inactive", n->path());
    const Operation* press = nullptr;
    Component* button = withOperation(*n, "press", press);
    if (!button || press->isSequence || press->argument != ValueKind::None) {
        return fmt::format("cannot click \"{}\": it has no button", n->path());
    }
    if (!button->enabled())
        return fmt::format("cannot click \"{}\": its {} is disabled", n->path(), button->typeName());
    if (const Field* f = button->type()->findField("interactable")) {
        if (const auto v = f->write(*button); v.is_boolean() && !v.get<bool>()) {
            return fmt::format("cannot click \"{}\": its {} is not interactable", n->path(), button->typeName());
        }
    }
    press->call(*button, Value{});
    return {};
}

std::string ScriptExecutor::place(const PlaceCommand& c)
{
    std::string error;
    SceneNode* n = node(c.node, error);
    if (!n) return error;
    if (c.yaw) {
        n->setPositionAndRotation(c.position, eulerToQuat(Vec3{0.0f, *c.yaw, 0.0f}));
    } else {
        n->setPosition(c.position);
    }
    // Bodies follow their node at the next step; "at rest" means they arrive without the
    // speed they had.
    std::vector<RigidBody*> bodies;
    collectBodies(*n, bodies);
    for (RigidBody* body : bodies) {
        body->setVelocity(Vec3{0.0f});
        body->setAngularVelocity(Vec3{0.0f});
    }
    return {};
}

std::string ScriptExecutor::valueOf(const ScriptTarget& t, nlohmann::json& out) const
{
    std::string error;
    SceneNode* n = node(t, error);
    if (!n) return error;
    if (t.isNode()) {
        out = describeNode(*n);
        return {};
    }
    Component* c = component(*n, t.component, error);
    if (!c) return error;
    const ComponentType& type = *c->type();
    if (!t.isField()) {
        if (type.describe) {
            out = type.describe(*c);
            return {};
        }
        // Without a printed form, show what the scene data could set.
        out = nlohmann::json::object();
        for (const ComponentType* each = &type; each; each = each->base) {
            for (const Field& f : each->fields) {
                if (!out.contains(f.name)) {
                    if (auto v = f.write(*c); !v.is_null()) out[f.name] = std::move(v);
                }
            }
        }
        if (out.empty()) return fmt::format("{} has nothing to print", t.component);
        return {};
    }
    const Field* field = type.findField(t.fields.front());
    if (!field) return fmt::format("{} has no field {}", t.component, t.fields.front());
    nlohmann::json value = field->write(*c);
    if (value.is_null()) return fmt::format("field {} of {} has no printable form", t.fields.front(), t.component);
    const nlohmann::json* at = &value;
    for (std::size_t i = 1; i < t.fields.size(); ++i) {
        at = step(*at, t.fields[i]);
        if (!at) return fmt::format("{} has no part {}", t.text, t.fields[i]);
    }
    out = *at;
    return {};
}

std::string ScriptExecutor::get(const GetCommand& c)
{
    nlohmann::json value;
    if (std::string error = valueOf(c.target, value); !error.empty()) return error;
    trace_.get(c.target.text, tidyFloats(std::move(value)));
    return {};
}

} // namespace wf
