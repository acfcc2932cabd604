#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Math.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentType.h"
#include "platform/registry/LoadContext.h"
#include "platform/registry/Value.h"
#include "platform/scene/SceneNode.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wf {

/// How a field type is read from scene data and written for `get`. Specialise it for every
/// type a component exposes as a field:
///   static bool read(const nlohmann::json&, T& out, LoadContext&);  // reports faults, returns false
///   static nlohmann::json write(const T&);
/// `read` works on `out` in place (references resolved later write into it) and may leave it
/// half-written when it fails: a failed load discards the whole scene.
///
/// Provided here: bool, integers, floats, std::string, Value, enums (see EnumNames), Vec3
/// ([x, y, z]), Quat (Euler degrees [x, y, z]), std::vector<T>, std::array<T, N>, structs that
/// list their members (see StructFields), Handle<SceneNode> ("A/B/C") and Handle<T> of a
/// component type ("A/B/C" or "A/B/C:TypeName"). SceneEvent has its codec in SceneEvent.h.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& j, bool& out, LoadContext& ctx)
    {
        if (!j.is_boolean()) return ctx.fail("expected a boolean");
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext& ctx)
    {
        if (!j.is_number_integer()) return ctx.fail("expected an integer");
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return ctx.fail("integer out of range");
            out = static_cast<T>(v);
            return true;
        }
        const auto v = j.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            return ctx.fail("integer out of range");
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json write(T v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext& ctx)
    {
        if (!j.is_number()) return ctx.fail("expected a number");
        // A huge literal parses as infinity; converting one beyond float range is undefined.
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.fail("number out of range");
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json write(T v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& j, std::string& out, LoadContext& ctx)
    {
        if (!j.is_string()) return ctx.fail("expected a string");
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

/// An operation argument: null, an integer (32-bit), a number, a boolean or a string.
template <>
struct FieldCodec<Value> {
    static bool read(const nlohmann::json& j, Value& out, LoadContext& ctx)
    {
        if (j.is_null()) {
            out = Value{};
        } else if (j.is_boolean()) {
            out = j.get<bool>();
        } else if (j.is_number_integer()) {
            std::int32_t v = 0;
            if (!FieldCodec<std::int32_t>::read(j, v, ctx)) return false;
            out = v;
        } else if (j.is_number()) {
            float v = 0;
            if (!FieldCodec<float>::read(j, v, ctx)) return false;
            out = v;
        } else if (j.is_string()) {
            out = j.get<std::string>();
        } else {
            return ctx.fail("expected null, a number, a boolean or a string");
        }
        return true;
    }
    static nlohmann::json write(const Value& v)
    {
        switch (kindOf(v)) {
        case ValueKind::Int: return std::get<std::int32_t>(v);
        case ValueKind::Float: return std::get<float>(v);
        case ValueKind::Bool: return std::get<bool>(v);
        case ValueKind::String: return std::get<std::string>(v);
        case ValueKind::None: break;
        }
        return nullptr;
    }
};

// ---------------------------------------------------------------- enums

/// Names of an enum's values, so scene data can spell them. Specialise with the names of the
/// values 0, 1, 2... in order:
///
///     template <> struct wf::EnumNames<AdScene> {
///         static constexpr std::array<std::string_view, 9> names{"Mainmenu", ..., "SelectionScene"};
///     };
///
/// An enum with names is read from its name or its integer (which must be one of the named
/// values) and written as its name; one without is read and written as its integer.
template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Underlying = std::underlying_type_t<E>;

    static bool read(const nlohmann::json& j, E& out, LoadContext& ctx)
    {
        if constexpr (NamedEnum<E>) {
            const auto& names = EnumNames<E>::names;
            if (j.is_string()) {
                const auto& text = j.get_ref<const std::string&>();
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (std::string_view(names[i]) == text) {
                        out = static_cast<E>(i);
                        return true;
                    }
                }
                return ctx.fail(fmt::format("unknown name \"{}\" (one of: {})", text, fmt::join(names, ", ")));
            }
            if (!j.is_number_integer()) return ctx.fail("expected a name or an integer");
            const auto v = j.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                        j.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                                                  : j.get<std::int64_t>();
            if (v < 0 || v >= static_cast<std::int64_t>(names.size()))
                return ctx.fail(fmt::format("value out of range 0..{}", names.size() - 1));
            out = static_cast<E>(v);
            return true;
        } else {
            Underlying v{};
            if (!FieldCodec<Underlying>::read(j, v, ctx)) return false;
            out = static_cast<E>(v);
            return true;
        }
    }

    static nlohmann::json write(E v)
    {
        if constexpr (NamedEnum<E>) {
            const auto& names = EnumNames<E>::names;
            const auto i = static_cast<std::int64_t>(v);
            if (i >= 0 && i < static_cast<std::int64_t>(names.size()))
                return std::string(std::string_view(names[static_cast<std::size_t>(i)]));
        }
        return static_cast<Underlying>(v);
    }
};

