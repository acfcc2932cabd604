/*
 * Carries out parsed script lines against the running engine and reports through the trace. run()
 * dispatches on the command type, and each handler returns a message, empty for success, which
 * becomes a trace error with the line number. Call and get both resolve their targets through
 * reach(), which walks from a node to a component and on through its fields, while click and place
 * need just a node. Targets are looked up afresh for each command, so a line acts on the scene as
 * it stands at that moment.
 */
#include "app/ScriptExecutor.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/registry/ComponentType.h"
#include "platform/scene/ScriptComponent.h"

#include <fmt/format.h>

#include <charconv>

namespace wf {
namespace {

// Merges several lambdas into one callable, so that std::visit picks the handler by command type.
// There is no catch-all among those in run(), so a new alternative in ScriptCommand will not
// compile until it is handled there.
template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

/// A node as `get` prints it: enough to walk a scene's tree through the protocol.
nlohmann::json describeNode(const SceneNode& n)
{
    const Vec3 p = n.position();
    nlohmann::json children = nlohmann::json::array();
    for (std::size_t i = 0; i < n.childCount(); ++i) children.push_back(n.child(i)->name());
    nlohmann::json components = nlohmann::json::array();
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        const Component& c = n.component(i);
        if (!c.isDestroyed() && !c.typeName().empty()) components.push_back(c.typeName());
    }
    return {{"path", n.path()},
            {"active", n.activeInHierarchy()},
            {"position", {jsonNumber(p.x), jsonNumber(p.y), jsonNumber(p.z)}},
            {"tag", n.tag()},
            {"children", std::move(children)},
            {"components", std::move(components)}};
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
        // The whole part must be digits: "1a" stops early and "-1" does not fit an unsigned index,
        // so both give nothing.
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
        if (ec != std::errc{} || end != part.data() + part.size()) return nullptr;
    }
    // The bound covers letters as well as digits: w means index 3, which a three-element position
    // does not have.
    return index < j.size() ? &j[index] : nullptr;
}

/// Every body that moves with the node: its own and those of its descendants.
void collectBodies(const SceneNode& n, std::vector<RigidBody*>& out)
{
    n.getComponents<RigidBody>(out);
    for (std::size_t i = 0; i < n.childCount(); ++i)
        collectBodies(*n.child(i), out);
}

// Words the kind for the messages in call(), as in "wants a float argument".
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
    // A line that failed to parse holds only a placeholder command, so its error is reported
    // without visiting the variant. Otherwise a bad line would quit the script.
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

// Finds the node by its path, or, when byComponent is set, takes the node of a component the
// engine finds. In that second form t.node holds a component type name, not a path.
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
    if (Component* c = componentOf(n, *type)) return c;
    error = fmt::format("node \"{}\" has no {}", n.path(), typeName);
    return nullptr;
}

// Returns the first live match in the node's order. Types are compared with isA, not for equality,
// so the name of a base type also finds a component derived from it.
Component* ScriptExecutor::componentOf(SceneNode& n, const ComponentType& type)
{
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        Component& c = n.component(i);
        if (!c.isDestroyed() && c.type() && c.type()->isA(type)) return &c;
    }
    return nullptr;
}

// On success out holds a node, a node with a component, or a printed value that may come with
// either. While `at` is null, the next field is looked up on out.component; once it is set, the
// walk is inside printed JSON.
std::string ScriptExecutor::reach(const ScriptTarget& t, Reached& out) const
{
    std::string error;
    out = {};
    out.node = node(t, error);
    if (!out.node) return error;
    if (t.isNode()) return {};
    out.component = component(*out.node, t.component, error);
    if (!out.component) return error;

    const nlohmann::json* at = nullptr;
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        const std::string& part = t.fields[i];
        // From here on the remaining parts are steps down in the JSON. For .position.y, the first
        // part prints the field further down and the second is taken here.
        if (at) {
            at = step(*at, part);
            if (!at) return fmt::format("{} has no part {}", t.text, part);
            continue;
        }
        Component& c = *out.component;
        const Field* field = c.type()->findField(part);
        if (!field) return fmt::format("{} has no field {}", c.typeName(), part);
        const bool last = i + 1 == t.fields.size();
        // A reference is followed only when more parts come after it. As the last part it falls
        // through to be printed, so that get has something to show.
        if (field->follow && !last) {
            // A reference leads on: the next part is a field of the component it names, or,
            // for a node, one of its components or a part of its printed form.
            const FieldReferee to = field->follow(c);
            if (!to.node) return fmt::format("{}: {} points at nothing", t.text, part);
            out.node = to.node;
            out.component = to.component;
            if (out.component) continue;
            // The reference named a bare node, so the next part is tried as a component type
            // first. If the node carries one, the extra increment consumes that part. If not, the
            // part is left for the next round, which looks it up in the node's printed form, as
            // with children.0 after a reference.
            if (const ComponentType* type = engine_.registry().find(t.fields[i + 1])) {
                if ((out.component = componentOf(*to.node, *type))) {
                    ++i;
                    continue;
                }
            }
            out.value = describeNode(*to.node);
            at = &*out.value;
            continue;
        }
        // The printed form serves get, while the node and component set after it serve call, so
        // one walk answers both.
        out.value = field->write(c);
        if (out.value->is_null()) {
            if (field->follow) return fmt::format("{}: {} points at nothing", t.text, part);
            return fmt::format("field {} of {} has no printable form", part, c.typeName());
        }
        at = &*out.value;
        // A call on a target that ends at a reference goes to what it names.
        if (field->follow) {
            const FieldReferee to = field->follow(c);
            out.node = to.node;
            out.component = to.component;
        } else {
            // Cleared so that call() can refuse the target: a plain number or vector has nothing
            // to run an operation on.
            out.node = nullptr;
            out.component = nullptr;
        }
    }
    // Cuts the value down to the part that was reached. Since `at` points inside the value being
    // replaced, a separate copy is made first; otherwise the source could be destroyed during the
    // assignment.
    if (at && at != &*out.value) out.value = nlohmann::json(*at);
    return {};
}

