/*
 * Builds nodes and components from a JSON scene file, merging in prefabs from other files. For
 * each node, the descriptions that contribute to it are collected as layers, innermost prefab
 * first and the placing description last. The node is then created, each setting is taken from the
 * outermost layer that has it, components are merged by type, and the children of every layer are
 * built recursively. References between nodes wait in the load context until the whole tree
 * stands. The first fault ends the load and is returned; nodes created before it are not removed
 * here.
 */
#include "platform/data/SceneLoader.h"

#include "platform/data/JsonFile.h"
#include "platform/data/SceneLoadContext.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <new>

namespace wf {

namespace {

using nlohmann::json;
using Pointer = json::json_pointer;

// collectLayers refuses any key not listed here, so a misspelt setting is an error instead of
// being ignored. A new node setting needs an entry here as well as code that reads it.
constexpr std::array<std::string_view, 9> kNodeKeys{"name",     "tag",        "active",   "position", "rotation",
                                                    "scale",    "components", "children", "prefab"};
constexpr std::array<std::string_view, 3> kComponentKeys{"type", "enabled", "fields"};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

/// A place in one of the files of a load: the file's name and a JSON pointer into it.
struct Where {
    // Not owned. It points at the build's sceneFile_ or at the file name inside a cached Prefab,
    // and both last as long as the build.
    const std::string* file;
    Pointer at;

    // Extends a copy, so top / "nodes" / 2 gives /nodes/2 and leaves top unchanged for the next
    // use.
    [[nodiscard]] Where operator/(std::string_view key) const
    {
        Where w = *this;
        w.at.push_back(std::string(key));
        return w;
    }
    [[nodiscard]] Where operator/(std::size_t index) const
    {
        Where w = *this;
        w.at.push_back(std::to_string(index));
        return w;
    }
};

/// One description contributing to a node: the plain node, or for a prefab instance the
/// prefab's root first and then each instance wrapped around it, outermost last. `scope` is
/// the node "./" means in the file the layer was written in.
struct Layer {
    const json* desc;
    Where where;
    SceneNode* scope = nullptr;
};

// One field assignment picked by the merge. The scope travels with the value because "./" depends
// on the file that value was written in, not on the component it ends up in.
struct FieldPlan {
    const Field* field;
    const json* value;
    Where where;
    SceneNode* scope;
};

/// A component after merging the layers: the type, and where each setting comes from.
struct ComponentPlan {
    const ComponentType* type;
    Where where;
    // Stays null when no layer mentions it; the component then keeps the state it was created
    // with.
    const json* enabled = nullptr;
    Where enabledWhere;
    std::vector<FieldPlan> fields;
};

// A parsed prefab file. Layers, plans and places point into both members, so neither may change
// while the load runs.
struct Prefab {
    std::string file;
    json doc;
};

// Keeps the name a relative path below the prefabs folder: "ships/heavy" passes, while "/x" and
// "../x" are refused. The search for ".." is a plain text match, so "a..b" is refused too.
bool validPrefabName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '/' || c == '.';
    });
}

/// One load: owns the parsed files for its duration, so every json pointer below stays valid.
class SceneBuild {
public:
    // The registry, data root and scene are held by reference and must outlive the build.
    SceneBuild(const ComponentRegistry& registry, const std::filesystem::path& dataRoot, Scene& scene,
               std::size_t maxNodes)
        : registry_(registry), dataRoot_(dataRoot), scene_(scene), ctx_(registry, scene), maxNodes_(maxNodes)
    {
    }

    std::optional<SceneFileError> run(const std::filesystem::path& file);

private:
    bool fail(const Where& w, std::string_view message) { return ctx_.failAt(*w.file, w.at, message); }

    // Sets the location first, so that a codec reporting a fault names this value. A codec that
    // returns false without a reason gets a generic one, and a fault recorded during the read
    // counts as failure even if the codec returned true.
    template <class T>
    bool read(const json& value, const Where& w, T& out)
    {
        ctx_.setLocation(*w.file, w.at);
        const bool ok = FieldCodec<T>::read(value, out, ctx_);
        if (!ok && !ctx_.failed()) ctx_.fail("invalid value");
        return ok && !ctx_.failed();
    }

