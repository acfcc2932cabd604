/*
 * Counts heap allocations through one of two routes chosen at compile time: the sanitizer's malloc
 * hook, or a replaced global operator new. Both raise the same counter, and only while counting is
 * switched on.
 */
#include "support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

long gAllocations = 0;
bool gCounting = false;

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns operator new; it lets us listen to every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void onMalloc(const volatile void*, std::size_t)
{
    if (gCounting) ++gAllocations;
}
void onFree(const volatile void*) {}
// Hooks are installed during static initialisation, before main runs; a zero result means they
// were refused and counting is unavailable.
const bool gHooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
constexpr bool kEveryMalloc = true;
} // namespace
#else
namespace {
const bool gHooked = true;
constexpr bool kEveryMalloc = false;
} // namespace
void* operator new(std::size_t size)
{
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would look like exhausted memory, so a size of 0 asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so it must go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace wf::test {

bool AllocationCounter::available() { return gHooked; }

bool AllocationCounter::seesEveryMalloc() { return kEveryMalloc; }

void AllocationCounter::start()
{
    gAllocations = 0;
    gCounting = true;
}

long AllocationCounter::stop()
{
    gCounting = false;
    return gAllocations;
}

} // namespace wf::test
