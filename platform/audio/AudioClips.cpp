/*
 * Fills a table of named sound clips from JSON. loadFile() parses a file and passes the document
 * to load(), which has readClip() check each entry and add() store the good ones. Optional
 * settings left out of an entry keep the defaults of ClipSynth, and a faulty entry is dropped
 * whole while the others still load.
 */
#include "platform/audio/AudioClips.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace wf {

namespace {

// The order must match the Waveform enum, because readClip() casts the index found here: "Saw" is
// at 3 and becomes Waveform::Saw.
constexpr std::array<std::string_view, 5> kWaveformNames{"Sine", "Square", "Triangle", "Saw", "Noise"};

/// Reads an optional number into `out` if present; false with a reason when it is not a
/// finite number within [lo, hi].
bool readNumber(const nlohmann::json& entry, const char* key, float lo, float hi, float& out, std::string& why)
{
    if (!entry.contains(key)) return true;
    const auto& v = entry[key];
    // The type test comes first because get<double>() throws on a value that is not a number. Both
    // bounds are allowed, and an absent key has already returned with `out` unchanged.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        why = fmt::format("\"{}\" must be a number in {}..{}", key, lo, hi);
        return false;
    }
    out = v.get<float>();
    return true;
}

bool readClip(const std::string& name, const nlohmann::json& entry, AudioClip& clip, std::string& why)
{
    if (!entry.is_object()) {
        why = "expected an object";
        return false;
    }
    if (!entry.contains("length")) {
        why = "missing \"length\"";
        return false;
    }
    clip.name = name;
    ClipSynth& s = clip.synth;
    if (!readNumber(entry, "length", 0.0f, 3600.0f, clip.lengthSeconds, why)) return false;
    if (entry.contains("waveform")) {
        const auto& w = entry["waveform"];
        bool found = false;
        // Testing is_string() in the condition keeps get_ref() from throwing on another type; the
        // loop is then skipped and the entry rejected. Matching is case-sensitive, so "sine" is
        // refused.
        for (std::size_t i = 0; w.is_string() && i < kWaveformNames.size(); ++i) {
            if (kWaveformNames[i] == w.get_ref<const std::string&>()) {
                s.waveform = static_cast<Waveform>(i);
                found = true;
            }
        }
        if (!found) {
            why = "\"waveform\" must be one of Sine, Square, Triangle, Saw, Noise";
            return false;
        }
    }
    if (entry.contains("notes")) {
        const auto& notes = entry["notes"];
        if (!notes.is_array() || notes.empty() || notes.size() > AudioClips::kMaxNotes) {
            why = fmt::format("\"notes\" must be a list of 1 to {} frequencies", AudioClips::kMaxNotes);
            return false;
        }
        for (const auto& n : notes) {
            if (!n.is_number() || !(n.get<double>() >= 1.0 && n.get<double>() <= 20000.0)) {
                why = "\"notes\" must hold frequencies from 1 to 20000 Hz";
                return false;
            }
            s.notes.push_back(n.get<float>());
        }
    }
    // Stops at the first setting that is out of range, so `why` names that one. The clip may be
    // partly filled by then, which is harmless because load() discards it.
    return readNumber(entry, "startHz", 1.0f, 20000.0f, s.startHz, why) &&
           readNumber(entry, "endHz", 1.0f, 20000.0f, s.endHz, why) &&
           readNumber(entry, "noise", 0.0f, 1.0f, s.noise, why) &&
           readNumber(entry, "attack", 0.0f, 60.0f, s.attack, why) &&
           readNumber(entry, "release", 0.0f, 60.0f, s.release, why) &&
           readNumber(entry, "gain", 0.0f, 1.0f, s.gain, why);
}

} // namespace

AudioClips& AudioClips::shared()
{
    static AudioClips table;
    return table;
}

void AudioClips::add(AudioClip clip)
{
    // The name is copied out before the clip is moved from, since the map needs it as the key as
    // well.
    std::string key = clip.name;
    clips_.insert_or_assign(std::move(key), std::move(clip));
}

const AudioClip* AudioClips::find(std::string_view name) const
{
    auto it = clips_.find(name);
    // The pointer refers into the map: adding other clips leaves it valid, adding one of the same
    // name changes the clip behind it, and clear() invalidates it.
    return it == clips_.end() ? nullptr : &it->second;
}

bool AudioClips::load(const nlohmann::json& document, Log& log, std::string_view source)
{
    if (!document.is_object() || !document.contains("clips") || !document["clips"].is_object()) {
        log.writef("{}: expected {{\"clips\": {{...}}}}; no clips loaded", source);
        return false;
    }
    // One bad entry makes the result false, yet good clips before and after it are still added.
    bool allGood = true;
    for (const auto& [name, entry] : document["clips"].items()) {
        AudioClip clip;
        std::string why;
        if (!readClip(name, entry, clip, why)) {
            log.writef("{}: clip \"{}\" skipped: {}", source, name, why);
            allGood = false;
            continue;
        }
        add(std::move(clip));
    }
    return allGood;
}

bool AudioClips::loadFile(const std::string& path, Log& log)
{
    std::ifstream in(path);
    if (!in) {
        log.writef("Sound clip file {} cannot be read; no clips loaded", path);
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value, tested next. Comments in the
    // file are accepted.
    const auto document = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (document.is_discarded()) {
        log.writef("Sound clip file {} is not valid JSON; no clips loaded", path);
        return false;
    }
    return load(document, log, path);
}

} // namespace wf
