/*
 * Passes each accepted write to the subclass hook first, then to the observer if one is set.
 */
#include "platform/store/KeyValueStore.h"

namespace wf {

void KeyValueStore::setInt(std::string_view key, std::int32_t value)
{
    doSetInt(key, value);
    if (observer_) {
        observer_(key, value);
    }
}

bool KeyValueStore::setBytes(std::string_view key, std::span<const std::uint8_t> value)
{
    // Exactly 262,144 bytes is still accepted.
    if (value.size() > kMaxBytes) {
        return false;
    }
    doSetBytes(key, value);
    if (bytesObserver_) {
        bytesObserver_(key, value);
    }
    return true;
}

} // namespace wf
