#include "platform/audio/openal/WindowAudio.h"

#include "platform/audio/AudioClips.h"
#include "platform/engine/Engine.h"

namespace wf {

WindowAudio::WindowAudio(Engine& engine) : engine_(engine)
{
    // The sound server's handshake takes milliseconds the first picture need not wait for.
    // The log is not thread-safe, so the opening only says how it went.
    auto open = [&log = engine.log()] {
        Opened opened;
        opened.output = OpenALOutput::open(AudioClips::shared(), log, opened.problem);
        return opened;
    };
#ifdef __EMSCRIPTEN__
    opening_ = std::async(std::launch::deferred, open);
#else
    opening_ = std::async(std::launch::async, open);
#endif
}

WindowAudio::~WindowAudio()
{
    // Voices before the device they belong to; an opening nobody waited for ends with the
    // future's result.
    if (output_) mirror_.clear(*output_);
}

OpenALOutput* WindowAudio::device()
{
    if (opening_.valid()) {
        Opened opened = opening_.get();
        output_ = std::move(opened.output);
        if (output_) {
            engine_.log().writef("Sound plays through {}", output_->deviceName());
        } else {
            engine_.log().write(opened.problem);
        }
    }
    return output_.get();
}

void WindowAudio::update()
{
    if (OpenALOutput* output = device()) mirror_.update(engine_, *output);
}

void WindowAudio::setMuted(bool muted)
{
    if (OpenALOutput* output = device()) mirror_.setMuted(*output, muted);
}

} // namespace wf
