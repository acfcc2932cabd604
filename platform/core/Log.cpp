/*
 * Passes each debug line to a replaceable sink, stderr by default, after flattening any line
 * breaks in it.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace wf {

Log::Log() : sink_(stderrSink()) {}

void Log::write(std::string_view line)
{
    if (!sink_) {
        return;
    }
    if (line.find_first_of("\r\n") == std::string_view::npos) {
        sink_(line);
        return;
    }
    // Each break character becomes its own space, so "a\r\nb" goes out with two.
    scratch_.assign(line);
    for (char& c : scratch_) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    sink_(scratch_);
}

Log::Sink Log::stderrSink()
{
    return [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
}

} // namespace wf
