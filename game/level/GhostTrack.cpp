/*
 * Packs a ride of evenly timed poses into compact bytes, unpacks it again and interpolates between
 * poses for playback. Writing turns each pose into seven scaled integers, subtracts what the
 * previous samples predict and stores just the channels where something is left over. Reading runs
 * the same sums forwards, so both sides must keep the same channel order, scales and zero starting
 * state. Any failed check while reading yields no track at all.
 */
#include "game/level/GhostTrack.h"

#include "platform/math/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace wf {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'W', 'F', 'G', 2};
// Three position parts and four rotation parts. Their seven flags fit one byte per sample and
// leave its top bit spare, which decode uses as a check.
constexpr std::size_t kChannels = 7;
constexpr double kPositionScale = 100.0;   // centimetres
constexpr double kRotationScale = 4096.0; // quaternion parts
// A ride stays well inside this many metres of the origin; a decoded position beyond it is
// a broken value, not a place.
constexpr double kMaxCoordinate = 100000.0;

using Channels = std::array<std::int64_t, kChannels>;

// Rounds to the nearest step rather than cutting off, so 1.236 m becomes 124. The order here fixes
// the channel numbers decode reads back: 0 to 2 for position, 3 to 6 for rotation as w, x, y, z.
Channels quantize(const GhostPose& p)
{
    const auto q = [](double v, double scale) { return static_cast<std::int64_t>(std::llround(v * scale)); };
    return {q(p.position.x, kPositionScale), q(p.position.y, kPositionScale), q(p.position.z, kPositionScale),
            q(p.rotation.w, kRotationScale), q(p.rotation.x, kRotationScale), q(p.rotation.y, kRotationScale),
            q(p.rotation.z, kRotationScale)};
}

