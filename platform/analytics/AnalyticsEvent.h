#pragma once

#include <string_view>

namespace wf {

/// Which of the two sinks a report went to.
enum class AnalyticsSink {
    Custom,      ///< an event name only
    Progression, ///< an event name with one named text parameter
};

/// "custom" or "progression": the sink's name in the trace and in file names.
[[nodiscard]] constexpr std::string_view sinkName(AnalyticsSink sink)
{
    return sink == AnalyticsSink::Custom ? "custom" : "progression";
}

/// One report as observers see it. The views are valid only for the duration of the
/// observer call; copy what must be kept. parameterName and parameterValue are empty for
/// the custom sink.
struct AnalyticsEvent {
    AnalyticsSink sink;
    std::string_view name;
    std::string_view parameterName;
    std::string_view parameterValue;
};

} // namespace wf
