/*
 * Backs the store's hooks with two ordered maps, whose writes share one insert-or-replace helper.
 */
#include "platform/store/MemoryStore.h"

namespace wf {

namespace {

template <typename Value>
void put(std::map<std::string, Value, std::less<>>& values, std::string_view key, Value value)
{
    // The transparent comparator searches with the view itself, so a std::string is built only for
    // a new key.
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

} // namespace

std::int32_t MemoryStore::doGetInt(std::string_view key, std::int32_t defaultValue) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryStore::doSetInt(std::string_view key, std::int32_t value)
{
    put(values_, key, value);
}

KeyValueStore::Bytes MemoryStore::doGetBytes(std::string_view key) const
{
    const auto it = bytes_.find(key);
    return it == bytes_.end() ? Bytes{} : it->second;
}

void MemoryStore::doSetBytes(std::string_view key, std::span<const std::uint8_t> value)
{
    // The bytes are copied, so the caller's buffer need not outlive the call.
    put(bytes_, key, Bytes(value.begin(), value.end()));
}

} // namespace wf
