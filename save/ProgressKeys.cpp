/*
 * Reads and writes the progress store through typed keys and brings stored numbers into the range
 * their users can handle. The typed reads and writes pass through one pair of functions, which
 * supply the key's name and default. The checking readers log a value they replace and return the
 * substitute without writing it back.
 */
#include "save/ProgressKeys.h"

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace wf::save {

JetSkiKey::JetSkiKey(std::int32_t number)
{
    constexpr std::string_view prefix = "JetSki";
    char* out = std::copy(prefix.begin(), prefix.end(), buffer_.data());
    // The buffer holds every int32, so to_chars cannot run out of room.
    const auto result = std::to_chars(out, buffer_.data() + buffer_.size(), number);
    // No terminator is written; size_ alone marks the end of the name. JetSkiKey(2) gives
    // "JetSki2" with size 7.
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
    // Raising the upper bound to at least 1 keeps clamp's bounds in order, which it requires. A
    // stored 9 with count 3 gives 3; with count 0 it gives 1.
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

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b)
{
    // The sum is formed in 64 bits because signed 32-bit overflow is undefined; two int32 values
    // cannot overflow it. 2147483647 + 1 is then held at 2147483647.
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t readCoins(const KeyValueStore& store, Log& log)
{
    const std::int32_t stored = read(store, kEarnedCoins);
    if (stored >= 0) return stored;
    log.writef("Stored \"{}\" = {} is below 0; using 0", kEarnedCoins.name, stored);
    return 0;
}

std::int32_t checkGraphics(std::int32_t stored, Log& log)
{
    if (stored == 0 || stored == 1) return stored;
    log.writef("Stored \"{}\" = {} is neither 0 nor 1; using {}", kGraphics.name, stored, kGraphics.defaultValue);
    return kGraphics.defaultValue;
}

std::int32_t readVolume(const KeyValueStore& store, IntKey key, Log& log)
{
    const std::int32_t stored = read(store, key);
    const std::int32_t used = std::clamp(stored, 0, kVolumeSteps);
    if (used != stored) log.writef("Stored \"{}\" = {} is outside 0..{}; using {}", key.name, stored, kVolumeSteps, used);
    return used;
}

std::int32_t rideableBoat(const KeyValueStore& store, std::int32_t count)
{
    // Number 1 passes without a look at its key, whose default would report it as locked on an
    // empty store.
    const auto rideable = [&store](std::int32_t n) { return n == 1 || isJetSkiOwned(store, n); };
    const std::int32_t stored = read(store, kSelectedBoat);
    const std::int32_t last = std::max(count, 1);
    if (stored >= 1 && stored <= last && rideable(stored)) return stored;
    // Walks down from the top and stops at 1 at the latest. With count 3, a locked 2 selected and
    // 3 owned, the result is 3; if 3 is locked too, it is 1.
    std::int32_t used = last;
    while (used > 1 && !rideable(used)) --used;
    return used;
}

std::int32_t readRideableBoat(const KeyValueStore& store, std::int32_t count, Log& log)
{
    const std::int32_t stored = read(store, kSelectedBoat);
    // The selection is read again inside this call; the copy above serves to detect and log a
    // difference.
    const std::int32_t used = rideableBoat(store, count);
    if (used != stored) {
        log.writef("Stored \"{}\" = {} is not an owned jet ski of 1..{}; using {}", kSelectedBoat.name, stored,
                   std::max(count, 1), used);
    }
    return used;
}

} // namespace wf::save