    bool buildNode(const json& desc, const Where& where, SceneNode* parent, SceneNode* scope, int depth);
    bool collectLayers(const json& desc, const Where& where, std::vector<Layer>& layers, std::size_t& pushed);
    bool buildFromLayers(std::vector<Layer>& layers, SceneNode* parent, SceneNode* scope, int depth);
    bool readName(const std::vector<Layer>& layers, std::string& name);
    bool applyTransform(const std::vector<Layer>& layers, SceneNode& node);
    bool planComponents(const std::vector<Layer>& layers, std::vector<ComponentPlan>& plans);
    bool planComponent(const json& entry, const Layer& layer, const Where& where, bool merge,
                       std::vector<ComponentPlan>& plans);
    bool applyComponent(SceneNode& node, const ComponentPlan& plan);
    const Prefab* prefab(const json& name, const Where& where);

    const ComponentRegistry& registry_;
    const std::filesystem::path& dataRoot_;
    Scene& scene_;
    SceneLoadContext ctx_;
    std::string sceneFile_;
    // Keyed by prefab name, so a prefab placed many times is parsed once per load.
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs_;
    // Names of the prefabs being expanded at the moment, in the order they were entered. It serves
    // both the cycle check and the nesting limit.
    std::vector<std::string> prefabStack_;
    std::size_t maxNodes_;
    std::size_t nodeCount_ = 0;
};

std::optional<SceneFileError> SceneBuild::run(const std::filesystem::path& file)
{
    sceneFile_ = file.generic_string();
    const Where top{&sceneFile_, Pointer()};
    json doc;
    std::string error;
    // A relative path is taken from the data root; an absolute one is used as it is.
    if (!readJsonFile(file.is_absolute() ? file : dataRoot_ / file, doc, error)) {
        fail(top, error);
        return ctx_.takeError();
    }
    if (!doc.is_object()) {
        fail(top, "a scene file is an object {\"nodes\": [...]}");
        return ctx_.takeError();
    }
    for (const auto& item : doc.items()) {
        if (item.key() != "nodes") {
            fail(top / item.key(), fmt::format("unknown key \"{}\" (a scene file has only \"nodes\")", item.key()));
            return ctx_.takeError();
        }
    }
    const auto nodes = doc.find("nodes");
    if (nodes == doc.end()) {
        fail(top, "missing \"nodes\"");
    } else if (!nodes->is_array()) {
        fail(top / "nodes", "expected an array of nodes");
    } else {
        bool ok = true;
        for (std::size_t i = 0; i < nodes->size() && ok; ++i) {
            // Top-level nodes have no parent, and no scope either, since "./" has no meaning
            // outside a prefab.
            ok = buildNode((*nodes)[i], top / "nodes" / i, nullptr, nullptr, 1);
        }
        // Waiting until here lets a reference name a node that appears later in the file. After a
        // failed build there is no point in resolving, as the first fault is already recorded.
        if (ok) ctx_.resolveReferences();
    }
    return ctx_.takeError();
}

bool SceneBuild::buildNode(const json& desc, const Where& where, SceneNode* parent, SceneNode* scope, int depth)
{
    // Bounds the recursion through children, including children that come from prefabs. Top-level
    // nodes are at depth 1, so depth kMaxDepth itself is still allowed.
    if (depth > SceneLoader::kMaxDepth)
        return fail(where, fmt::format("nodes nested deeper than {} levels", SceneLoader::kMaxDepth));
    // Children contributed by prefabs pass through here too, so a small file that multiplies
    // through nested prefabs is also bounded. With a limit of 3, the fourth node fails before it
    // is created.
    if (++nodeCount_ > maxNodes_) return fail(where, fmt::format("more than {} nodes", maxNodes_));
    std::vector<Layer> layers;
    std::size_t pushed = 0;
    // The prefabs of this node stay on the stack while its children are built, so a prefab
    // that contains itself further down is caught too.
    const bool ok = collectLayers(desc, where, layers, pushed) && buildFromLayers(layers, parent, scope, depth);
    // Runs on failure as well, because collectLayers may have pushed names before it gave up.
    // Dropping exactly that many leaves the names of the enclosing nodes in place.
    prefabStack_.resize(prefabStack_.size() - pushed);
    return ok;
}

