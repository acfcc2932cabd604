#pragma once

#include "platform/registry/FieldCodec.h"

#include <array>
#include <string_view>

namespace wf {

/// Shapes of a tween's progress over its duration.
enum class Easing : int { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

template <>
struct EnumNames<Easing> {
    static constexpr std::array<std::string_view, 6> names{"Linear", "InQuad", "OutQuad", "InOutQuad", "OutCubic", "OutBack"};
};

/// The eased value of linear progress `t` (clamped to 0..1): 0 at 0 and 1 at 1 for every
/// shape; OutBack overshoots past 1 on the way (a panel that pops).
[[nodiscard]] float ease(Easing easing, float t);

} // namespace wf
