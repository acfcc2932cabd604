#pragma once

#include <cmath>

namespace wf {

/// The share of a remaining gap that exponential easing at `ratePerSecond` closes in `dt`
/// seconds: 1 - e^(-rate * dt), 0..1. Two half-length frames close the same share as one
/// whole frame, so followers behave alike at any frame rate. A rate that is not positive
/// closes nothing.
[[nodiscard]] inline float smoothing(float ratePerSecond, float dt)
{
    if (!(ratePerSecond > 0.0f) || !(dt > 0.0f)) return 0.0f;
    return 1.0f - std::exp(-ratePerSecond * dt);
}

} // namespace wf
