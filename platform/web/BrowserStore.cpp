/*
 * Keeps integers and byte arrays in an in-memory store and mirrors them to the browser's
 * localStorage. Opening probes the storage and, if it works, loads the saved items into memory;
 * from then on reads come from memory alone, and each write goes to memory first and then to the
 * browser. A refused probe leaves the store working in memory only, and a refused write is logged
 * while the new value stays readable. Integers are saved as decimal text and bytes as base64,
 * under separate key prefixes.
 */
#include "platform/web/BrowserStore.h"

#include "platform/core/Charconv.h"
#include "platform/core/Log.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

// Each returns text the caller frees: "" for success, else the browser's reason.

EM_JS(char*, wf_storage_probe, (), {
    var reason = "";
    try {
        if (typeof window === "undefined" || !window.localStorage) {
            reason = "no localStorage";
        } else {
            // A real write is tried because the storage object can exist while setItem throws, for
            // example when the quota is used up.
            var probe = "wakeflip.probe";
            window.localStorage.setItem(probe, "1");
            window.localStorage.removeItem(probe);
        }
    } catch (e) {
        reason = String((e && e.name) || e);
    }
    return stringToNewUTF8(reason);
});

// {"ints": {key: text}, "bytes": [key, ...]} of the items under the two prefixes.
EM_JS(char*, wf_storage_list, (const char* intPrefix, const char* bytesPrefix), {
    var ip = UTF8ToString(intPrefix), bp = UTF8ToString(bytesPrefix);
    var out = {ints: {}, bytes: []};
    var s = window.localStorage;
    for (var i = 0; i < s.length; ++i) {
        var name = s.key(i);
        // The prefix is cut off here, so the caller gets the keys it originally stored under.
        // Items with neither prefix are skipped, as other scripts of the same origin share this
        // storage.
        if (name.startsWith(ip)) out.ints[name.substring(ip.length)] = s.getItem(name);
        else if (name.startsWith(bp)) out.bytes.push(name.substring(bp.length));
    }
    return stringToNewUTF8(JSON.stringify(out));
});

// The decoded bytes of one item into a new buffer, its length in *length; null when the item
// is no base64 or longer than `limit`.
EM_JS(unsigned char*, wf_storage_get_bytes, (const char* name, int limit, int* length), {
    var text = window.localStorage.getItem(UTF8ToString(name));
    var raw;
    try { raw = atob(text || ""); } catch (e) { return 0; }
    if (raw.length > limit) return 0;
    var p = _malloc(Math.max(raw.length, 1));
    for (var i = 0; i < raw.length; ++i) HEAPU8[p + i] = raw.charCodeAt(i);
    HEAP32[length >> 2] = raw.length;
    return p;
});

// Exceptions are caught on the script side and returned as text, so a full or blocked storage
// reaches the C++ caller as an ordinary result.
EM_JS(char*, wf_storage_set_text, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return stringToNewUTF8("");
    } catch (e) {
        return stringToNewUTF8(String((e && e.name) || e));
    }
});

EM_JS(char*, wf_storage_set_bytes, (const char* name, const unsigned char* data, int length), {
    var parts = [];
    for (var i = 0; i < length; i += 8192) {
        // Each byte becomes one argument of fromCharCode, and engines limit the argument count,
        // hence the slices: 20000 bytes go as 8192, 8192 and 3616. They are joined before btoa,
        // because encoding them separately could put padding in the middle.
        parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(i + 8192, length))));
    }
    try {
        window.localStorage.setItem(UTF8ToString(name), btoa(parts.join("")));
        return stringToNewUTF8("");
    } catch (e) {
        return stringToNewUTF8(String((e && e.name) || e));
    }
});

/// Owns a string the page's script allocated.
struct PageText {
    // Freed exactly once by the destructor, so a PageText must not be copied; initialise it
    // directly from the script call.
    char* text;
    ~PageText() { std::free(text); }
    [[nodiscard]] bool empty() const { return !text || !*text; }
};

} // namespace

