/*
 * Advances the frame clock: beginFrame() adds one real duration to the unscaled total and its
 * scaled form to the other, while the setters drop bad values before they reach those sums.
 */
#include "platform/time/Time.h"

#include <cmath>

namespace wf {

void Time::setTimeScale(float scale)
{
    if (!std::isfinite(scale) || scale < 0.0f) {
        return;
    }
    // Stored before the observer runs, so a callback that reads timeScale() sees the new value.
    timeScale_ = scale;
    if (observer_) {
        observer_(scale);
    }
}

void Time::setFixedDeltaTime(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0001f || seconds > 1.0f) {
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::beginFrame(float unscaledDt)
{
    if (!std::isfinite(unscaledDt) || unscaledDt < 0.0f) {
        unscaledDt = 0.0f;
    }
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    ++frameCount_;
}

} // namespace wf
