#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::uint64_t gNewCalls = 0;
} // namespace

std::uint64_t wf::bench::allocationCount() { return gNewCalls; }

// Out of line, so the compiler does not pair the library's new with our free.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++gNewCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