namespace wf {

std::unique_ptr<BrowserStore> BrowserStore::open(Log& log)
{
    std::unique_ptr<BrowserStore> store(new BrowserStore(log));
    const PageText refused{wf_storage_probe()};
    if (!refused.empty()) {
        log.writef("Progress store: the browser refuses storage ({}); progress lasts while the page is open",
                   refused.text);
        return store;
    }
    store->persistent_ = true;
    // Loading fills memory_ directly instead of going through the setters, so saved items are not
    // written back to the browser.
    store->load();
    return store;
}

void BrowserStore::load()
{
    const PageText listed{wf_storage_list(std::string(kIntPrefix).c_str(), std::string(kBytesPrefix).c_str())};
    // The last argument turns parse exceptions off; bad text gives a discarded value, which the
    // object check below rejects.
    const auto items = nlohmann::json::parse(listed.text ? listed.text : "", nullptr, false);
    if (!items.is_object()) return;
    // Named, not temporaries: the loops below walk them.
    const nlohmann::json ints = items.value("ints", nlohmann::json::object());
    const nlohmann::json bytes = items.value("bytes", nlohmann::json::array());
    for (const auto& [key, text] : ints.items()) {
        const std::string value = text.is_string() ? text.get<std::string>() : std::string();
        std::int32_t number = 0;
        const auto [end, ec] = fromChars(value.data(), value.data() + value.size(), number);
        // Both checks are needed: "99999999999" sets the error code as out of range, while "12x"
        // parses as 12 but stops before the end.
        if (ec != std::errc{} || end != value.data() + value.size()) {
            log_.writef("Progress store: {}{} holds \"{}\", not a whole number; it is ignored", kIntPrefix, key,
                        value);
            continue;
        }
        memory_.setInt(key, number);
    }
    for (const auto& key : bytes) {
        if (!key.is_string()) continue;
        const std::string name = std::string(kBytesPrefix) + key.get<std::string>();
        int length = 0;
        auto* data = wf_storage_get_bytes(name.c_str(), static_cast<int>(kMaxBytes), &length);
        // Null means failure only: an empty item still gets a one-byte buffer with length 0, so it
        // loads as an empty value.
        if (!data) {
            log_.writef("Progress store: {} is no base64 of at most {} bytes; it is ignored", name, kMaxBytes);
            continue;
        }
        memory_.setBytes(key.get<std::string>(), std::span<const std::uint8_t>(data, static_cast<std::size_t>(length)));
        // The buffer comes from the script's _malloc, so it is released with free, once memory_
        // has taken the bytes.
        std::free(data);
    }
}

void BrowserStore::writeFailed(std::string_view key, const char* reason)
{
    log_.writef("Progress store: {} could not be saved ({}); it holds while the page is open", key, reason);
}

std::int32_t BrowserStore::doGetInt(std::string_view key, std::int32_t defaultValue) const
{
    return memory_.getInt(key, defaultValue);
}

void BrowserStore::doSetInt(std::string_view key, std::int32_t value)
{
    // Memory is updated before the browser is tried, so the value holds for this session even when
    // saving fails.
    memory_.setInt(key, value);
    if (!persistent_) return;
    const std::string name = std::string(kIntPrefix) + std::string(key);
    const PageText failed{wf_storage_set_text(name.c_str(), std::to_string(value).c_str())};
    if (!failed.empty()) writeFailed(key, failed.text);
}

KeyValueStore::Bytes BrowserStore::doGetBytes(std::string_view key) const { return memory_.getBytes(key); }

void BrowserStore::doSetBytes(std::string_view key, std::span<const std::uint8_t> value)
{
    memory_.setBytes(key, value);
    if (!persistent_) return;
    const std::string name = std::string(kBytesPrefix) + std::string(key);
    // The script encodes the bytes during this call, so the span needs to stay valid only until it
    // returns.
    const PageText failed{wf_storage_set_bytes(name.c_str(), value.data(), static_cast<int>(value.size()))};
    if (!failed.empty()) writeFailed(key, failed.text);
}

} // namespace wf
