#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wf {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// 24 bits: every value is exact in a float, so the mapping is the same everywhere.
constexpr std::uint32_t kFloatSteps = (1U << 24) - 1U;

} // namespace

void Random::seed(std::uint64_t seedValue, std::uint64_t stream)
{
    // The generator's published seeding, so its known outputs pin our implementation.
    state_ = 0;
    increment_ = (stream << 1U) | 1U;
    nextUint32();
    state_ += seedValue;
    nextUint32();
}

std::uint32_t Random::nextUint32()
{
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(old >> 59U);
    return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

int Random::range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // At most 2^32 - 1, so it fits; computed wide because max - min can overflow int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);

    // Multiply-shift with rejection of the few low products that would favour some results.
    std::uint64_t product = static_cast<std::uint64_t>(nextUint32()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0U - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(nextUint32()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(product >> 32U));
}

float Random::range(float minInclusive, float maxInclusive)
{
    if (!std::isfinite(minInclusive) || !std::isfinite(maxInclusive)) {
        return minInclusive;
    }
    if (maxInclusive < minInclusive) {
        std::swap(minInclusive, maxInclusive);
    }
    if (minInclusive == maxInclusive) {
        return minInclusive;
    }
    // In double so that the full float range does not overflow; clamped because rounding
    // can land a hair outside the bounds.
    const double lo = minInclusive;
    const double hi = maxInclusive;
    const auto result = static_cast<float>(lo + (hi - lo) * static_cast<double>(value()));
    return std::clamp(result, minInclusive, maxInclusive);
}

float Random::value()
{
    return static_cast<float>(nextUint32() >> 8U) / static_cast<float>(kFloatSteps);
}

} // namespace wf
