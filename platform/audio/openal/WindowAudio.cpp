#include "platform/audio/openal/WindowAudio.h"

#include "platform/audio/AudioClips.h"
#include "platform/engine/Engine.h"

namespace wf {

WindowAudio::WindowAudio(Engine& engine) : engine_(engine), output_(OpenALOutput::open(AudioClips::shared(), engine.log()))
{
    if (output_) engine.log().writef("Sound plays through {}", output_->deviceName());
}

WindowAudio::~WindowAudio()
{
    // Voices before the device they belong to.
    if (output_) mirror_.clear(*output_);
}

void WindowAudio::update()
{
    if (output_) mirror_.update(engine_, *output_);
}

void WindowAudio::setMuted(bool muted)
{
    if (output_) mirror_.setMuted(*output_, muted);
}

} // namespace wf
