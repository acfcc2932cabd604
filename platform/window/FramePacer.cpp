/*
 * Measures frames from last_, which frameStarts() advances and waitBeforeNext() only reads: at 50
 * fps the next start is due 0.02 s after it. A non-finite time changes nothing.
 */
#include "platform/window/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace wf {

float FramePacer::frameStarts(double now)
{
    if (!std::isfinite(now)) return 0.0f;
    if (!started_) {
        restart(now);
        return 0.0f;
    }
    const double dt = std::clamp(now - last_, 0.0, kMaxFrameSeconds);
    last_ = now;
    return static_cast<float>(dt);
}

double FramePacer::waitBeforeNext(double now, int targetFps) const
{
    if (targetFps <= 0 || !started_) return 0.0;
    const double next = last_ + 1.0 / targetFps;
    return std::max(0.0, next - now);
}

} // namespace wf
