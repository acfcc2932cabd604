/*
 * Hands a report first to the observers and then, when a data folder was given, to a background
 * file writer made at the first report. custom() and progression() both funnel into report().
 * Trouble on the writer's side is noticed only when the main thread next reports, flushes or
 * destroys this object, and a failure is logged once however often it is noticed.
 */
#include "platform/analytics/AnalyticsSinks.h"

#include "platform/analytics/EventFileWriter.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>

namespace wf {

AnalyticsSinks::AnalyticsSinks(Log& log, std::optional<std::filesystem::path> dataDir, std::size_t queueCapacity)
    : log_(log), dataDir_(std::move(dataDir)), queueCapacity_(queueCapacity)
{
}

AnalyticsSinks::~AnalyticsSinks()
{
    // Without a data folder or before the first report there is no writer and nothing to finish.
    // Otherwise flush() comes first, so that a failure met while writing the last queued reports
    // still gets logged.
    if (!writer_) {
        return;
    }
    writer_->flush();
    reportWriterProblems();
    if (const std::size_t dropped = writer_->dropped(); dropped > 0) {
        log_.writef("Analytics: {} reports were left out of the event files", dropped);
    }
}

void AnalyticsSinks::custom(std::string_view eventName)
{
    report({AnalyticsSink::Custom, eventName, {}, {}});
}

void AnalyticsSinks::progression(std::string_view eventName, std::string_view parameterName,
                                 std::string_view parameterValue)
{
    report({AnalyticsSink::Progression, eventName, parameterName, parameterValue});
}

void AnalyticsSinks::report(const AnalyticsEvent& event)
{
    notifyObservers(event);
    if (!dataDir_) {
        return;
    }
    if (!writer_) {
        writer_ = std::make_unique<EventFileWriter>(*dataDir_, queueCapacity_);
    }
    if (!writer_->failed()) {
        const bool queued = writer_->submit(event.sink, std::chrono::system_clock::now(), event.name,
                                            event.parameterName, event.parameterValue);
        // submit() also refuses once writing has failed, which may have happened since the check
        // above, so failed() is asked again to make sure this message is about a full queue.
        if (!queued && !writer_->failed() && !dropLogged_) {
            dropLogged_ = true;
            log_.write("Analytics: the event writer is behind; reports are left out of the files until it catches up");
        }
    }
    reportWriterProblems();
}

void AnalyticsSinks::notifyObservers(const AnalyticsEvent& event)
{
    // Observers added during the walk are past `count` and hear only later reports.
    const std::size_t count = observers_.size();
    // An observer may itself report, which nests this walk. Entries are erased only when the
    // outermost walk ends, because erasing in an inner one would shift the indices of those around
    // it.
    ++dispatchDepth_;
    for (std::size_t i = 0; i < count && i < observers_.size(); ++i) {
        const std::shared_ptr<Observer> observer = observers_[i].observer;
        if (observer) {
            (*observer)(event);
        }
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0 && removedWhileDispatching_) {
        removedWhileDispatching_ = false;
        std::erase_if(observers_, [](const Entry& e) { return !e.observer; });
    }
}

AnalyticsSinks::ObserverId AnalyticsSinks::addObserver(Observer observer)
{
    const ObserverId id = nextId_++;
    observers_.push_back({id, std::make_shared<Observer>(std::move(observer))});
    return id;
}

void AnalyticsSinks::removeObserver(ObserverId id)
{
    const auto it = std::find_if(observers_.begin(), observers_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == observers_.end()) {
        return;
    }
    if (dispatchDepth_ > 0) {
        // Erasing now would shift the entries the walk has yet to visit.
        it->observer.reset();
        removedWhileDispatching_ = true;
    } else {
        observers_.erase(it);
    }
}

void AnalyticsSinks::flush()
{
    if (!writer_) {
        return;
    }
    writer_->flush();
    reportWriterProblems();
}

std::size_t AnalyticsSinks::droppedCount() const
{
    // Counts refusals by a full queue only; reports refused or discarded after a write failure are
    // not included.
    return writer_ ? writer_->dropped() : 0;
}

void AnalyticsSinks::reportWriterProblems()
{
    // The writer thread may not touch the log: its failure is told here, on the main thread.
    if (!failureLogged_ && writer_ && writer_->failed()) {
        failureLogged_ = true;
        log_.writef("Analytics: {}; events are no longer written to files", writer_->failureMessage());
    }
}

} // namespace wf
