#pragma once

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/BoundedEventQueue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace wf {

/// Appends reports as JSON lines to one file per sink in a folder, on a thread of its own, so
/// the caller never waits for the disk. The folder and files are created on the first report
/// that reaches them; files are appended to, never truncated.
///
/// submit() and flush() are for one caller thread (the main thread). submit() only copies
/// into a bounded queue: when the writer has fallen behind and the queue is full, the report
/// is dropped and counted. The first failure to create, open or write a file stops all file
/// writing for the life of the object; failureMessage() then tells why, once.
/// The destructor writes what is queued, then stops the thread.
class EventFileWriter {
public:
    static constexpr std::string_view kCustomFileName = "events-custom.jsonl";
    static constexpr std::string_view kProgressionFileName = "events-progression.jsonl";

    /// Starts the writer thread. started() is false when no thread could be made; every
    /// report is then refused.
    EventFileWriter(std::filesystem::path folder, std::size_t queueCapacity);
    ~EventFileWriter();
    EventFileWriter(const EventFileWriter&) = delete;
    EventFileWriter& operator=(const EventFileWriter&) = delete;

    [[nodiscard]] bool started() const { return thread_.joinable(); }

    /// Queues one report. False when it was dropped (queue full), file writing has failed, or
    /// there is no thread.
    bool submit(AnalyticsSink sink, std::chrono::system_clock::time_point time, std::string_view name,
                std::string_view parameterName, std::string_view parameterValue);

    /// Blocks until every report submitted before the call has been written and the files
    /// flushed (or discarded after a failure).
    void flush();

    [[nodiscard]] bool failed() const { return failed_.load(std::memory_order_acquire); }
    /// Why file writing stopped; empty while it has not.
    [[nodiscard]] std::string failureMessage() const;
    [[nodiscard]] std::size_t dropped() const;
    [[nodiscard]] std::filesystem::path filePath(AnalyticsSink sink) const;

private:
    void run();
    void write(const QueuedEvent& event, std::string& line);
    void flushFiles();
    void fail(std::string message);
    void closeFiles();

    const std::filesystem::path folder_;
    // Touched by the writer thread only.
    std::array<std::FILE*, 2> files_{};
    bool folderReady_ = false;

    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable written_;
    BoundedEventQueue queue_;
    std::uint64_t submitted_ = 0;
    std::uint64_t finished_ = 0;
    bool stop_ = false;
    std::string failureMessage_;
    std::atomic<bool> failed_{false};

    std::thread thread_;
};

} // namespace wf
