#pragma once

#include "platform/analytics/AnalyticsEvent.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

/// A report waiting to be written, with the wall-clock time it was made.
struct QueuedEvent {
    AnalyticsSink sink = AnalyticsSink::Custom;
    std::chrono::system_clock::time_point time{};
    std::string name;
    std::string parameterName;
    std::string parameterValue;
};

/// A fixed-capacity FIFO of reports. Its slots keep their text buffers: a push copies into a
/// slot's existing strings and a pop swaps them with the caller's, so once the buffers have
/// grown to the usual report size, pushing and popping allocate nothing.
/// Not thread-safe: the owner guards it.
class BoundedEventQueue {
public:
    /// capacity is at least 1.
    explicit BoundedEventQueue(std::size_t capacity);

    /// Copies the report in. When the queue is full the report is dropped, counted, and
    /// false is returned.
    bool tryPush(AnalyticsSink sink, std::chrono::system_clock::time_point time, std::string_view name,
                 std::string_view parameterName, std::string_view parameterValue);

    /// Moves the oldest report into out (out's old buffers take its slot). False when empty.
    bool tryPop(QueuedEvent& out);

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::size_t capacity() const { return slots_.size(); }
    /// Reports refused because the queue was full, since construction.
    [[nodiscard]] std::size_t dropped() const { return dropped_; }

private:
    std::vector<QueuedEvent> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
};

} // namespace wf
