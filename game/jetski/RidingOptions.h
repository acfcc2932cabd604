#pragma once

#include <optional>

namespace wf {

class KeyValueStore;

/// The player's riding options for touch screens, each a remembered setting. With both off
/// the sticks and keys work exactly as they always have.
struct RidingOptions {
    /// Full throttle unless the player brakes, so one thumb is free to steer.
    bool autoThrottle = false;
    /// Steer by tilting the device when it reports its tilt and no stick or key steers.
    bool tiltSteering = false;

    [[nodiscard]] static RidingOptions read(const KeyValueStore& store);
};

/// The throttle (Vertical) and steering (Horizontal) the jet ski rides with.
struct RiderSticks {
    float vertical = 0.0f;
    float horizontal = 0.0f;
};

/// The player's sticks and keys, `tilt` from the device when it has one, under `options`.
[[nodiscard]] RiderSticks applyRidingOptions(RiderSticks sticks, std::optional<float> tilt, RidingOptions options);

} // namespace wf