// ---------------------------------------------------------------- containers

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx)
    {
        if (!j.is_array()) return ctx.fail("expected an array");
        // Sized first and filled in place: deferred references keep element addresses.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ScopedLoadPath at(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                bool v = false;
                if (!FieldCodec<bool>::read(j[i], v, ctx)) return false;
                out[i] = v;
            } else {
                if (!FieldCodec<T>::read(j[i], out[i], ctx)) return false;
            }
        }
        return true;
    }
    static nlohmann::json write(const std::vector<T>& v)
    {
        auto out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

/// Exactly N elements.
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool read(const nlohmann::json& j, std::array<T, N>& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.size() != N) return ctx.fail(fmt::format("expected an array of {} elements", N));
        for (std::size_t i = 0; i < N; ++i) {
            ScopedLoadPath at(ctx, i);
            if (!FieldCodec<T>::read(j[i], out[i], ctx)) return false;
        }
        return true;
    }
    static nlohmann::json write(const std::array<T, N>& v)
    {
        auto out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

// ---------------------------------------------------------------- vectors and rotations

/// [x, y, z] in metres (or whatever the field means).
template <>
struct FieldCodec<Vec3> {
    static bool read(const nlohmann::json& j, Vec3& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.size() != 3) return ctx.fail("expected [x, y, z]");
        std::array<float, 3> v{};
        if (!FieldCodec<std::array<float, 3>>::read(j, v, ctx)) return false;
        out = Vec3{v[0], v[1], v[2]};
        return true;
    }
    static nlohmann::json write(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
};

/// Euler angles in degrees, [x, y, z], applied z, then x, then y (eulerToQuat).
template <>
struct FieldCodec<Quat> {
    static bool read(const nlohmann::json& j, Quat& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.size() != 3) return ctx.fail("expected Euler degrees [x, y, z]");
        Vec3 degrees{};
        if (!FieldCodec<Vec3>::read(j, degrees, ctx)) return false;
        out = eulerToQuat(degrees);
        return true;
    }
    static nlohmann::json write(const Quat& q) { return FieldCodec<Vec3>::write(quatToEuler(q)); }
};

// ---------------------------------------------------------------- plain structs

/// The members of a plain struct read from a JSON object. A struct opts in with
///
///     static void describe(StructFields<Level>& f) { f.field("reward", &Level::reward); }
///
/// Members absent from the object keep their default; an unknown key is a fault.
template <class S>
class StructFields {
public:
    struct Member {
        std::string name;
        std::function<bool(const nlohmann::json&, S&, LoadContext&)> read;
        std::function<nlohmann::json(const S&)> write;
    };

    template <class F>
    StructFields& field(std::string name, F S::*member)
    {
        members_.push_back(Member{
            std::move(name),
            [member](const nlohmann::json& j, S& s, LoadContext& ctx) { return FieldCodec<F>::read(j, s.*member, ctx); },
            [member](const S& s) { return FieldCodec<F>::write(s.*member); },
        });
        return *this;
    }

    [[nodiscard]] const std::vector<Member>& members() const { return members_; }

    /// The description of S, built once.
    static const StructFields& of()
    {
        static const StructFields described = [] {
            StructFields f;
            S::describe(f);
            return f;
        }();
        return described;
    }

private:
    std::vector<Member> members_;
};

template <class S>
concept DescribedStruct = requires(StructFields<S>& f) { S::describe(f); };

template <class S>
    requires DescribedStruct<S>
