#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wf {

/// Where the jet ski was at one moment of a ride.
struct GhostPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A ride sampled at a fixed interval from the start of the countdown, replayed by
/// interpolating between samples. Kept small for the store: positions to the centimetre,
/// rotations to about a hundredth of a degree, each channel coded as the change of its
/// change, which stays within a byte for a jet ski's smooth motion.
class GhostTrack {
public:
    static constexpr float kInterval = 0.05f;
    /// An hour of samples; anything longer is not a ride this game recorded.
    static constexpr std::size_t kMaxSamples = 72000;

    /// Appends the pose at the next sample time (sampleCount() * kInterval); ignored once full.
    void add(const GhostPose& pose);
    /// Makes room for a ride of `seconds`, so recording one allocates nothing on the way.
    void reserve(double seconds);
    [[nodiscard]] std::size_t sampleCount() const { return samples_.size(); }
    [[nodiscard]] bool empty() const { return samples_.empty(); }
    /// Seconds from the first sample to the last.
    [[nodiscard]] double duration() const;
    /// The pose `seconds` after the first sample, held at the ends; identity when empty.
    [[nodiscard]] GhostPose at(double seconds) const;

    /// The jet-ski model that rode it (1-based), kept with the samples.
    std::int32_t jetSki = 1;

    [[nodiscard]] std::vector<std::uint8_t> encode() const;
    /// The same bytes into `out`, which allocates nothing once it holds encodedSizeLimit().
    void encodeInto(std::vector<std::uint8_t>& out) const;
    /// The most bytes a track of `samples` samples can take.
    [[nodiscard]] static std::size_t encodedSizeLimit(std::size_t samples);
    /// Samples the track has room for without allocating.
    [[nodiscard]] std::size_t sampleCapacity() const { return samples_.capacity(); }
    /// The track in `bytes`, or nothing with the reason in `error` when they are not one.
    [[nodiscard]] static std::optional<GhostTrack> decode(std::span<const std::uint8_t> bytes, std::string& error);

private:
    std::vector<GhostPose> samples_;
};

} // namespace wf
