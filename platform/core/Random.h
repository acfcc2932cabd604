#pragma once

#include <cstdint>

namespace wf {

/// Seeded random numbers that come out the same on every compiler, standard library and
/// platform: a PCG32 generator (XSH-RR output) with our own mappings to ranges, so a
/// headless run with a given seed replays exactly.
/// Not thread-safe; cheap to copy (a copy continues the same sequence independently).
class Random {
public:
    /// Stream selector used when none is given.
    static constexpr std::uint64_t kDefaultStream = 54;

    /// Seeded with 0 on the default stream.
    Random() { seed(0); }
    explicit Random(std::uint64_t seedValue, std::uint64_t stream = kDefaultStream) { seed(seedValue, stream); }

    /// Restarts the sequence. Equal seed and stream give equal sequences; different streams
    /// give unrelated sequences for the same seed.
    void seed(std::uint64_t seedValue, std::uint64_t stream = kDefaultStream);

    /// The next raw 32 bits; every other draw is built on this.
    std::uint32_t nextUint32();

    /// Uniform integer in [minInclusive, maxExclusive), without modulo bias.
    /// Returns minInclusive, and draws nothing, when maxExclusive <= minInclusive.
    int range(int minInclusive, int maxExclusive);

    /// Uniform float in [min, max] (both ends reachable). Swapped bounds are accepted.
    /// Equal bounds return that bound and draw nothing; so do bounds that are not finite,
    /// which return minInclusive unchanged.
    float range(float minInclusive, float maxInclusive);

    /// Uniform float in [0, 1], both ends reachable, in steps of 1 / (2^24 - 1).
    float value();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

} // namespace wf
