#include "save/ProgressKeys.h"

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>

namespace wf::save {

JetSkiKey::JetSkiKey(std::int32_t number)
{
    constexpr std::string_view prefix = "JetSki";
    char* out = std::copy(prefix.begin(), prefix.end(), buffer_.data());
    // The buffer holds every int32, so to_chars cannot run out of room.
    const auto result = std::to_chars(out, buffer_.data() + buffer_.size(), number);
    size_ = static_cast<std::size_t>(result.ptr - buffer_.data());
}

std::int32_t read(const KeyValueStore& store, IntKey key)
{
    return store.getInt(key.name, key.defaultValue);
}

std::int32_t read(const KeyValueStore& store, const JetSkiKey& key)
{
    return read(store, key.key());
}

void write(KeyValueStore& store, IntKey key, std::int32_t value)
{
    store.setInt(key.name, value);
}

void write(KeyValueStore& store, const JetSkiKey& key, std::int32_t value)
{
    write(store, key.key(), value);
}

bool isJetSkiOwned(const KeyValueStore& store, std::int32_t number)
{
    return read(store, JetSkiKey(number)) != kJetSkiLocked;
}

void setJetSkiOwned(KeyValueStore& store, std::int32_t number)
{
    write(store, JetSkiKey(number), kJetSkiOwned);
}

std::int32_t clampStored(IntKey key, std::int32_t stored, std::int32_t count, Log& log)
{
    const std::int32_t used = std::clamp(stored, 1, std::max(count, 1));
    if (used != stored) {
        log.writef("Stored \"{}\" = {} is outside 1..{}; using {}", key.name, stored, std::max(count, 1), used);
    }
    return used;
}

std::int32_t readClamped(const KeyValueStore& store, IntKey key, std::int32_t count, Log& log)
{
    return clampStored(key, read(store, key), count, log);
}

} // namespace wf::save
