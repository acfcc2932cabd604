#pragma once

#include "platform/audio/openal/OpenALOutput.h"
#include "platform/audio/openal/SoundMirror.h"

#include <memory>

namespace wf {

class Engine;

/// The window build's sound: the OpenAL output kept in step with the scene by a SoundMirror.
/// Silent (every call does nothing) when there is no sound device.
class WindowAudio {
public:
    /// Opens the sound device for the clips of AudioClips::shared(); logs through the engine.
    /// The engine must outlive this object.
    explicit WindowAudio(Engine& engine);
    ~WindowAudio();
    WindowAudio(const WindowAudio&) = delete;
    WindowAudio& operator=(const WindowAudio&) = delete;

    [[nodiscard]] bool audible() const { return output_ != nullptr; }
    /// After each frame.
    void update();
    /// While the window stands still: the playing sounds wait where they are.
    void setMuted(bool muted);
    [[nodiscard]] bool muted() const { return mirror_.muted(); }
    /// The output, when there is a device (tests ask it what is playing).
    [[nodiscard]] OpenALOutput* output() { return output_.get(); }
    [[nodiscard]] const SoundMirror& mirror() const { return mirror_; }

private:
    Engine& engine_;
    std::unique_ptr<OpenALOutput> output_;
    SoundMirror mirror_;
};

} // namespace wf
