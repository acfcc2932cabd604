#pragma once

#include "platform/core/Log.h"
#include "platform/registry/ComponentType.h"
#include "platform/registry/FieldCodec.h"
#include "platform/scene/Component.h"

#include <map>
#include <type_traits>

namespace wf {

template <class T>
class TypeBuilder;

/// Names, fields and operations of every component type. Scene loading, scene events, delayed
/// calls, sequences by name and the headless protocol all go through it.
///
/// A component type describes itself in a static `describe` function:
///
///     static void describe(TypeBuilder<Checkpoint>& t) {
///         t.field("nextCheckpoint", &Checkpoint::nextCheckpoint)
///          .operation("Activate", &Checkpoint::Activate);
///     }
///
/// and is added once with `registry.add<Checkpoint>("Checkpoint")` (`add<T, Base>` inherits
/// the base's fields and operations).
class ComponentRegistry {
public:
    ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    template <class T, class Base = void>
    ComponentType& add(std::string name);

    [[nodiscard]] const ComponentType* find(std::string_view name) const;
    [[nodiscard]] const ComponentType* find(std::type_index type) const;
    template <class T>
    [[nodiscard]] const ComponentType* find() const
    {
        return find(std::type_index(typeid(T)));
    }

    [[nodiscard]] std::vector<const ComponentType*> types() const;

private:
    ComponentType& insert(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

/// Inclusive bounds of a field with a physical meaning: scene data outside them (a mass of
/// 0, a thrust of 1e20) is refused at load instead of flying the world apart.
struct FieldRange {
    double min;
    double max;
};

namespace detail {

template <class F>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

inline FieldReferee refereeOf(SceneNode* node) { return {node, nullptr}; }
inline FieldReferee refereeOf(Component* component)
{
    return component ? FieldReferee{&component->node(), component} : FieldReferee{};
}

/// False, with the fault at the field's JSON path, when a number (or any component of a
/// Vec3) lies outside the range.
template <class F>
bool checkRange(const F& value, FieldRange range, LoadContext& ctx)
{
    const auto inside = [range](double v) { return v >= range.min && v <= range.max; };
    if constexpr (std::is_arithmetic_v<F>) {
        if (!inside(static_cast<double>(value)))
            return ctx.fail(fmt::format("{:g} is outside {:g} to {:g}", static_cast<double>(value), range.min,
                                        range.max));
    } else if constexpr (std::is_same_v<F, Vec3>) {
        if (!inside(value.x) || !inside(value.y) || !inside(value.z))
            return ctx.fail(fmt::format("[{:g}, {:g}, {:g}] has a component outside {:g} to {:g}", value.x, value.y,
                                        value.z, range.min, range.max));
    } else {
        static_assert(sizeof(F) == 0, "ranges apply to numbers and Vec3");
    }
    return true;
}

template <class A>
constexpr ValueKind valueKindOf()
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ValueKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ValueKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ValueKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ValueKind::String;
    else static_assert(sizeof(A) == 0, "operation arguments are int, float, bool or string");
}

template <class A>
decltype(auto) argumentFrom(const Value& v)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return std::get<bool>(v);
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(std::get<std::int32_t>(v));
    else if constexpr (std::is_integral_v<D>) return static_cast<D>(std::get<std::int32_t>(v));
    else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(std::get<float>(v));
    else if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(std::get<std::string>(v));
    else return (std::get<std::string>(v));
}

} // namespace detail

/// Fluent description of one component type; see ComponentRegistry.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class F>
    TypeBuilder& field(std::string name, F T::*member)
    {
        Field f;
        f.name = std::move(name);
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) { return FieldCodec<F>::write(static_cast<const T&>(c).*member); };
        if constexpr (detail::IsHandle<F>::value) {
            f.follow = [member](const Component& c) {
                return detail::refereeOf((static_cast<const T&>(c).*member).get());
            };
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    /// A number or Vec3 field that scene data must keep inside `range`.
    template <class F>
    TypeBuilder& field(std::string name, F T::*member, FieldRange range)
    {
        field(std::move(name), member);
        auto read = std::move(type_.fields.back().read);
        type_.fields.back().read = [member, range, read = std::move(read)](Component& c, const nlohmann::json& j,
                                                                          LoadContext& ctx) {
            return read(c, j, ctx) && detail::checkRange(static_cast<T&>(c).*member, range, ctx);
        };
        return *this;
    }

    /// Binds a member function taking no argument or one int/float/bool/string argument.
    /// One returning TimedSequence becomes a sequence started by its name.
    template <class R, class... A>
    TypeBuilder& operation(std::string name, R (T::*fn)(A...))
    {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        Operation op;
        op.name = std::move(name);
        if constexpr (sizeof...(A) == 1) {
            op.argument = detail::valueKindOf<A...>();
        }
        if constexpr (std::is_same_v<R, TimedSequence>) {
            // A coroutine keeps its parameters across waits: a reference to a converted int or
            // float would dangle after the first step.
            static_assert(((!std::is_reference_v<A> || std::is_same_v<std::remove_cvref_t<A>, std::string>) && ...),
                          "sequence operations take int, float and bool arguments by value");
            op.isSequence = true;
            op.sequence = [fn](Component& c, const Value& v) -> TimedSequence {
                if constexpr (sizeof...(A) == 0) {
                    (void)v;
                    return (static_cast<T&>(c).*fn)();
                } else {
                    return (static_cast<T&>(c).*fn)(detail::argumentFrom<A...>(v));
                }
            };
        } else {
            op.call = [fn](Component& c, const Value& v) {
                if constexpr (sizeof...(A) == 0) {
                    (void)v;
                    (static_cast<T&>(c).*fn)();
                } else {
                    (static_cast<T&>(c).*fn)(detail::argumentFrom<A...>(v));
                }
            };
        }
        type_.operations.push_back(std::move(op));
        return *this;
    }

    /// How `get` prints the component itself.
    template <class Fn>
    TypeBuilder& describedAs(Fn fn)
    {
        type_.describe = [fn](const Component& c) -> nlohmann::json { return fn(static_cast<const T&>(c)); };
        return *this;
    }

    ComponentType& type() { return type_; }

private:
    ComponentType& type_;
};

template <class T, class Base>
ComponentType& ComponentRegistry::add(std::string name)
{
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->type = std::type_index(typeid(T));
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        type->base = find<Base>();
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        type->create = [] { return std::unique_ptr<Component>(detail::makeComponent<T>()); };
    }
    ComponentType& added = insert(std::move(type));
    if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) {
        TypeBuilder<T> builder(added);
        T::describe(builder);
    }
    return added;
}

} // namespace wf
