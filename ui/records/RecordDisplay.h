#pragma once

#include "platform/core/Handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wf {

class ImageWidget;

/// A race time in hundredths as "M:SS.hh" ("1:05.40"); 0 (no time yet) as "--:--.--".
[[nodiscard]] std::string formatRaceTime(std::int32_t hundredths);

/// Lights the first `count` star images and shows the rest empty.
void showStars(const std::vector<Handle<ImageWidget>>& stars, std::int32_t count);

} // namespace wf
