#include "game/jetski/RidingOptions.h"

#include "save/LevelRecords.h"

#include <cmath>

namespace wf {

namespace {

// A resting thumb wobbles a stick a little; only a deliberate push takes steering from the tilt.
constexpr float kStickSteers = 0.1f;

} // namespace

RidingOptions RidingOptions::read(const KeyValueStore& store)
{
    return {save::read(store, save::kAutoThrottle) == 1, save::read(store, save::kTiltSteering) == 1};
}

RiderSticks applyRidingOptions(RiderSticks sticks, std::optional<float> tilt, RidingOptions options)
{
    if (options.autoThrottle && sticks.vertical >= 0.0f) sticks.vertical = 1.0f;
    if (options.tiltSteering && tilt && std::fabs(sticks.horizontal) < kStickSteers) sticks.horizontal = *tilt;
    return sticks;
}

} // namespace wf
