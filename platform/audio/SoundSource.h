#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string>

namespace wf {

/// Plays a named clip of AudioClips::shared() at the node's position.
///
/// A sound plays in real (unscaled) time, as a sound card does: pausing the game (time scale
/// 0) or slow motion neither holds nor stretches it, so music keeps its tempo during the
/// slow-motion camera. Headless mode has no device, but a sound still "plays": isPlaying()
/// is true from play() for the clip's length divided by the pitch in real seconds, and until
/// stop() for a looping clip. The window build's audio backend starts a voice whenever
/// playCount() changes and follows isPlaying(), volume() and pitch() each frame.
///
/// Only a source that is enabled on an active node plays: play() on any other logs and does
/// nothing, and disabling the source or deactivating its node stops it. With `playOnStart`
/// the source plays each time it becomes enabled on an active node (so an engine loop that is
/// switched off and on again resumes).
class SoundSource : public Component {
public:
    static void describe(TypeBuilder<SoundSource>& t);

    /// Plays the clip from the start (restarting it if it is playing).
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const;

    [[nodiscard]] const std::string& clip() const { return clip_; }
    void setClip(std::string clip) { clip_ = std::move(clip); }
    /// 0..1; values outside are clamped, a value that is not a number counts as 0.
    [[nodiscard]] float volume() const;
    void setVolume(float volume);
    /// Playback speed factor (1 normal), kept within kMinPitch..kMaxPitch.
    [[nodiscard]] float pitch() const;
    void setPitch(float pitch) { pitch_ = pitch; }
    [[nodiscard]] bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool on) { playOnStart_ = on; }
    /// The mixer volume it follows on top of its own (AudioMixer).
    [[nodiscard]] AudioChannel channel() const { return channel_; }
    void setChannel(AudioChannel channel) { channel_ = channel; }
    /// 0 plain stereo, 1 fully positioned in the world.
    [[nodiscard]] float spatialBlend() const;

    /// Counts play() calls that started a sound; a change tells the backend to start a voice.
    [[nodiscard]] std::uint32_t playCount() const { return playCount_; }
    /// Real seconds since the current sound started (0 when not playing).
    [[nodiscard]] double playingFor() const;

    void onEnable() override;
    void onDisable() override;

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 3.0f;

private:
    std::string clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnStart_ = false;
    float spatialBlend_ = 0.0f;
    AudioChannel channel_ = AudioChannel::Sound;

    bool playing_ = false;
    double startedAt_ = 0.0;
    double playSeconds_ = 0.0; ///< real seconds one pass lasts at the pitch it started with
    std::uint32_t playCount_ = 0;
};

} // namespace wf
