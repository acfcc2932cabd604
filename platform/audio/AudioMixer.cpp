/*
 * Keeps one volume per channel in a component on a root node of the engine's persistent scene.
 * of() reuses the mixer that find() locates and creates the node only when there is none.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace wf {

AudioMixer& AudioMixer::of(Engine& engine)
{
    if (AudioMixer* existing = find(engine)) return *existing;
    return engine.persistentScene().createNode(kNodeName).addComponent<AudioMixer>();
}

AudioMixer* AudioMixer::find(Engine& engine)
{
    Scene& persistent = engine.persistentScene();
    for (std::size_t i = 0; i < persistent.rootCount(); ++i) {
        const SceneNode* root = persistent.root(i);
        // A root with the right name but no mixer does not end the search.
        if (root->name() != kNodeName) continue;
        if (auto* mixer = root->getComponent<AudioMixer>()) return mixer;
    }
    return nullptr;
}

float AudioMixer::volume(AudioChannel channel) const { return volumes_[static_cast<std::size_t>(channel)]; }

void AudioMixer::setVolume(AudioChannel channel, float volume)
{
    // NaN is handled apart because clamp() would let it through. Otherwise 1.5 becomes 1 and -0.2
    // becomes 0.
    volumes_[static_cast<std::size_t>(channel)] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace wf