// Recurses into the prefab before adding its own description, which gives the inner-to-outer order
// the other methods rely on. If node N uses prefab A, whose root uses prefab B, the layers come
// out as B, A, N and pushed grows by 2.
bool SceneBuild::collectLayers(const json& desc, const Where& where, std::vector<Layer>& layers, std::size_t& pushed)
{
    if (!desc.is_object()) return fail(where, "a node must be an object");
    for (const auto& item : desc.items()) {
        if (!isOneOf(kNodeKeys, item.key())) {
            return fail(where / item.key(), fmt::format("unknown key \"{}\" in a node (known: {})", item.key(),
                                                        fmt::join(kNodeKeys, ", ")));
        }
    }
    if (const auto name = desc.find("prefab"); name != desc.end()) {
        const Where at = where / "prefab";
        const Prefab* p = prefab(*name, at);
        if (!p) return false;
        // Pushed before descending, so a prefab whose root leads back to itself is found on the
        // stack instead of recursing without end.
        prefabStack_.push_back(name->get<std::string>());
        ++pushed;
        // The JSON pointer restarts at the root of the prefab's document, so faults inside it are
        // reported against the prefab's file.
        if (!collectLayers(p->doc, Where{&p->file, Pointer()}, layers, pushed)) return false;
    }
    layers.push_back(Layer{&desc, where});
    return true;
}

// Returns the parsed prefab, or nullptr with the fault recorded. The cycle and nesting checks come
// before the cache lookup because they depend on where the prefab is used: one that is already
// cached can still be about to contain itself.
const Prefab* SceneBuild::prefab(const json& name, const Where& where)
{
    if (!name.is_string() || !validPrefabName(name.get_ref<const std::string&>())) {
        fail(where, "expected a prefab name (letters, digits, '_', '-', '/' for a subfolder)");
        return nullptr;
    }
    const auto& text = name.get_ref<const std::string&>();
    if (std::find(prefabStack_.begin(), prefabStack_.end(), text) != prefabStack_.end()) {
        fail(where, fmt::format("prefab \"{}\" contains itself ({} > {})", text, fmt::join(prefabStack_, " > "), text));
        return nullptr;
    }
    if (prefabStack_.size() >= static_cast<std::size_t>(SceneLoader::kMaxPrefabNesting)) {
        fail(where, fmt::format("prefabs nested more than {} deep", SceneLoader::kMaxPrefabNesting));
        return nullptr;
    }
    if (auto it = prefabs_.find(text); it != prefabs_.end()) return it->second.get();

    auto loaded = std::make_unique<Prefab>();
    loaded->file = "prefabs/" + text + ".json";
    const std::filesystem::path full = dataRoot_ / loaded->file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        fail(where, fmt::format("unknown prefab \"{}\" (no {})", text, loaded->file));
        return nullptr;
    }
    std::string error;
    if (!readJsonFile(full, loaded->doc, error)) {
        // A prefab that cannot be parsed is reported at its own file, whereas an unknown name is
        // reported at the place that uses it.
        ctx_.failAt(loaded->file, Pointer(), error);
        return nullptr;
    }
    return prefabs_.emplace(text, std::move(loaded)).first->second.get();
}

/// The last (outermost) layer that sets `key`.
const Layer* lastWith(const std::vector<Layer>& layers, const char* key)
{
    // Searches from the back because the outermost layer is last. With layers B, A, N, where B and
    // A set the key and N does not, A wins.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->desc->contains(key)) return &*it;
    }
    return nullptr;
}

bool SceneBuild::readName(const std::vector<Layer>& layers, std::string& name)
{
    const Layer* from = lastWith(layers, "name");
    if (!from) {
        // A successful collectLayers always adds the node's own description last, so back() exists
        // and is the place that should have given the name.
        return fail(layers.back().where, layers.size() > 1 ? "missing \"name\" (neither the instance nor its prefab has one)"
                                                           : "missing \"name\"");
    }
    const Where at = from->where / "name";
    if (!read((*from->desc)["name"], at, name)) return false;
    if (name.empty()) return fail(at, "a node name must not be empty");
    if (name.find_first_of("/:") != std::string::npos)
        return fail(at, "a node name cannot contain '/' or ':' (they separate paths and components)");
    return true;
}

