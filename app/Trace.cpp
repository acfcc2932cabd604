/*
 * Turns a run's reports into output lines. A reporting method takes an object from line(), adds
 * its own keys and hands it to emit(), which writes and flushes it. Kinds with no plain-text form
 * return early when JSON lines are off. The time scale is the one reported value remembered
 * between calls.
 */
#include "app/Trace.h"

#include "platform/core/Charconv.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace wf {

// Formats the float with the fewest digits that identify it, then reads those digits as a double,
// which the JSON writer prints just as briefly. 0.1f becomes "0.1" and then the double 0.1, where
// a plain cast would carry the float's rounding error into the output.
nlohmann::json jsonNumber(float value)
{
    if (!std::isfinite(value)) return nullptr; // JSON has no spelling for these
    const std::string text = fmt::format("{}", value);
    double shortest = 0.0;
    const auto [end, ec] = fromChars(text.data(), text.data() + text.size(), shortest);
    // Subnormals may be reported out of range: then the exact value it is.
    if (ec != std::errc{} || end != text.data() + text.size()) return static_cast<double>(value);
    return shortest;
}

// Works through nested arrays and objects by calling itself on each element; integers, strings and
// the other kinds come back unchanged.
nlohmann::json tidyFloats(nlohmann::json value)
{
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Must come before the cast below, since converting a double outside float's range is
        // undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return value;
        const auto f = static_cast<float>(d);
        // The round trip tells floats from true doubles: 0.5 survives it and is respelled, while
        // the double 0.1 does not and keeps its value.
        return static_cast<double>(f) == d ? jsonNumber(f) : value;
    }
    if (value.is_structured()) {
        for (auto& item : value) item = tidyFloats(std::move(item));
    }
    return value;
}

Trace::Trace(bool jsonLines, std::ostream& out, std::ostream& err) : jsonLines_(jsonLines), out_(out), err_(err) {}

Trace::Line Trace::line(std::string_view type) const
{
    // The engine's clock adds float frame steps; microseconds keep "t" readable (1, not 1.0000000521).
    const double t = clock_ ? std::round(clock_() * 1e6) / 1e6 : 0.0;
    // Pairs that each begin with a string make the JSON library build an object here, not an
    // array.
    return Line{{"t", t}, {"type", type}};
}

void Trace::emit(const Line& j)
{
    // Replace bad UTF-8 rather than throw: a log line may carry any bytes.
    out_ << j.dump(-1, ' ', false, Line::error_handler_t::replace) << '\n' << std::flush;
}

void Trace::ad(const nlohmann::json& fields)
{
    if (!jsonLines_) return;
    auto j = line("ad");
    if (fields.is_object()) {
        // A field named "t" or "type" would replace the value line() has set.
        for (const auto& [key, value] : fields.items()) j[key] = value;
    }
    emit(j);
}

void Trace::log(std::string_view text)
{
    if (!jsonLines_) {
        err_ << text << '\n' << std::flush;
        return;
    }
    auto j = line("log");
    j["text"] = text;
    emit(j);
}

void Trace::event(std::string_view sink, std::string_view name, std::string_view param, std::string_view value)
{
    if (!jsonLines_) return;
    auto j = line("event");
    j["sink"] = sink;
    j["name"] = name;
    // Other sinks leave these two keys out, even if the caller passed values.
    if (sink == "progression") {
        j["param"] = param;
        j["value"] = value;
    }
    emit(j);
}

void Trace::store(std::string_view key, std::int32_t value)
{
    if (!jsonLines_) return;
    auto j = line("store");
    j["key"] = key;
    j["value"] = value;
    emit(j);
}

// Shares the "store" type with store(); a reader tells them apart by "bytes" in place of "value".
void Trace::storeBytes(std::string_view key, std::size_t size)
{
    if (!jsonLines_) return;
    auto j = line("store");
    j["key"] = key;
    j["bytes"] = size;
    emit(j);
}

void Trace::scene(int index)
{
    if (!jsonLines_) return;
    auto j = line("scene");
    j["index"] = index;
    emit(j);
}

void Trace::timescale(float value)
{
    // Compared and remembered even with JSON lines off. The first comparison is with 1, so an
    // opening write of 1 reports nothing.
    if (value == timeScale_) return;
    timeScale_ = value;
    if (!jsonLines_) return;
    auto j = line("timescale");
    j["value"] = jsonNumber(value);
    emit(j);
}

void Trace::url(std::string_view address)
{
    if (!jsonLines_) return;
    auto j = line("url");
    j["address"] = address;
    emit(j);
}

void Trace::get(std::string_view target, const nlohmann::json& value)
{
    if (!jsonLines_) {
        out_ << target << " = " << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
             << std::flush;
        return;
    }
    auto j = line("get");
    j["target"] = target;
    j["value"] = value;
    emit(j);
}

void Trace::error(std::string_view text)
{
    if (!jsonLines_) {
        err_ << "error: " << text << '\n' << std::flush;
        return;
    }
    auto j = line("error");
    j["text"] = text;
    emit(j);
}

void Trace::quit()
{
    if (!jsonLines_) return;
    emit(line("quit"));
}

} // namespace wf
