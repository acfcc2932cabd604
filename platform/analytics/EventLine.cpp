/*
 * Turns a queued report into one line of JSON with a UTC timestamp.
 */
#include "platform/analytics/EventLine.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ctime>

namespace wf {

std::string formatUtcTimestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Rounds down rather than towards zero, so the milliseconds are not negative even before 1970:
    // 1.25 s before the epoch gives -2 s plus 750 ms.
    const auto whole = floor<seconds>(time);
    const auto millis = duration_cast<milliseconds>(time - whole).count();
    const std::time_t seconds = system_clock::to_time_t(whole);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

void formatEventLine(const QueuedEvent& event, std::string& line)
{
    nlohmann::ordered_json object;
    object["time"] = formatUtcTimestamp(event.time);
    object["name"] = event.name;
    if (event.sink == AnalyticsSink::Progression) {
        object["param"] = event.parameterName;
        object["value"] = event.parameterValue;
    }
    // Without the replace handler, dump() would throw on invalid UTF-8. Newlines inside text are
    // escaped, so a report stays on one line.
    line = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');
}

} // namespace wf
