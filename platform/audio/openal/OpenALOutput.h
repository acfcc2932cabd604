#pragma once

#include "platform/audio/openal/VoiceDevice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wf {

class AudioClips;
class Log;

/// The sound card through OpenAL Soft: a voice is an OpenAL source, a clip a buffer made by
/// the synthesiser (ClipSynthesizer.h) from the clip table, so no sound file is read. A clip
/// is made by prepare() (the mirror asks as soon as a scene's source appears) or else the
/// first time a voice plays it.
///
/// Without a playback device (a server, a container) open() logs "No sound device found:
/// the game runs silent" once and gives nothing; the caller then runs silent.
class OpenALOutput final : public VoiceDevice {
public:
    /// The table and the log must outlive the output.
    [[nodiscard]] static std::unique_ptr<OpenALOutput> open(const AudioClips& clips, Log& log);
    /// The same, writing nothing to the log, so it may run on another thread: why it gives
    /// nothing is put in `problem`. The output keeps the log for the lines of its later use.
    [[nodiscard]] static std::unique_ptr<OpenALOutput> open(const AudioClips& clips, Log& log, std::string& problem);
    ~OpenALOutput() override;
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    /// The device's name, for the start-up log line.
    [[nodiscard]] std::string deviceName() const;

    void prepare(const std::string& clip) override { bufferFor(clip); }
    Voice createVoice() override;
    void destroyVoice(Voice voice) override;
    void start(Voice voice, const std::string& clip, bool loop) override;
    void stop(Voice voice) override;
    void pause(Voice voice) override;
    void resume(Voice voice) override;
    void setLoop(Voice voice, bool loop) override;
    void setLevel(Voice voice, float gain, float pitch) override;
    void setPlacement(Voice voice, bool spatial, Vec3 position) override;
    void setListener(Vec3 position, Vec3 forward, Vec3 up) override;

    /// The voice is being heard now (for tests: the device agrees with the mirror).
    [[nodiscard]] bool voicePlaying(Voice voice) const;

private:
    struct Device;
    OpenALOutput(std::unique_ptr<Device> device, const AudioClips& clips, Log& log);
    /// The clip's buffer, made on first use; 0 for a clip the table does not have.
    unsigned bufferFor(std::string_view clip);

    std::unique_ptr<Device> device_;
    const AudioClips& clips_;
    Log& log_;
    std::map<std::string, unsigned, std::less<>> buffers_;
    std::vector<unsigned> sources_;
};

} // namespace wf
