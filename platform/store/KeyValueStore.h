#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace wf {

/// The persistent store of 32-bit integers under case-sensitive string keys (the player's
/// progress). Reads take a default for keys never written; a write replaces the value and
/// every later read returns it, also after a restart for a persistent implementation.
/// Not thread-safe: used from the main thread only. Nothing here throws.
class KeyValueStore {
public:
    using WriteObserver = std::function<void(std::string_view key, std::int32_t value)>;

    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    virtual ~KeyValueStore() = default;

    /// The stored value if the key was ever written, else defaultValue.
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const
    {
        return doGetInt(key, defaultValue);
    }

    /// Stores the value, then tells the write observer (so the observer can read it back).
    /// The observer hears every call, also one that rewrites the same value.
    void setInt(std::string_view key, std::int32_t value);

    /// Replaces the observer; an empty one stops the reports.
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

protected:
    [[nodiscard]] virtual std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void doSetInt(std::string_view key, std::int32_t value) = 0;

private:
    WriteObserver observer_;
};

} // namespace wf
