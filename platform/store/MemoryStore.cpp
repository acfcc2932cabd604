#include "platform/store/MemoryStore.h"

namespace wf {

std::int32_t MemoryStore::doGetInt(std::string_view key, std::int32_t defaultValue) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryStore::doSetInt(std::string_view key, std::int32_t value)
{
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

} // namespace wf
