/*
 * A ring buffer over a fixed vector: head_ is the oldest report and size_ the number waiting, so
 * the next free slot follows from the two. tryPush() fills that slot and tryPop() empties the one
 * at head_.
 */
#include "platform/analytics/BoundedEventQueue.h"

#include <algorithm>

namespace wf {

namespace {

// Room for the longest name of the catalogue (a failure with its reason) without growing.
constexpr std::size_t kNameReserve = 128;
constexpr std::size_t kParameterReserve = 32;

} // namespace

// A capacity of 0 becomes 1, which also keeps the modulo operations below from dividing by zero.
BoundedEventQueue::BoundedEventQueue(std::size_t capacity) : slots_(std::max<std::size_t>(capacity, 1))
{
    for (QueuedEvent& slot : slots_) {
        slot.name.reserve(kNameReserve);
        slot.parameterName.reserve(kParameterReserve);
        slot.parameterValue.reserve(kParameterReserve);
    }
}

bool BoundedEventQueue::tryPush(AnalyticsSink sink, std::chrono::system_clock::time_point time, std::string_view name,
                                std::string_view parameterName, std::string_view parameterValue)
{
    if (size_ == slots_.size()) {
        ++dropped_;
        return false;
    }
    // Wraps past the end: with 4 slots, head_ 3 and size_ 2, the report goes to slot (3 + 2) % 4 =
    // 1.
    QueuedEvent& slot = slots_[(head_ + size_) % slots_.size()];
    slot.sink = sink;
    slot.time = time;
    slot.name.assign(name);
    slot.parameterName.assign(parameterName);
    slot.parameterValue.assign(parameterValue);
    ++size_;
    return true;
}

bool BoundedEventQueue::tryPop(QueuedEvent& out)
{
    if (size_ == 0) {
        return false;
    }
    QueuedEvent& slot = slots_[head_];
    out.sink = slot.sink;
    out.time = slot.time;
    out.name.swap(slot.name);
    out.parameterName.swap(slot.parameterName);
    out.parameterValue.swap(slot.parameterValue);
    head_ = (head_ + 1) % slots_.size();
    --size_;
    return true;
}

} // namespace wf
