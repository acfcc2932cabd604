#pragma once

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace wf {

class Log;

/// The progress store of the web page: the page's localStorage, one item per key, written
/// through on every write, so an acknowledged write is there after a reload or after the tab
/// is closed and opened again (the browser keeps localStorage synchronously; nothing waits
/// for a later flush).
///
/// Items are "wakeflip.int.<key>" holding the integer in decimal and "wakeflip.bytes.<key>"
/// holding the bytes in base64. Everything is read once when the store opens and reads are
/// served from memory. An item that does not decode (edited by hand) is logged and left out.
///
/// A browser that refuses storage (private mode, storage switched off, quota) gets one log
/// line and a store in memory: the game plays on and forgets when the page closes. A single
/// write that fails is logged and still holds for this visit.
class BrowserStore final : public KeyValueStore {
public:
    /// Never null. The log must outlive the store.
    static std::unique_ptr<BrowserStore> open(Log& log);

    /// False when writes only last while the page is open.
    [[nodiscard]] bool isPersistent() const { return persistent_; }

    /// Item names in localStorage.
    static constexpr std::string_view kIntPrefix = "wakeflip.int.";
    static constexpr std::string_view kBytesPrefix = "wakeflip.bytes.";

protected:
    [[nodiscard]] std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const override;
    void doSetInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] Bytes doGetBytes(std::string_view key) const override;
    void doSetBytes(std::string_view key, std::span<const std::uint8_t> value) override;

private:
    explicit BrowserStore(Log& log) : log_(log) {}
    void load();
    void writeFailed(std::string_view key, const char* reason);

    Log& log_;
    MemoryStore memory_;
    bool persistent_ = false;
};

} // namespace wf
