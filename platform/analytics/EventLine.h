#pragma once

#include "platform/analytics/BoundedEventQueue.h"

#include <chrono>
#include <string>

namespace wf {

/// UTC ISO-8601 with milliseconds, e.g. "2024-05-01T12:34:56.789Z".
[[nodiscard]] std::string formatUtcTimestamp(std::chrono::system_clock::time_point time);

/// Replaces line with the report as one JSON object and a trailing '\n':
/// {"time":...,"name":...} for the custom sink, plus "param" and "value" for the progression
/// sink. Text that is not valid UTF-8 is written with replacement characters.
void formatEventLine(const QueuedEvent& event, std::string& line);

} // namespace wf
