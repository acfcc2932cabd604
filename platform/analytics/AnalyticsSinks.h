#pragma once

#include "platform/analytics/AnalyticsEvent.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace wf {

class EventFileWriter;
class Log;

/// The two analytics sinks the game reports to: custom events (a name) and progression
/// events (a name with one named text parameter). Reports are fire-and-forget.
///
/// Each report is first handed to every observer, synchronously and in the order they were
/// added (the headless trace is one). With a data folder it is then also appended, with a UTC
/// wall-clock timestamp, as one JSON line to "events-custom.jsonl" or
/// "events-progression.jsonl" in that folder. The disk is written by a background thread that
/// starts with the first report: a report only copies its text into a bounded queue, and when
/// the queue is full the report is left out of the file and counted (the observers still get
/// it). A folder or file that cannot be written is logged once and files are then skipped for
/// the rest of the run. Destruction writes what is queued before it returns.
///
/// Main thread only (the writer thread is internal). The log must outlive this object.
class AnalyticsSinks {
public:
    using Observer = std::function<void(const AnalyticsEvent&)>;
    using ObserverId = std::uint32_t;

    static constexpr std::size_t kDefaultQueueCapacity = 64;

    /// Without dataDir (tests, tools) reports reach the observers only.
    explicit AnalyticsSinks(Log& log, std::optional<std::filesystem::path> dataDir = std::nullopt,
                            std::size_t queueCapacity = kDefaultQueueCapacity);
    ~AnalyticsSinks();
    AnalyticsSinks(const AnalyticsSinks&) = delete;
    AnalyticsSinks& operator=(const AnalyticsSinks&) = delete;

    /// Reports a custom event.
    void custom(std::string_view eventName);
    /// Reports a progression event.
    void progression(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);

    /// Adds an observer; the id removes it. Adding or removing from inside an observer call
    /// is allowed: an observer added then first hears the next report, one removed hears no
    /// more.
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

    /// Blocks until every report made so far is in its file (or given up on after a failure).
    /// Returns at once without a data folder. For tests and shutdown; never call it per frame.
    void flush();

    /// Reports left out of the files because the writer had fallen behind.
    [[nodiscard]] std::size_t droppedCount() const;
    [[nodiscard]] const std::optional<std::filesystem::path>& dataDir() const { return dataDir_; }

private:
    struct Entry {
        ObserverId id;
        std::shared_ptr<Observer> observer; // shared so a call survives the list changing under it
    };

    void report(const AnalyticsEvent& event);
    void notifyObservers(const AnalyticsEvent& event);
    void reportWriterProblems();

    Log& log_;
    std::optional<std::filesystem::path> dataDir_;
    std::size_t queueCapacity_;
    std::unique_ptr<EventFileWriter> writer_; // made at the first report
    std::vector<Entry> observers_;
    ObserverId nextId_ = 1;
    int dispatchDepth_ = 0;
    bool removedWhileDispatching_ = false;
    bool failureLogged_ = false;
    bool dropLogged_ = false;
};

} // namespace wf
