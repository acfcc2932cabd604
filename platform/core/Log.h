#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace wf {

/// The debug log: single free-text lines.
/// A window build writes them to stderr; headless mode routes them into the trace.
/// Not thread-safe: everything runs on the main thread.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    Log();

    /// Replaces where lines go. An empty sink drops them.
    void setSink(Sink sink) { sink_ = std::move(sink); }

    /// Writes one line. Embedded newlines are folded into spaces so a line stays a line.
    void write(std::string_view line);

    template <class... Args>
    void writef(fmt::format_string<Args...> format, Args&&... args)
    {
        write(fmt::format(format, std::forward<Args>(args)...));
    }

    static Sink stderrSink();

private:
    Sink sink_;
    std::string scratch_;
};

} // namespace wf
