#pragma once

#include <cstdint>
#include <string>

namespace wf {

/// The level countdown's label for `remainingSeconds` whole seconds: hours of the day (0..23),
/// minutes and seconds joined by ':', each at least two digits ("00:01:05"). A negative
/// remainder makes every non-zero component negative with its own minus sign, so one second
/// past the end reads "00:00:-01".
[[nodiscard]] std::string formatCountdown(std::int32_t remainingSeconds);

} // namespace wf
