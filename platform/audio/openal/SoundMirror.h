#pragma once

#include "platform/audio/openal/VoiceDevice.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace wf {

class Engine;

/// Keeps a sound device in step with the scene's SoundSources, once per frame.
///
/// The device prepares a source's clip when the source first appears on an active node (a
/// scene's sounds are made while it starts, not at their first play). A source gets a voice
/// the first time it plays. A change of its playCount() starts the
/// clip from the beginning; while it plays, its loop flag, volume, pitch and place follow the
/// component (its volume times the engine's AudioMixer volume of its channel); when it stops
/// playing (stop(), the clip's length ran out, disabled, its node deactivated) the voice stops. A destroyed source's voice is given back. A source with a
/// spatial blend of 0.5 or more is heard from its node's position, the others as plain
/// stereo. The listener is the first enabled AudioListener on an active node.
///
/// Muting pauses every playing voice where it is and resumes them on unmuting: the window
/// stops running frames while it stands still, so the game's sounds wait with it.
class SoundMirror {
public:
    /// Call after each frame. The device must be the same on every call.
    void update(Engine& engine, VoiceDevice& device);
    /// Pauses or resumes every playing voice; while muted update() starts nothing.
    void setMuted(VoiceDevice& device, bool muted);
    [[nodiscard]] bool muted() const { return muted_; }
    /// Stops and gives back every voice.
    void clear(VoiceDevice& device);

    [[nodiscard]] std::size_t voiceCount() const { return voices_.size(); }

private:
    struct Mirrored {
        VoiceDevice::Voice voice = VoiceDevice::kNoVoice;
        std::uint32_t playCount = 0;
        bool playing = false;
        bool seen = false;
    };

    std::map<ObjectId, Mirrored> voices_;
    std::set<std::string, std::less<>> prepared_;
    bool muted_ = false;
};

} // namespace wf
