/*
 * Turns linear progress into eased progress with one stateless formula per shape.
 */
#include "platform/ui/Easing.h"

#include <algorithm>
#include <cmath>

namespace wf {

float ease(Easing easing, float t)
{
    // NaN is handled apart because std::clamp would pass it through.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return t * (2.0f - t);
    case Easing::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Easing::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Easing::OutBack: {
        constexpr float kOvershoot = 1.70158f;
        const float u = t - 1.0f;
        // At t = 0.5, u is -0.5 and the result is about 1.088, already past the end value.
        return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    }
    }
    return t;
}

} // namespace wf
