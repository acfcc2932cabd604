#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>

namespace wf {

class ButtonWidget;
class Engine;
class ImageWidget;
class TextLabel;

/// A settings row for one of the two volumes, sounds or music: a bar of steps from 0 to
/// save::kVolumeSteps and two buttons that take it a step down or up. Each step is stored at
/// once under the channel's own key ("SoundVolume", "MusicVolume") and given to the engine's
/// AudioMixer at once; a button at its end of the range cannot be pressed.
class VolumeControl : public ScriptComponent {
public:
    static void describe(TypeBuilder<VolumeControl>& t);

    AudioChannel channel = AudioChannel::Sound;
    /// Filled to the step over save::kVolumeSteps.
    Handle<ImageWidget> bar;
    /// Shows the step.
    Handle<TextLabel> readout;
    Handle<ButtonWidget> softer;
    Handle<ButtonWidget> louder;

    void onEnable() override;
    void Softer();
    void Louder();

    /// Gives both stored volumes to the engine's mixer: the game starts as loud as it was left.
    /// A hand-edited value outside the steps is used as the nearest step, with a log line.
    static void applyStored(Engine& engine);

private:
    [[nodiscard]] std::int32_t stored() const;
    void step(std::int32_t by);
    void show(std::int32_t steps) const;
};

} // namespace wf
