#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace wf {

/// The persistent store of the player's progress under case-sensitive string keys: 32-bit
/// integers, and small byte values beside them. Integers and byte values are kept apart, so
/// one key may hold one of each. Reads take a default for keys never written; a write
/// replaces the value and every later read returns it, also after a restart for a
/// persistent implementation.
/// Not thread-safe: used from the main thread only. Nothing here throws.
class KeyValueStore {
public:
    using Bytes = std::vector<std::uint8_t>;
    using WriteObserver = std::function<void(std::string_view key, std::int32_t value)>;
    using BytesWriteObserver = std::function<void(std::string_view key, std::span<const std::uint8_t> value)>;

    /// The largest byte value a store keeps. Byte values are for small records (a recorded
    /// run); the limit keeps a hand-edited file from filling memory.
    static constexpr std::size_t kMaxBytes = 256 * 1024;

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

    /// The stored byte value, or an empty one if the key never held bytes.
    [[nodiscard]] Bytes getBytes(std::string_view key) const { return doGetBytes(key); }

    /// Stores the bytes as one write (all or nothing), then tells the bytes observer.
    /// A value longer than kMaxBytes is refused: nothing is stored or heard, and the
    /// answer is false.
    bool setBytes(std::string_view key, std::span<const std::uint8_t> value);

    /// Replaces the observer; an empty one stops the reports.
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }
    void setBytesWriteObserver(BytesWriteObserver observer) { bytesObserver_ = std::move(observer); }

protected:
    [[nodiscard]] virtual std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void doSetInt(std::string_view key, std::int32_t value) = 0;
    [[nodiscard]] virtual Bytes doGetBytes(std::string_view key) const = 0;
    /// Only called with values within kMaxBytes.
    virtual void doSetBytes(std::string_view key, std::span<const std::uint8_t> value) = 0;

private:
    WriteObserver observer_;
    BytesWriteObserver bytesObserver_;
};

} // namespace wf
