#pragma once

namespace wf::test {

/// Counts heap allocations made between start() and stop(), for the steady-state tests. Under
/// AddressSanitizer it listens through the sanitizer's malloc hook; otherwise the test binary
/// replaces the global operator new. One counter serves the whole binary.
class AllocationCounter {
public:
    /// Whether allocations can be counted in this build.
    [[nodiscard]] static bool available();
    /// Whether every malloc is counted (the sanitizer's hook), the libraries' own included,
    /// rather than only our operator new.
    [[nodiscard]] static bool seesEveryMalloc();
    static void start();
    /// Stops counting; returns the allocations seen since start().
    static long stop();
};

} // namespace wf::test
