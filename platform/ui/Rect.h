#pragma once

#include "platform/ui/Vec2.h"

namespace wf {

/// An axis-aligned rectangle: its lower-left corner and its size. In canvas units (y up) for
/// layout, in 0..1 of the window for a camera's viewport.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] Vec2 min() const { return {x, y}; }
    [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
    [[nodiscard]] Vec2 size() const { return {width, height}; }
    [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges count as inside; a rectangle with a negative size contains nothing.
    [[nodiscard]] bool contains(Vec2 p) const
    {
        return width >= 0.0f && height >= 0.0f && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

/// [x, y, width, height] in scene data and for `get`.
template <>
struct FieldCodec<Rect> {
    static bool read(const nlohmann::json& j, Rect& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.size() != 4) return ctx.fail("expected [x, y, width, height]");
        std::array<float, 4> v{};
        if (!FieldCodec<std::array<float, 4>>::read(j, v, ctx)) return false;
        out = Rect{v[0], v[1], v[2], v[3]};
        return true;
    }
    static nlohmann::json write(const Rect& r) { return nlohmann::json::array({r.x, r.y, r.width, r.height}); }
};

} // namespace wf
