#pragma once

#include "platform/store/KeyValueStore.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace wf {

/// A store that lives as long as the object: for tests, and the fallback when no file can
/// be used.
class MemoryStore final : public KeyValueStore {
protected:
    [[nodiscard]] std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const override;
    void doSetInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] Bytes doGetBytes(std::string_view key) const override;
    void doSetBytes(std::string_view key, std::span<const std::uint8_t> value) override;

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::map<std::string, Bytes, std::less<>> bytes_;
};

} // namespace wf
