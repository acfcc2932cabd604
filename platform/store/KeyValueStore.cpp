#include "platform/store/KeyValueStore.h"

namespace wf {

void KeyValueStore::setInt(std::string_view key, std::int32_t value)
{
    doSetInt(key, value);
    if (observer_) {
        observer_(key, value);
    }
}

} // namespace wf
