/*
 * Compares the scene with what the device was last told and sends the difference. Each update()
 * gathers the sources on active nodes, matches them by object id to entries in voices_, and drops
 * entries that no source claimed in that pass. The device cannot be asked what it plays, so the
 * playing flag and playCount in each entry are the memory that decides when to start or stop.
 * setMuted() and clear() work from the same entries.
 */
#include "platform/audio/openal/SoundMirror.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/Engine.h"

#include <vector>

namespace wf {
namespace {

// Walks depth first with the parent before its children, and an inactive node cuts off its whole
// subtree. The first enabled listener met is kept.
void collectActive(const SceneNode& node, std::vector<SoundSource*>& sources, AudioListener*& listener)
{
    if (!node.activeInHierarchy()) return;
    node.getComponents<SoundSource>(sources);
    if (!listener) {
        if (auto* l = node.getComponent<AudioListener>(); l && l->enabled()) listener = l;
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) collectActive(*node.child(i), sources, listener);
}

} // namespace

void SoundMirror::update(Engine& engine, VoiceDevice& device)
{
    // Entries stay untouched while muted. A play() made meanwhile shows as a changed playCount()
    // on the first update after unmuting, and starts then if it is still playing.
    if (muted_) return;
    std::vector<SoundSource*> sources;
    AudioListener* listener = nullptr;
    // The active scene comes first, so its listener wins over one in the persistent scene.
    for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) collectActive(*scene->root(i), sources, listener);
    }
    if (listener) {
        const SceneNode& n = listener->node();
        device.setListener(n.position(), n.forward(), n.up());
    }

    const AudioMixer* mixer = AudioMixer::find(engine);
    for (auto& [id, m] : voices_) m.seen = false;
    for (SoundSource* source : sources) {
        // Tracked by clip name, so sources sharing a clip prepare it once, and a source given a
        // new clip has that one prepared too.
        if (!prepared_.contains(source->clip())) {
            prepared_.insert(source->clip());
            device.prepare(source->clip());
        }
        const bool playing = source->isPlaying();
        auto it = voices_.find(source->id());
        if (it == voices_.end()) {
            if (!playing) continue; // no voice until it first plays
            it = voices_.emplace(source->id(), Mirrored{}).first;
        }
        Mirrored& m = it->second;
        m.seen = true;
        // When the device has no voice to give, this is tried again on each update while the
        // source plays. m.playing stays false until then, so a late voice still gets its start().
        if (m.voice == VoiceDevice::kNoVoice && playing) m.voice = device.createVoice();
        if (m.voice == VoiceDevice::kNoVoice) continue;
        if (playing) {
            // Loop, level and placement are set before start(), so a new sound does not begin with
            // the voice's earlier settings.
            device.setLoop(m.voice, source->loop());
            const float mix = mixer ? mixer->volume(source->channel()) : 1.0f;
            device.setLevel(m.voice, source->volume() * mix, source->pitch());
            device.setPlacement(m.voice, source->spatialBlend() >= 0.5f, source->node().position());
            // The count catches a replay between two updates, when playing looks unchanged. The
            // flag catches a source that plays again without a new play(), as when loop is
            // switched on after its pass ran out.
            if (source->playCount() != m.playCount || !m.playing) {
                device.start(m.voice, source->clip(), source->loop());
            }
        } else if (m.playing) {
            device.stop(m.voice);
        }
        m.playing = playing;
        m.playCount = source->playCount();
    }

    // Sources gone from the active objects (destroyed, or their node switched off).
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (it->second.voice != VoiceDevice::kNoVoice) {
            device.stop(it->second.voice);
            device.destroyVoice(it->second.voice);
        }
        it = voices_.erase(it);
    }
}

void SoundMirror::setMuted(VoiceDevice& device, bool muted)
{
    if (muted == muted_) return;
    muted_ = muted;
    for (auto& [id, m] : voices_) {
        // Uses the state of the last update(), so voices that were already stopped are not
        // touched.
        if (!m.playing || m.voice == VoiceDevice::kNoVoice) continue;
        if (muted)
            device.pause(m.voice);
        else
            device.resume(m.voice);
    }
}

void SoundMirror::clear(VoiceDevice& device)
{
    for (auto& [id, m] : voices_) {
        if (m.voice == VoiceDevice::kNoVoice) continue;
        device.stop(m.voice);
        device.destroyVoice(m.voice);
    }
    // The play counts go too, so a source still playing at a later update() gets a new voice and
    // starts from the beginning. prepared_ is kept.
    voices_.clear();
}

} // namespace wf