struct FieldCodec<S> {
    static bool read(const nlohmann::json& j, S& out, LoadContext& ctx)
    {
        if (!j.is_object()) return ctx.fail("expected an object");
        const auto& members = StructFields<S>::of().members();
        for (const auto& [key, value] : j.items()) {
            const auto* member = findMember(members, key);
            if (!member) {
                ScopedLoadPath at(ctx, key);
                std::string known;
                for (const auto& m : members) known += (known.empty() ? "" : ", ") + m.name;
                return ctx.fail(fmt::format("unknown member \"{}\" (known: {})", key, known));
            }
            ScopedLoadPath at(ctx, key);
            if (!member->read(value, out, ctx)) return false;
        }
        return true;
    }
    static nlohmann::json write(const S& s)
    {
        auto out = nlohmann::json::object();
        for (const auto& m : StructFields<S>::of().members()) out[m.name] = m.write(s);
        return out;
    }

private:
    template <class Members>
    static const typename StructFields<S>::Member* findMember(const Members& members, std::string_view key)
    {
        for (const auto& m : members) {
            if (m.name == key) return &m;
        }
        return nullptr;
    }
};

// ---------------------------------------------------------------- references

namespace detail {

/// Splits "A/B:Type" into the node path and the type name (empty when there is no ':').
inline std::pair<std::string_view, std::string_view> splitComponentReference(std::string_view text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return {text, {}};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

/// The first live component on `node` that is a T (and of `named`'s registered type, if set).
template <class T>
T* findComponentOn(const SceneNode& node, const ComponentType* named)
{
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component& c = node.component(i);
        if (c.isDestroyed()) continue;
        if (named && !(c.type() && c.type()->isA(*named))) continue;
        if (auto* t = dynamic_cast<T*>(&c)) return t;
    }
    return nullptr;
}

} // namespace detail

/// A node path ('/'-joined names from a root, or "./..." inside a prefab); null or "" for none.
/// Resolved after every node of the file exists.
template <>
struct FieldCodec<Handle<SceneNode>> {
    static bool read(const nlohmann::json& j, Handle<SceneNode>& out, LoadContext& ctx)
    {
        out.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return ctx.fail("expected a node path or null");
        const auto& text = j.get_ref<const std::string&>();
        if (text.empty()) return true;
        if (text.find(':') != std::string::npos) return ctx.fail("a node reference names no component (drop the ':')");
        ctx.deferReference(text, [&out](SceneNode& node, LoadContext&) {
            out = Handle<SceneNode>(node);
            return true;
        });
        return true;
    }
    static nlohmann::json write(const Handle<SceneNode>& h)
    {
        if (SceneNode* n = h.get()) return n->path();
        return nullptr;
    }
};

/// A component: "path" (the first component on that node that is a T) or "path:TypeName" (the
/// first of that registered type, which must be a T); null or "" for none.
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Handle<T>> {
    static bool read(const nlohmann::json& j, Handle<T>& out, LoadContext& ctx)
    {
        out.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return ctx.fail("expected a component reference \"path\" or \"path:Type\", or null");
        const auto& text = j.get_ref<const std::string&>();
        if (text.empty()) return true;
        const auto [path, typeName] = detail::splitComponentReference(text);
        const ComponentType* named = nullptr;
        if (!typeName.empty()) {
            named = ctx.findType(typeName);
            if (!named) return ctx.fail(fmt::format("unknown component type \"{}\"", typeName));
        }
        if (path.empty()) return ctx.fail("the reference names no node");
        const ComponentType* wanted = ctx.findType(std::type_index(typeid(T)));
        ctx.deferReference(std::string(path), [&out, named, wanted](SceneNode& node, LoadContext& c) {
            if (T* found = detail::findComponentOn<T>(node, named)) {
                out = Handle<T>(found);
                return true;
            }
            const std::string_view want = named ? std::string_view(named->name)
                                                : wanted ? std::string_view(wanted->name) : std::string_view("matching");
            if (named && wanted && named != wanted && detail::findComponentOn<Component>(node, named))
                return c.fail(fmt::format("the {} on \"{}\" is not a {}", named->name, node.path(), wanted->name));
            return c.fail(fmt::format("\"{}\" has no {} component", node.path(), want));
        });
        return true;
    }
    static nlohmann::json write(const Handle<T>& h)
    {
        T* c = h.get();
        if (!c) return nullptr;
        const Component& base = *c;
        if (base.typeName().empty()) return base.node().path();
        return fmt::format("{}:{}", base.node().path(), base.typeName());
    }
};

} // namespace wf
