#pragma once

#include "platform/audio/AudioClips.h"

#include <cstdint>
#include <vector>

namespace wf {

/// Samples per second of the synthesised clips.
inline constexpr int kSynthSampleRate = 44100;
/// The longest stretch made of one clip; a longer clip falls silent after it.
inline constexpr float kMaxSynthSeconds = 60.0f;

/// The clip as mono 16-bit samples, round(length × rate) of them (at most kMaxSynthSeconds).
///
/// The tone's pitch glides exponentially from `startHz` to `endHz` over the clip. The noise
/// part is white noise through a low-pass filter whose cutoff follows the glide (eight times
/// the tone's frequency), so a "Noise" splash sweeping 300 → 80 Hz darkens as it fades; the
/// Noise waveform is that filtered noise alone. The two mix as (1 − noise) × tone + noise ×
/// noise part, then a linear attack and release (shortened in proportion when together they
/// outlast the clip) and `gain` shape it. With `notes` the tone holds each note for its share
/// of the clip (the glide is ignored), each with its own short attack and a release over its
/// last 40 %. The same clip always gives the same samples.
[[nodiscard]] std::vector<std::int16_t> synthesizeClip(const AudioClip& clip, int sampleRate = kSynthSampleRate);

} // namespace wf