// Picks the first live component, in the node's order, whose type has the operation, and hands the
// operation back through found to save a second lookup. Without a match both results are null.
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
    Reached reached;
    if (std::string error = reach(c.target, reached); !error.empty()) return error;
    if (!reached.node) return fmt::format("{} names a value, not a node or a component", c.target.text);
    SceneNode* n = reached.node;
    const Operation* op = nullptr;
    Component* target = reached.component;
    // A target that names a component is held to it, even if a sibling has the operation. Only a
    // bare node is searched for a component that has it.
    if (target) {
        op = target->type()->findOperation(c.operation);
        if (!op) return fmt::format("{} has no operation {}", target->typeName(), c.operation);
    } else {
        target = withOperation(*n, c.operation, op);
        if (!target) return fmt::format("no component of \"{}\" has an operation {}", n->path(), c.operation);
    }

    Value argument;
    // The argument is settled before anything runs: a surplus one, a missing one and one that does
    // not convert each end the command with no effect on the scene.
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
    // The downcast relies on the isScript() test above, as static_cast checks nothing itself.
    static_cast<ScriptComponent&>(*target).startSequence(op->name, argument);
    return {};
}

std::string ScriptExecutor::click(const ClickCommand& c)
{
    // A full-screen ad takes the click, as it takes the pointer in the window: the game's
    // buttons lie behind it, and only its own close button does anything.
    AdNetworks* ads = AdNetworks::find(engine_);
    const bool covered = ads && ads->covering();
    // The card's name is compared as text before any node lookup, and it is valid only while an ad
    // covers the game.
    if (c.node.text == kAdCard) {
        if (!covered) return fmt::format("cannot click {}: no ad covers the game", kAdCard);
        ads->closeAd();
        return {};
    }
    if (covered) {
        return fmt::format("cannot click \"{}\": an ad covers the game and takes the click (click {} closes it)",
                           c.node.text, kAdCard);
    }
    std::string error;
    SceneNode* n = node(c.node, error);
    if (!n) return error;
    if (!n->activeInHierarchy()) return fmt::format("cannot click \"{}\": it is inactive", n->path());
    const Operation* press = nullptr;
    Component* button = withOperation(*n, "press", press);
    // A button is recognised by its immediate press operation without an argument, not by its
    // type. Only the first component with a press is considered, so one that is a sequence or
    // wants an argument makes the click fail even if a later component would fit.
    if (!button || press->isSequence || press->argument != ValueKind::None) {
        return fmt::format("cannot click \"{}\": it has no button", n->path());
    }
    if (!button->enabled())
        return fmt::format("cannot click \"{}\": its {} is disabled", n->path(), button->typeName());
    // The field is optional. A type without it, or one that prints something other than a boolean,
    // can still be clicked; only an explicit false refuses.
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
        // This replaces the whole rotation with the other two angles at 0, so a tilted node placed
        // with a yaw loses its tilt. A yaw of 0 does so too, unlike leaving the yaw out.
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
    Reached reached;
    if (std::string error = reach(t, reached); !error.empty()) return error;
    // The value has to be tested first, because a target that ends at a reference carries a value
    // together with the node it names.
    if (reached.value) {
        out = std::move(*reached.value);
        return {};
    }
    if (!reached.component) {
        // With neither a value nor a component, the target was a bare node, and reach() has set
        // it, so the pointer is not null here.
        out = describeNode(*reached.node);
        return {};
    }
    const Component& c = *reached.component;
    const ComponentType& type = *c.type();
    // A type's own describe function takes the place of the field list below.
    if (type.describe) {
        out = type.describe(c);
        return {};
    }
    // Without a printed form, show what the scene data could set.
    out = nlohmann::json::object();
    // The walk goes from the component's own type up through its bases, so when two of them have a
    // field of the same name the derived one is met first and kept. A field that prints as null
    // does not claim its name, which leaves it open to a base.
    for (const ComponentType* each = &type; each; each = each->base) {
        for (const Field& f : each->fields) {
            if (!out.contains(f.name)) {
                if (auto v = f.write(c); !v.is_null()) out[f.name] = std::move(v);
            }
        }
    }
    if (out.empty()) return fmt::format("{} has nothing to print", c.typeName());
    return {};
}

std::string ScriptExecutor::get(const GetCommand& c)
{
    nlohmann::json value;
    if (std::string error = valueOf(c.target, value); !error.empty()) return error;
    // The value is traced under the target as the script spelled it, so a reader can match it to
    // the request. A failed lookup has already returned and traces only the error from run().
    trace_.get(c.target.text, tidyFloats(std::move(value)));
    return {};
}

} // namespace wf
