#pragma once

#include "platform/audio/openal/OpenALOutput.h"
#include "platform/audio/openal/SoundMirror.h"

#include <future>
#include <memory>
#include <string>

namespace wf {

class Engine;

/// The window build's sound: the OpenAL output kept in step with the scene by a SoundMirror.
/// Silent (every call does nothing) when there is no sound device.
///
/// The device opens on a thread of its own (where there are threads), behind whatever the
/// caller does next, and is taken by finishOpening() or else the first other call, which
/// waits for it if it is not open yet. How the opening went is logged then, from the
/// calling thread.
class WindowAudio {
public:
    /// Starts opening the sound device for the clips of AudioClips::shared(); logs through
    /// the engine when it is taken. The engine must outlive this object.
    explicit WindowAudio(Engine& engine);
    ~WindowAudio();
    WindowAudio(const WindowAudio&) = delete;
    WindowAudio& operator=(const WindowAudio&) = delete;

    /// Waits for the device if it is still opening, and logs how that went.
    void finishOpening() { device(); }
    /// Waits for the device if it is still opening.
    [[nodiscard]] bool audible() { return device() != nullptr; }
    /// After each frame.
    void update();
    /// While the window stands still: the playing sounds wait where they are.
    void setMuted(bool muted);
    [[nodiscard]] bool muted() const { return mirror_.muted(); }
    /// The output, when there is a device (tests ask it what is playing).
    [[nodiscard]] OpenALOutput* output() { return device(); }
    [[nodiscard]] const SoundMirror& mirror() const { return mirror_; }

private:
    struct Opened {
        std::unique_ptr<OpenALOutput> output;
        std::string problem;
    };
    /// The output once the opening has ended (waited for here the first time), or nullptr.
    OpenALOutput* device();

    Engine& engine_;
    std::future<Opened> opening_;
    std::unique_ptr<OpenALOutput> output_;
    SoundMirror mirror_;
};

} // namespace wf