// Each setting is looked up on its own, so an instance can override the position and still take
// rotation and scale from its prefab. An override replaces the whole value and is not combined
// with the prefab's. A setting that no layer has is not touched on the node.
bool SceneBuild::applyTransform(const std::vector<Layer>& layers, SceneNode& node)
{
    if (const Layer* l = lastWith(layers, "tag")) {
        std::string tag;
        if (!read((*l->desc)["tag"], l->where / "tag", tag)) return false;
        node.setTag(std::move(tag));
    }
    if (const Layer* l = lastWith(layers, "active")) {
        bool active = true;
        if (!read((*l->desc)["active"], l->where / "active", active)) return false;
        node.setActive(active);
    }
    if (const Layer* l = lastWith(layers, "position")) {
        Vec3 p{};
        if (!read((*l->desc)["position"], l->where / "position", p)) return false;
        node.setLocalPosition(p);
    }
    if (const Layer* l = lastWith(layers, "rotation")) {
        Quat q{};
        if (!read((*l->desc)["rotation"], l->where / "rotation", q)) return false;
        node.setLocalRotation(q);
    }
    if (const Layer* l = lastWith(layers, "scale")) {
        Vec3 s{};
        if (!read((*l->desc)["scale"], l->where / "scale", s)) return false;
        node.setLocalScale(s);
    }
    return true;
}

bool SceneBuild::planComponents(const std::vector<Layer>& layers, std::vector<ComponentPlan>& plans)
{
    // Goes from the innermost layer outwards, so that a later entry overwrites what an earlier one
    // planned.
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const Layer& layer = layers[li];
        const auto list = layer.desc->find("components");
        if (list == layer.desc->end()) continue;
        const Where at = layer.where / "components";
        if (!list->is_array()) return fail(at, "expected an array of components");
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The first layer lists the components; an instance's entries merge into them.
            if (!planComponent((*list)[i], layer, at / i, li > 0, plans)) return false;
        }
    }
    return true;
}

bool SceneBuild::planComponent(const json& entry, const Layer& layer, const Where& where, bool merge,
                               std::vector<ComponentPlan>& plans)
{
    if (!entry.is_object()) return fail(where, "a component must be an object {\"type\", \"enabled\"?, \"fields\"?}");
    for (const auto& item : entry.items()) {
        if (!isOneOf(kComponentKeys, item.key())) {
            return fail(where / item.key(), fmt::format("unknown key \"{}\" in a component (known: {})", item.key(),
                                                        fmt::join(kComponentKeys, ", ")));
        }
    }
    const auto typeName = entry.find("type");
    if (typeName == entry.end()) return fail(where, "missing \"type\"");
    if (!typeName->is_string()) return fail(where / "type", "expected a component type name");
    const ComponentType* type = registry_.find(typeName->get_ref<const std::string&>());
    if (!type) {
        return fail(where / "type", fmt::format("unknown component type \"{}\"", typeName->get_ref<const std::string&>()));
    }
    // applyComponent calls create without testing it, so a type that has none must be stopped
    // here.
    if (!type->create) return fail(where / "type", fmt::format("{} cannot be created from scene data", type->name));

    ComponentPlan* plan = nullptr;
    // Two entries of one type in the first layer give two components. An entry from a later layer
    // merges into the first component of its type, or adds a new one when there is none.
    if (merge) {
        auto it = std::find_if(plans.begin(), plans.end(), [&](const ComponentPlan& p) { return p.type == type; });
        if (it != plans.end()) plan = &*it;
    }
    // This points into the plans vector and is valid only until another plan is added, so it must
    // not be kept after the call.
    if (!plan) plan = &plans.emplace_back(ComponentPlan{type, where, nullptr, where, {}});
    if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
        plan->enabled = &*enabled;
        plan->enabledWhere = where / "enabled";
    }
    const auto fields = entry.find("fields");
    if (fields == entry.end()) return true;
    if (!fields->is_object()) return fail(where / "fields", "expected an object of fields");
    for (const auto& item : fields->items()) {
        const Where at = where / "fields" / item.key();
        const Field* field = type->findField(item.key());
        if (!field) return fail(at, fmt::format("{} has no field \"{}\"", type->name, item.key()));
        auto same = std::find_if(plan->fields.begin(), plan->fields.end(),
                                 [&](const FieldPlan& f) { return f.field == field; });
        // Value, place and scope are replaced together. If a prefab sets a field to 5 and the
        // instance sets it to 8, only the 8 is ever read, a fault in it is reported at the
        // instance, and "./" follows the instance's file.
        const FieldPlan set{field, &item.value(), at, layer.scope};
        // Overwriting in place keeps the field at its first position, so an override does not
        // change the order in which fields are read.
        if (same != plan->fields.end()) {
            *same = set;
        } else {
            plan->fields.push_back(set);
        }
    }
    return true;
}

