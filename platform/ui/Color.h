#pragma once

#include "platform/registry/FieldCodec.h"

#include <algorithm>
#include <cmath>

namespace wf {

/// A colour with opacity, each channel 0..1 (alpha 1 is opaque).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    /// Each channel limited to 0..1; a channel that is not a number becomes 0.
    [[nodiscard]] static Color clamped(float r, float g, float b, float a)
    {
        return {clampChannel(r), clampChannel(g), clampChannel(b), clampChannel(a)};
    }
    [[nodiscard]] Color clamped() const { return clamped(r, g, b, a); }
    /// The same colour with its opacity multiplied (a fading panel over its children).
    [[nodiscard]] Color withAlphaTimes(float factor) const { return {r, g, b, clampChannel(a * factor)}; }

    friend bool operator==(const Color&, const Color&) = default;

    static float clampChannel(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
};

/// [r, g, b] or [r, g, b, a] in scene data (alpha defaults to 1); a channel outside 0..1 is a
/// fault. `get` prints [r, g, b, a].
template <>
struct FieldCodec<Color> {
    static bool read(const nlohmann::json& j, Color& out, LoadContext& ctx)
    {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.fail("expected a colour [r, g, b] or [r, g, b, a]");
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < j.size(); ++i) {
            ScopedLoadPath at(ctx, i);
            if (!FieldCodec<float>::read(j[i], channels[i], ctx)) return false;
            if (channels[i] < 0.0f || channels[i] > 1.0f) return ctx.fail("colour channels are 0..1");
        }
        out = Color{channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    static nlohmann::json write(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
};

} // namespace wf
