/*
 * Stores component descriptions and finds them by name or C++ type. The list owns each one on the
 * heap while both maps hold plain pointers, so growth of the list leaves those valid. Member
 * lookups climb from a type through its bases.
 */
#include "platform/registry/ComponentRegistry.h"

#include "platform/scene/Component.h"

namespace wf {

const Field* ComponentType::findField(std::string_view fieldName) const
{
    // Own fields come before inherited ones, so a derived field hides a base field of the same
    // name.
    for (const ComponentType* t = this; t; t = t->base) {
        for (const Field& f : t->fields) {
            if (f.name == fieldName) return &f;
        }
    }
    return nullptr;
}

const Operation* ComponentType::findOperation(std::string_view operationName) const
{
    for (const ComponentType* t = this; t; t = t->base) {
        for (const Operation& op : t->operations) {
            if (op.name == operationName) return &op;
        }
    }
    return nullptr;
}

bool ComponentType::isA(const ComponentType& other) const
{
    for (const ComponentType* t = this; t; t = t->base) {
        // Identity is the address, which insert preserves when a name is registered again.
        if (t == &other) return true;
    }
    return false;
}

ComponentRegistry::ComponentRegistry() = default;

ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type)
{
    ComponentType* raw = type.get();
    // Assigning into the existing object keeps derived types' base pointers and earlier find
    // results valid.
    if (auto it = byName_.find(raw->name); it != byName_.end()) {
        // Registering twice replaces the description; keeps test set-up idempotent.
        *it->second = std::move(*type);
        byType_[it->second->type] = it->second;
        return *it->second;
    }
    types_.push_back(std::move(type));
    byName_.emplace(raw->name, raw);
    byType_[raw->type] = raw;
    return *raw;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const
{
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::types() const
{
    std::vector<const ComponentType*> out;
    out.reserve(types_.size());
    // Registration order; a replaced type keeps its first place.
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

} // namespace wf
