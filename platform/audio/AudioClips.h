#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class Log;

/// Waveforms the window build's synthesiser can make.
enum class Waveform : int { Sine, Square, Triangle, Saw, Noise };

/// How the window build synthesises a clip: a tone whose pitch glides from `startHz` to
/// `endHz` over the clip, mixed with `noise` (0..1) white noise, shaped by a linear attack
/// and release (seconds) and scaled by `gain` (0..1). With `notes` (Hz) the tone plays them
/// in turn instead, each an equal share of the clip: a tune. Headless mode only needs the
/// length.
struct ClipSynth {
    Waveform waveform = Waveform::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float noise = 0.0f;
    float attack = 0.01f;
    float release = 0.05f;
    float gain = 0.8f;
    std::vector<float> notes = {};
};

struct AudioClip {
    std::string name;
    float lengthSeconds = 0.0f; ///< one pass at pitch 1
    ClipSynth synth;
};

/// The named sound clips sound sources play. One table serves the whole process: clips are
/// game data, the same for every engine, loaded once at start-up (and by tests that need
/// them); main thread only.
///
/// File form: {"clips": {"Splash": {"length": 0.8, "waveform": "Noise", "startHz": 300,
/// "endHz": 80, "noise": 1, "attack": 0.01, "release": 0.3, "gain": 0.9}, ...}}, and
/// "notes": [220, 330, ...] for a tune (at most kMaxNotes); only "length" is required.
class AudioClips {
public:
    static constexpr std::size_t kMaxNotes = 1024;

    [[nodiscard]] static AudioClips& shared();

    /// Adds a clip, or replaces the one of the same name.
    void add(AudioClip clip);
    [[nodiscard]] const AudioClip* find(std::string_view name) const;
    [[nodiscard]] std::size_t size() const { return clips_.size(); }
    void clear() { clips_.clear(); }

    /// Adds every clip of a document in the form above. A faulty entry is skipped with a log
    /// line naming `source` and the clip; returns whether every entry was good.
    bool load(const nlohmann::json& document, Log& log, std::string_view source);
    /// Reads and loads a JSON file; a missing or broken file is logged and leaves the table.
    bool loadFile(const std::string& path, Log& log);

private:
    std::map<std::string, AudioClip, std::less<>> clips_;
};

} // namespace wf
