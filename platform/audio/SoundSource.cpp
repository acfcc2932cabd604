/*
 * Playback here is bookkeeping against the engine's clock: play() stamps a start time and the
 * length of one pass, and isPlaying() and playingFor() work out their answers from those when
 * asked. Nothing clears playing_ when a pass runs out, so the flag alone does not mean a sound is
 * still going. The raw fields can hold any number, since describe() binds them directly, so the
 * getters clamp on every read.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioClips.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace wf {

void SoundSource::describe(TypeBuilder<SoundSource>& t)
{
    t.field("clip", &SoundSource::clip_)
        .field("volume", &SoundSource::volume_)
        .field("pitch", &SoundSource::pitch_)
        .field("loop", &SoundSource::loop_)
        .field("playOnStart", &SoundSource::playOnStart_)
        .field("spatialBlend", &SoundSource::spatialBlend_)
        .field("channel", &SoundSource::channel_)
        .operation("Play", &SoundSource::play)
        .operation("Stop", &SoundSource::stop)
        .describedAs([](const SoundSource& s) { return s.isPlaying(); });
}

void SoundSource::play()
{
    if (!isActiveAndEnabled()) {
        engine().log().writef("Sound source on {} is not enabled on an active object; {} not played", node().path(), clip_);
        return;
    }
    const AudioClip* found = AudioClips::shared().find(clip_);
    if (!found) {
        engine().log().writef("Sound source on {}: no sound clip named \"{}\"", node().path(), clip_);
        // An unknown clip also ends whatever was playing, and playCount_ stays as it was.
        playing_ = false;
        return;
    }
    playing_ = true;
    startedAt_ = engine().time().unscaledTime();
    // A 3 s clip at pitch 1.5 lasts 2 s. pitch() is at least kMinPitch, so this cannot divide by
    // zero.
    playSeconds_ = static_cast<double>(found->lengthSeconds) / static_cast<double>(pitch());
    ++playCount_;
}

void SoundSource::stop() { playing_ = false; }

bool SoundSource::isPlaying() const
{
    if (!playing_ || !isActiveAndEnabled()) return false;
    // A loop ignores playSeconds_, so clearing loop_ after the first pass would have ended makes
    // the source read as finished at once.
    if (loop_) return true;
    return engine().time().unscaledTime() - startedAt_ < playSeconds_;
}

double SoundSource::playingFor() const
{
    return isPlaying() ? engine().time().unscaledTime() - startedAt_ : 0.0;
}

float SoundSource::volume() const { return std::isnan(volume_) ? 0.0f : std::clamp(volume_, 0.0f, 1.0f); }

void SoundSource::setVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

float SoundSource::pitch() const { return std::isnan(pitch_) ? 1.0f : std::clamp(pitch_, kMinPitch, kMaxPitch); }

float SoundSource::spatialBlend() const
{
    return std::isnan(spatialBlend_) ? 0.0f : std::clamp(spatialBlend_, 0.0f, 1.0f);
}

void SoundSource::onEnable()
{
    if (playOnStart_) play();
}

void SoundSource::onDisable() { playing_ = false; }

} // namespace wf
