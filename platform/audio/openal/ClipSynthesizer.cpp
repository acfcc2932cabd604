/*
 * Builds a clip sample by sample from its synthesis settings: a pitch, taken from the glide or the
 * current note, drives both an oscillator and the cutoff of filtered noise, and the mix is shaped
 * by envelopes and gain. The oscillator phase and the filter value carry over from one sample to
 * the next, so samples must be made in order from the first. The noise is seeded from the clip's
 * name, which keeps the result repeatable.
 */
#include "platform/audio/openal/ClipSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wf {
namespace {

/// A small seeded generator: the clip's noise must not depend on the game's random numbers.
class NoiseSource {
public:
    // Xorshift cannot leave a state of zero, so a zero seed is swapped for a fixed nonzero one.
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    /// Uniform in [-1, 1).
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The top 24 bits fit a float exactly; divided by 2^23 they span 0 to just under 2, then
        // shift down by 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_;
};

std::uint32_t seedOf(const std::string& name)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    // Reading bytes as unsigned gives the same hash whether plain char is signed or not.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

float tone(Waveform w, double phase)
{
    const auto p = static_cast<float>(phase);
    switch (w) {
    case Waveform::Sine: return std::sin(2.0f * std::numbers::pi_v<float> * p);
    case Waveform::Square: return p < 0.5f ? 1.0f : -1.0f;
    // Rises from -1 at phase 0 to 1 at 0.5, then falls back: 0.25 and 0.75 both give 0.
    case Waveform::Triangle: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    case Waveform::Saw: return 2.0f * p - 1.0f;
    case Waveform::Noise: break;
    }
    return 0.0f;
}

/// 0..1: the linear attack and release, shortened together when they outlast the clip.
float envelope(double t, double length, double attack, double release)
{
    // With attack 0.3, release 0.1 and length 0.2, k is 0.5: they become 0.15 and 0.05 and just
    // meet.
    if (attack + release > length && attack + release > 0.0) {
        const double k = length / (attack + release);
        attack *= k;
        release *= k;
    }
    double e = 1.0;
    if (attack > 0.0 && t < attack) e = t / attack;
    if (release > 0.0 && t > length - release) e = std::min(e, (length - t) / release);
    return static_cast<float>(std::clamp(e, 0.0, 1.0));
}

} // namespace

std::vector<std::int16_t> synthesizeClip(const AudioClip& clip, int sampleRate)
{
    const float seconds = std::clamp(clip.lengthSeconds, 0.0f, kMaxSynthSeconds);
    // The negated test also turns away a NaN length, which std::clamp passes through.
    if (sampleRate <= 0 || !(seconds > 0.0f)) return {};
    const auto count = static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
    const ClipSynth& s = clip.synth;
    // The full length, not the capped one, paces the glide and the release: a 90 s clip cut at 60
    // s stops two thirds of the way along its glide.
    const double length = static_cast<double>(clip.lengthSeconds);
    const double startHz = std::max(1.0, static_cast<double>(s.startHz));
    const double endHz = std::max(1.0, static_cast<double>(s.endHz));
    const float noiseMix = s.waveform == Waveform::Noise ? 1.0f : std::clamp(s.noise, 0.0f, 1.0f);
    const float gain = std::clamp(s.gain, 0.0f, 1.0f);
    const double nyquist = 0.5 * sampleRate;

    std::vector<std::int16_t> samples(count);
    NoiseSource noise(seedOf(clip.name));
    double phase = 0.0;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Equal times give equal pitch ratios: from 400 to 100 Hz the halfway point is 200 Hz, not
        // 250.
        double hz = startHz * std::pow(endHz / startHz, length > 0.0 ? t / length : 0.0);
        float noteShape = 1.0f;
        if (!s.notes.empty()) {
            // Each note starts crisply and dies away a little before the next: plucked, not droned.
            const double noteLength = length / static_cast<double>(s.notes.size());
            // Four notes in 2 s last 0.5 s each, so t = 1.2 picks index 2. The min guards against
            // rounding past the last note.
            const auto index = std::min(s.notes.size() - 1, static_cast<std::size_t>(t / noteLength));
            hz = std::max(1.0, static_cast<double>(s.notes[index]));
            noteShape = envelope(t - static_cast<double>(index) * noteLength, noteLength, 0.005, 0.4 * noteLength);
        }
        // Phase is accumulated rather than computed from hz × t, so a change of pitch bends the
        // wave without a jump. Wrapping keeps it in the 0..1 range tone() works on.
        phase += hz / sampleRate;
        phase -= std::floor(phase);

        // One-pole low-pass, rescaled so its output keeps a spread of about 0.3 whatever the
        // cutoff (the filter leaves sqrt(a / (2 - a)) of the input's), so it seldom clips:
        // clipped noise turns harsh again.
        const double cutoff = std::min(8.0 * hz, 0.45 * sampleRate);
        const auto a = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate));
        filtered += a * (noise.next() - filtered);
        // White noise in -1..1 has a spread of about 0.58, and the factor 0.5 brings that to 0.29.
        // The cap of 8 takes over once a falls below about 0.008, so very low cutoffs come out
        // quieter.
        const float loudness = std::min(8.0f, 0.5f * std::sqrt((2.0f - a) / a));
        const float noisePart = std::clamp(filtered * loudness, -1.0f, 1.0f);

        // A tone at or above half the sample rate would fold back as a false lower pitch, so it is
        // left silent.
        const float tonePart = hz < nyquist ? tone(s.waveform, phase) : 0.0f;
        const float mixed = (1.0f - noiseMix) * tonePart + noiseMix * noisePart;
        const float value = mixed * gain * noteShape * envelope(t, length, s.attack, s.release);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    return samples;
}

} // namespace wf
