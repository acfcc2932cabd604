/*
 * Keeps a volume's stored step, the mixer and the row's widgets in agreement. A button press goes
 * through step, which reads the stored value, changes it, saves it, applies it and redraws the
 * row. The component keeps no copy of the step, so the store is the one source for it. applyStored
 * needs no row and can run before the settings are opened.
 */
#include "frontend/VolumeControl.h"

#include "platform/engine/Engine.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "save/ProgressKeys.h"

#include <algorithm>
#include <string>

namespace wf {
namespace {

save::IntKey keyOf(AudioChannel channel)
{
    // Every channel other than Music falls to the sound key, so a new channel would need its own
    // case here.
    return channel == AudioChannel::Music ? save::kMusicVolume : save::kSoundVolume;
}

void applyVolume(Engine& engine, AudioChannel channel, std::int32_t steps)
{
    // Both sides are cast because an integer division would give 0 for every step below the top
    // one.
    AudioMixer::of(engine).setVolume(channel, static_cast<float>(steps) / static_cast<float>(save::kVolumeSteps));
}

} // namespace

void VolumeControl::describe(TypeBuilder<VolumeControl>& t)
{
    t.field("channel", &VolumeControl::channel)
        .field("bar", &VolumeControl::bar)
        .field("readout", &VolumeControl::readout)
        .field("softer", &VolumeControl::softer)
        .field("louder", &VolumeControl::louder)
        .operation("Softer", &VolumeControl::Softer)
        .operation("Louder", &VolumeControl::Louder);
}

void VolumeControl::applyStored(Engine& engine)
{
    for (const AudioChannel channel : {AudioChannel::Sound, AudioChannel::Music}) {
        applyVolume(engine, channel, save::readVolume(engine.store(), keyOf(channel), engine.log()));
    }
}

void VolumeControl::onEnable()
{
    // Redraws each time the row is enabled, picking up a value stored while it was hidden.
    show(stored());
}

void VolumeControl::Softer()
{
    step(-1);
}

void VolumeControl::Louder()
{
    step(1);
}

std::int32_t VolumeControl::stored() const
{
    return save::readVolume(engine().store(), keyOf(channel), engine().log());
}

void VolumeControl::step(std::int32_t by)
{
    Engine& e = engine();
    // Clamped so a press at either end changes nothing: 0 with -1 gives -1, which becomes 0.
    const std::int32_t steps = std::clamp(stored() + by, 0, save::kVolumeSteps);
    save::write(e.store(), keyOf(channel), steps);
    applyVolume(e, channel, steps);
    show(steps);
}

void VolumeControl::show(std::int32_t steps) const
{
    if (ImageWidget* b = bar.get()) b->setFillAmount(static_cast<float>(steps) / static_cast<float>(save::kVolumeSteps));
    if (TextLabel* r = readout.get()) r->setText(std::to_string(steps));
    // Refreshed after each step, so leaving an end of the range makes its button usable again.
    if (ButtonWidget* b = softer.get()) b->setInteractable(steps > 0);
    if (ButtonWidget* b = louder.get()) b->setInteractable(steps < save::kVolumeSteps);
}

} // namespace wf
