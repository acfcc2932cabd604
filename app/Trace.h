#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace wf {

/// What a headless run reports. With JSON lines on, every report is one compact JSON object
/// on `out`, flushed at once, with "t" (unscaled seconds) and "type". With them off, log and
/// error lines go to `err` as plain text, `get` values to `out` as `<target> = <value>`, and
/// the rest is dropped.
class Trace {
public:
    /// `out` and `err` must outlive the trace.
    Trace(bool jsonLines, std::ostream& out, std::ostream& err);

    /// Where "t" comes from; 0 until set.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    [[nodiscard]] bool jsonLines() const { return jsonLines_; }

    /// A debug log line.
    void log(std::string_view text);
    /// An analytics report: sink "custom" (name only) or "progression" (name, param, value).
    void event(std::string_view sink, std::string_view name, std::string_view param = {}, std::string_view value = {});
    /// A write to the progress store.
    void store(std::string_view key, std::int32_t value);
    /// A byte value's write: its key and length (the bytes themselves are no use in a trace).
    void storeBytes(std::string_view key, std::size_t size);
    /// A scene load by build index.
    void scene(int index);
    /// A change of the time scale; a write of the current value is not a change.
    void timescale(float value);
    /// An address handed to the browser.
    void url(std::string_view address);
    /// One call an ad network substitute received: its fields (network, kind, action, ...)
    /// are merged into the line.
    void ad(const nlohmann::json& fields);
    /// The answer to a script's `get`.
    void get(std::string_view target, const nlohmann::json& value);
    /// A script line that could not run.
    void error(std::string_view text);
    /// The end of the run.
    void quit();

private:
    /// Members keep their order, so every line starts with "t" and "type".
    using Line = nlohmann::ordered_json;

    Line line(std::string_view type) const;
    void emit(const Line& line);

    bool jsonLines_;
    std::ostream& out_;
    std::ostream& err_;
    std::function<double()> clock_;
    float timeScale_ = 1.0f;
};

/// A float as JSON with its shortest decimal spelling (0.1f prints as 0.1, not 0.10000000149).
[[nodiscard]] nlohmann::json jsonNumber(float value);

/// `value` with every number that holds a float exactly respelled as by jsonNumber: the
/// engine's values are floats, and their double spelling only adds noise.
[[nodiscard]] nlohmann::json tidyFloats(nlohmann::json value);

} // namespace wf
