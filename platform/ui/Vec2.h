#pragma once

#include "platform/registry/FieldCodec.h"

#include <glm/vec2.hpp>

namespace wf {

/// Two 32-bit floats: canvas units for layout, texture units for offsets.
using Vec2 = glm::vec2;

/// [x, y] in scene data and for `get`.
template <>
struct FieldCodec<Vec2> {
    static bool read(const nlohmann::json& j, Vec2& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.size() != 2) return ctx.fail("expected [x, y]");
        std::array<float, 2> v{};
        if (!FieldCodec<std::array<float, 2>>::read(j, v, ctx)) return false;
        out = Vec2(v[0], v[1]);
        return true;
    }
    static nlohmann::json write(const Vec2& v) { return nlohmann::json::array({v.x, v.y}); }
};

} // namespace wf
