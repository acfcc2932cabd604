/*
 * Moves reports from the caller's thread to JSON lines on disk through a bounded queue. submit()
 * copies a report in under the mutex and wakes run(), which drains the queue in batches, writes
 * with the mutex released and then flushes the files. submitted_ and finished_ count accepted and
 * completed reports, and flush() waits for the second to catch up with the first. After a failure
 * the files are closed and queued reports are drained but discarded.
 */
#include "platform/analytics/EventFileWriter.h"

#include "platform/analytics/EventLine.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

namespace wf {

namespace {

std::size_t indexOf(AnalyticsSink sink)
{
    return sink == AnalyticsSink::Custom ? 0 : 1;
}

std::string errnoText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

} // namespace

EventFileWriter::EventFileWriter(std::filesystem::path folder, std::size_t queueCapacity)
    : folder_(std::move(folder)), queue_(queueCapacity)
{
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread, no files: reports are still seen by the observers.
        fail("cannot start the analytics writer thread");
    }
}

EventFileWriter::~EventFileWriter()
{
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex, so the thread cannot miss it between testing its wait condition
            // and falling asleep. run() leaves its loop only when the queue is empty, so queued
            // reports are still handled before join() returns.
            stop_ = true;
        }
        work_.notify_one();
        thread_.join();
    }
    closeFiles();
}

bool EventFileWriter::submit(AnalyticsSink sink, std::chrono::system_clock::time_point time, std::string_view name,
                             std::string_view parameterName, std::string_view parameterValue)
{
    if (!started() || failed()) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        if (!queue_.tryPush(sink, time, name, parameterName, parameterValue)) {
            return false;
        }
        ++submitted_;
    }
    work_.notify_one();
    return true;
}

void EventFileWriter::flush()
{
    if (!started()) {
        return;
    }
    std::unique_lock lock(mutex_);
    // With 5 reports submitted and 3 finished, the wait ends when finished_ reaches 5. Discarded
    // reports count as finished too, so a write failure does not leave the caller waiting.
    const std::uint64_t target = submitted_;
    written_.wait(lock, [&] { return finished_ >= target; });
}

std::string EventFileWriter::failureMessage() const
{
    const std::lock_guard lock(mutex_);
    return failureMessage_;
}

std::size_t EventFileWriter::dropped() const
{
    const std::lock_guard lock(mutex_);
    return queue_.dropped();
}

std::filesystem::path EventFileWriter::filePath(AnalyticsSink sink) const
{
    return folder_ / (sink == AnalyticsSink::Custom ? kCustomFileName : kProgressionFileName);
}

void EventFileWriter::run()
{
    QueuedEvent event;
    std::string line;
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) {
            break; // stopping, and everything is written
        }
        std::uint64_t taken = 0;
        while (queue_.tryPop(event)) {
            ++taken;
            // The mutex is released so that submit() need not wait for the disk, and because
            // fail(), which write() may call, locks this non-recursive mutex itself.
            lock.unlock();
            if (!failed()) {
                write(event, line);
            }
            lock.lock();
        }
        // Flush once per drained batch rather than per line: a burst costs one flush.
        lock.unlock();
        flushFiles();
        lock.lock();
        // Added only after flushFiles(), so a caller woken in flush() finds its reports already
        // out of the stdio buffers.
        finished_ += taken;
        written_.notify_all();
    }
}

void EventFileWriter::write(const QueuedEvent& event, std::string& line)
{
    // A reference into files_, so a handle opened here is kept for later reports of the same sink.
    std::FILE*& file = files_[indexOf(event.sink)];
    if (file == nullptr) {
        if (!folderReady_) {
            std::error_code error;
            std::filesystem::create_directories(folder_, error);
            if (error) {
                fail(fmt::format("cannot create \"{}\": {}", folder_.string(), error.message()));
                return;
            }
            folderReady_ = true;
        }
        const std::filesystem::path path = filePath(event.sink);
        file = std::fopen(path.c_str(), "a");
        if (file == nullptr) {
            fail(fmt::format("cannot open \"{}\": {}", path.string(), errnoText(errno)));
            return;
        }
    }
    formatEventLine(event, line);
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
        fail(fmt::format("cannot write \"{}\": {}", filePath(event.sink).string(), errnoText(errno)));
    }
}

void EventFileWriter::flushFiles()
{
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (files_[i] != nullptr && std::fflush(files_[i]) != 0) {
            const AnalyticsSink sink = i == 0 ? AnalyticsSink::Custom : AnalyticsSink::Progression;
            fail(fmt::format("cannot write \"{}\": {}", filePath(sink).string(), errnoText(errno)));
            return;
        }
    }
}

void EventFileWriter::fail(std::string message)
{
    {
        const std::lock_guard lock(mutex_);
        // Keeps the first cause. The text is stored before failed_ is set, so whoever sees
        // failed() return true also finds a message.
        if (failureMessage_.empty()) {
            failureMessage_ = std::move(message);
        }
    }
    failed_.store(true, std::memory_order_release);
    closeFiles();
}

void EventFileWriter::closeFiles()
{
    for (std::FILE*& file : files_) {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }
}

} // namespace wf
