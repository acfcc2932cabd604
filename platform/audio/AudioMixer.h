#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

#include <array>
#include <string_view>

namespace wf {

class Engine;

/// The volume a sound follows besides its own: sounds, or music.
enum class AudioChannel : int { Sound, Music };

template <>
struct EnumNames<AudioChannel> {
    static constexpr std::array<std::string_view, 2> names{"Sound", "Music"};
};

/// The player's two volumes, 0..1 each, that the sound backend puts on top of every source's
/// own volume by the source's channel. One per engine, on a node named "AudioMixer" in the
/// persistent scene, made at the first of() (full volume until someone sets it).
class AudioMixer : public Component {
public:
    static constexpr const char* kNodeName = "AudioMixer";

    /// The engine's mixer, made when there is none yet.
    [[nodiscard]] static AudioMixer& of(Engine& engine);
    /// The engine's mixer, or nullptr when nothing made one (everything plays at full volume).
    [[nodiscard]] static AudioMixer* find(Engine& engine);

    [[nodiscard]] float volume(AudioChannel channel) const;
    /// Clamped into 0..1; a value that is not a number counts as 0.
    void setVolume(AudioChannel channel, float volume);

private:
    std::array<float, 2> volumes_{1.0f, 1.0f};
};

} // namespace wf
