#include "game/level/CountdownText.h"

#include <fmt/format.h>

namespace wf {

namespace {

// Two digits at least, the sign in front of the digits: -1 is "-01".
std::string twoDigits(std::int64_t value)
{
    return value < 0 ? fmt::format("-{:02}", -value) : fmt::format("{:02}", value);
}

} // namespace

std::string formatCountdown(std::int32_t remainingSeconds)
{
    // Integer division truncates toward zero, which gives each component the sign of the whole.
    const std::int64_t total = remainingSeconds;
    const std::int64_t hours = (total / 3600) % 24;
    const std::int64_t minutes = (total / 60) % 60;
    const std::int64_t seconds = total % 60;
    return fmt::format("{}:{}:{}", twoDigits(hours), twoDigits(minutes), twoDigits(seconds));
}

} // namespace wf