bool SceneBuild::applyComponent(SceneNode& node, const ComponentPlan& plan)
{
    std::unique_ptr<Component> made = plan.type->create();
    if (!made) return fail(plan.where / "type", fmt::format("{} could not be created", plan.type->name));
    // Ownership moves to the node here; from now on the component is reached through the returned
    // reference.
    Component& component = node.attach(std::move(made));
    if (plan.enabled) {
        bool enabled = true;
        if (!read(*plan.enabled, plan.enabledWhere, enabled)) return false;
        component.setEnabled(enabled);
    }
    // Each field is read once, from the layer that set it last: references taken while
    // reading point into the component and must not be overwritten by a second read.
    for (const FieldPlan& f : plan.fields) {
        ctx_.setLocation(*f.where.file, f.where.at);
        // Set again for each field, since the fields of one component can come from files with
        // different scopes. References deferred during the read capture this value.
        ctx_.setScope(f.scope);
        const bool ok = f.field->read(component, *f.value, ctx_);
        if (!ok && !ctx_.failed()) ctx_.fail("invalid value");
        if (!ok || ctx_.failed()) return false;
    }
    return true;
}

bool SceneBuild::buildFromLayers(std::vector<Layer>& layers, SceneNode* parent, SceneNode* scope, int depth)
{
    std::string name;
    if (!readName(layers, name)) return false;
    SceneNode& node = scene_.createNode(std::move(name), parent);
    // "./" means the root of the prefab instance of the file it is written in: this node for
    // every prefab layer, the enclosing instance for the outermost layer, written in the
    // file that places this node.
    for (Layer& layer : layers) layer.scope = &node;
    // A plain node has just this one layer, so it takes the enclosing scope. With layers B, A, N,
    // the first two keep this node and N gets the scope passed in.
    layers.back().scope = scope;
    if (!applyTransform(layers, node)) return false;

    std::vector<ComponentPlan> plans;
    // All layers are merged before the first component is created, so an instance's override
    // shapes the prefab's component instead of creating a second one.
    if (!planComponents(layers, plans)) return false;
    for (const ComponentPlan& plan : plans) {
        if (!applyComponent(node, plan)) return false;
    }

    // Children add up across layers instead of overriding each other: those of the innermost
    // prefab come first, the instance's own last. Each child gets the scope of the layer that
    // lists it, so "./" in a prefab's child means that prefab's root node.
    for (const Layer& layer : layers) {
        const auto children = layer.desc->find("children");
        if (children == layer.desc->end()) continue;
        const Where at = layer.where / "children";
        if (!children->is_array()) return fail(at, "expected an array of nodes");
        for (std::size_t i = 0; i < children->size(); ++i) {
            if (!buildNode((*children)[i], at / i, &node, layer.scope, depth + 1)) return false;
        }
    }
    return true;
}

} // namespace

SceneLoader::SceneLoader(ComponentRegistry& registry, std::filesystem::path dataRoot)
    : registry_(registry), dataRoot_(std::move(dataRoot))
{
}

std::optional<SceneFileError> SceneLoader::load(Scene& scene, const std::filesystem::path& file)
{
    try {
        // A fresh build for each load starts with an empty prefab cache, node count and reference
        // queue.
        SceneBuild build(registry_, dataRoot_, scene, maxNodes_);
        return build.run(file);
    } catch (const std::bad_alloc&) {
        return SceneFileError{file.generic_string(), "", "could not be read: out of memory"};
    } catch (const std::exception&) {
        // Codecs check types before reading; this is the last line against a slip, and a
        // library's own message would mean nothing to the reader of the log.
        return SceneFileError{file.generic_string(), "", "could not be read: an unexpected fault stopped the load"};
    }
}

// The returned callback owns both paths but refers to the engine, which must outlive it. The file
// is read whenever the callback runs, not when it is made. A refusal is logged and turned into
// false.
Engine::SceneBuilder sceneFileBuilder(Engine& engine, std::filesystem::path dataRoot, std::filesystem::path file)
{
    return [&engine, root = std::move(dataRoot), file = std::move(file)](Scene& scene) {
        SceneLoader loader(engine.registry(), root);
        if (auto error = loader.load(scene, file)) {
            engine.log().writef("Scene file refused: {}", error->describe());
            return false;
        }
        return true;
    };
}

} // namespace wf
