#pragma once

#include <cstdint>

namespace wf::bench {

/// Calls of the global operator new in this process so far. Linking the counter into a
/// benchmark replaces the global allocation functions for the whole binary.
[[nodiscard]] std::uint64_t allocationCount();

} // namespace wf::bench