// Seven bits go out per byte, lowest first, with the high bit set on each byte that has a
// successor: 300 becomes 0xAC 0x02.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Folds the sign into the lowest bit so small negatives stay short: 0, -1, 1, -2 become 0, 1, 2,
// 3. Without it, -1 would take ten bytes.
void putSigned(std::vector<std::uint8_t>& out, std::int64_t v)
{
    putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool varint(std::uint64_t& v)
    {
        v = 0;
        // Shifts run from 0 to 63, so a tenth byte that still asks for more ends the loop and
        // fails.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) return false;
            const std::uint8_t b = bytes_[at_++];
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool signedVarint(std::int64_t& v)
    {
        std::uint64_t u = 0;
        if (!varint(u)) return false;
        // Undoes putSigned: code 3 gives 1 ^ -1, which is -2.
        v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
        return true;
    }
    bool byte(std::uint8_t& b)
    {
        if (at_ >= bytes_.size()) return false;
        b = bytes_[at_++];
        return true;
    }
    [[nodiscard]] bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

} // namespace

void GhostTrack::add(const GhostPose& pose)
{
    if (samples_.size() >= kMaxSamples) return;
    GhostPose p = pose;
    // q and -q are one rotation; keeping the sign of the previous sample keeps the codes small
    // and the interpolation on the short way round.
    if (!samples_.empty() && glm::dot(samples_.back().rotation, p.rotation) < 0.0f) p.rotation = -p.rotation;
    samples_.push_back(p);
}

void GhostTrack::reserve(double seconds)
{
    // Two extra: one for the sample at time zero, one for a part interval. Clamping before the
    // cast keeps negative or huge lengths within 0 to kMaxSamples.
    const double samples = std::clamp(seconds / kInterval + 2.0, 0.0, static_cast<double>(kMaxSamples));
    samples_.reserve(static_cast<std::size_t>(samples));
}

double GhostTrack::duration() const
{
    return samples_.empty() ? 0.0 : static_cast<double>(samples_.size() - 1) * kInterval;
}

GhostPose GhostTrack::at(double seconds) const
{
    if (samples_.empty()) return {};
    // At 0.12 s step is about 2.4, which blends samples 2 and 3 with a weight of 0.4 on the later
    // one.
    const double step = std::clamp(seconds / kInterval, 0.0, static_cast<double>(samples_.size() - 1));
    const auto i = static_cast<std::size_t>(step);
    if (i + 1 >= samples_.size()) return samples_.back();
    const auto f = static_cast<float>(step - static_cast<double>(i));
    const GhostPose& a = samples_[i];
    const GhostPose& b = samples_[i + 1];
    return {lerp(a.position, b.position, f), lerpRotation(a.rotation, b.rotation, f)};
}

std::vector<std::uint8_t> GhostTrack::encode() const
{
    std::vector<std::uint8_t> out;
    encodeInto(out);
    return out;
}

std::size_t GhostTrack::encodedSizeLimit(std::size_t samples)
{
    // A varint of 64 bits takes at most ten bytes.
    constexpr std::size_t kVarint = 10;
    return kMagic.size() + 2 * kVarint + samples * (1 + kChannels * kVarint);
}

void GhostTrack::encodeInto(std::vector<std::uint8_t>& out) const
{
    out.assign(kMagic.begin(), kMagic.end());
    putVarint(out, static_cast<std::uint64_t>(std::max(jetSki, 0)));
    putVarint(out, samples_.size());
    Channels previous{};
    Channels change{};
    for (const GhostPose& pose : samples_) {
        const Channels now = quantize(pose);
        Channels codes{};
        std::uint8_t present = 0;
        // Codes the second difference: channel values 100, 110, 120 give 100, -90, 0, and the zero
        // is left out.
        for (std::size_t c = 0; c < kChannels; ++c) {
            const std::int64_t step = now[c] - previous[c];
            codes[c] = step - change[c];
            if (codes[c] != 0) present = static_cast<std::uint8_t>(present | (1U << c));
            change[c] = step;
            previous[c] = now[c];
        }
        // Most channels of a smooth ride do not change their change: a bit each says which do.
        out.push_back(present);
        for (std::size_t c = 0; c < kChannels; ++c) {
            if ((present >> c) & 1U) putSigned(out, codes[c]);
        }
    }
}

std::optional<GhostTrack> GhostTrack::decode(std::span<const std::uint8_t> bytes, std::string& error)
{
    Reader in(bytes);
    for (const std::uint8_t expected : kMagic) {
        std::uint8_t b = 0;
        if (!in.byte(b) || b != expected) {
            error = "not a recorded ride";
            return std::nullopt;
        }
    }
    std::uint64_t model = 0;
    std::uint64_t count = 0;
    // count is capped before it sizes the reserve below, so a damaged header cannot ask for a huge
    // allocation.
    if (!in.varint(model) || !in.varint(count) || model > 1000 || count > kMaxSamples) {
        error = "its header is broken";
        return std::nullopt;
    }
    GhostTrack track;
    track.jetSki = static_cast<std::int32_t>(model);
    track.samples_.reserve(static_cast<std::size_t>(count));
    Channels value{};
    Channels change{};
    // Holding d, change and value to this range keeps the 64-bit sums from overflowing, whatever
    // the bytes say.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    for (std::uint64_t n = 0; n < count; ++n) {
        std::uint8_t present = 0;
        if (!in.byte(present) || present >= (1U << kChannels)) {
            error = present >= (1U << kChannels) ? "a sample is broken" : "it ends early";
            return std::nullopt;
        }
        // A clear bit leaves d at 0, so the channel carries on with its last change.
        for (std::size_t c = 0; c < kChannels; ++c) {
            std::int64_t d = 0;
            if (((present >> c) & 1U) != 0 && (!in.signedVarint(d) || d > kLimit || d < -kLimit)) {
                error = "it ends early";
                return std::nullopt;
            }
            change[c] += d;
            value[c] += change[c];
            if (std::llabs(change[c]) > kLimit || std::llabs(value[c]) > kLimit) {
                error = "a value is out of range";
                return std::nullopt;
            }
        }
        const auto unit = [&value](std::size_t c, double scale) {
            return static_cast<float>(static_cast<double>(value[c]) / scale);
        };
        GhostPose p;
        p.position = Vec3(unit(0, kPositionScale), unit(1, kPositionScale), unit(2, kPositionScale));
        const Quat q(unit(3, kRotationScale), unit(4, kRotationScale), unit(5, kRotationScale), unit(6, kRotationScale));
        // Rounding leaves the length slightly off 1, so the rotation is normalised below; the
        // lower bound also keeps that division away from zero.
        const float length = glm::length(q);
        if (glm::length(p.position) > kMaxCoordinate || length < 0.5f || length > 1.5f) {
            error = "a pose is out of range";
            return std::nullopt;
        }
        p.rotation = q / length;
        track.samples_.push_back(p);
    }
    if (!in.atEnd()) {
        error = "it has bytes after its last sample";
        return std::nullopt;
    }
    return track;
}

} // namespace wf
