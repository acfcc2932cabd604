#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <string>

namespace wf {

/// What the sound mirror needs of a sound device: voices that play named clips. The OpenAL
/// output implements it; tests use a recording fake. Positions and directions are in the
/// game's frame (left-handed, metres); a device converts them to its own.
class VoiceDevice {
public:
    using Voice = std::uint32_t;
    static constexpr Voice kNoVoice = 0;

    virtual ~VoiceDevice() = default;

    /// Gets the clip ready now, so its first play does not wait for it.
    virtual void prepare(const std::string& clip) = 0;
    /// A new silent voice; kNoVoice when the device has no more.
    [[nodiscard]] virtual Voice createVoice() = 0;
    virtual void destroyVoice(Voice voice) = 0;
    /// Plays the named clip from its start (a clip the device does not have plays nothing).
    virtual void start(Voice voice, const std::string& clip, bool loop) = 0;
    virtual void stop(Voice voice) = 0;
    /// Holds a playing voice where it is / lets it carry on.
    virtual void pause(Voice voice) = 0;
    virtual void resume(Voice voice) = 0;
    virtual void setLoop(Voice voice, bool loop) = 0;
    /// Volume 0..1 and speed factor.
    virtual void setLevel(Voice voice, float gain, float pitch) = 0;
    /// Heard from `position` in the world, or (not spatial) as plain stereo in the head.
    virtual void setPlacement(Voice voice, bool spatial, Vec3 position) = 0;
    virtual void setListener(Vec3 position, Vec3 forward, Vec3 up) = 0;
};

} // namespace wf
