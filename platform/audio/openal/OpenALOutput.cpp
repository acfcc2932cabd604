/*
 * Turns voice requests into OpenAL calls on one device and context. open() makes the context
 * current before an output is built, because source, buffer and listener calls act on the current
 * context. start() and prepare() meet in bufferFor(), which synthesises a clip once and keeps its
 * buffer by name for all voices to share. sources_ lists the voices handed out, so the destructor
 * can delete those not given back.
 */
#include "platform/audio/openal/OpenALOutput.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/openal/ClipSynthesizer.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

namespace wf {
namespace {

/// Our frame is left-handed (z forward), OpenAL's right-handed (-z forward): mirror z.
void toAl(Vec3 v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

// Owns the device and context through every exit of open(), so either may still be null on
// destruction. The order matters: a context must not be current when it is destroyed, and a device
// closes only once its contexts are gone.
struct OpenALOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ~Device()
    {
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenALOutput> OpenALOutput::open(const AudioClips& clips, Log& log)
{
    std::string problem;
    auto output = open(clips, log, problem);
    if (!output) log.write(problem);
    return output;
}

std::unique_ptr<OpenALOutput> OpenALOutput::open(const AudioClips& clips, Log& log, std::string& problem)
{
    auto device = std::make_unique<Device>();
    // A null name asks for the system's default device.
    device->device = alcOpenDevice(nullptr);
    if (!device->device) {
        problem = "No sound device found: the game runs silent";
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        problem = "The sound device cannot be used: the game runs silent";
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<OpenALOutput>(new OpenALOutput(std::move(device), clips, log));
}

OpenALOutput::OpenALOutput(std::unique_ptr<Device> device, const AudioClips& clips, Log& log)
    : device_(std::move(device)), clips_(clips), log_(log)
{
}

OpenALOutput::~OpenALOutput()
{
    // Sources go first, since OpenAL refuses to delete a buffer still attached to one. device_ is
    // a member and is destroyed after this body, so the context still exists for these calls.
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (const auto& [name, buffer] : buffers_) {
        if (buffer) alDeleteBuffers(1, &buffer);
    }
}

std::string OpenALOutput::deviceName() const
{
    const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
    return name ? std::string(name) : std::string("unknown");
}

unsigned OpenALOutput::bufferFor(std::string_view name)
{
    if (auto it = buffers_.find(name); it != buffers_.end()) return it->second;
    // An unknown name is not stored in buffers_, so it is looked up again on the next request.
    const AudioClip* clip = clips_.find(name);
    if (!clip) return 0; // the game logged the unknown name when it asked to play it
    const std::vector<std::int16_t> samples = synthesizeClip(*clip);
    ALuint buffer = 0;
    // OpenAL holds an error until it is read. Clearing an old one here means the check below
    // judges only this buffer's calls.
    alGetError();
    alGenBuffers(1, &buffer);
    if (!samples.empty()) {
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), kSynthSampleRate);
    }
    if (alGetError() != AL_NO_ERROR || samples.empty()) {
        if (buffer) alDeleteBuffers(1, &buffer);
        log_.writef("Sound clip \"{}\" could not be made for the sound device", clip->name);
        buffer = 0;
    }
    // Remembered either way, so a broken clip is reported once.
    buffers_.emplace(std::string(name), buffer);
    return buffer;
}

VoiceDevice::Voice OpenALOutput::createVoice()
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return kNoVoice;
    // Under the clamped inverse model set in open(), with the default rolloff of 1, a voice is at
    // full gain up to 5 units away, at half at 10 and a quarter at 20.
    alSourcef(source, AL_REFERENCE_DISTANCE, 5.0f);
    sources_.push_back(source);
    return source;
}

void OpenALOutput::destroyVoice(Voice voice)
{
    // A voice that is not in the list, such as one already destroyed, is ignored.
    auto it = std::find(sources_.begin(), sources_.end(), voice);
    if (it == sources_.end()) return;
    alSourceStop(voice);
    alDeleteSources(1, &voice);
    sources_.erase(it);
}

void OpenALOutput::start(Voice voice, const std::string& clip, bool loop)
{
    // OpenAL rejects a new buffer on a source that is playing or paused, so the voice is stopped
    // first.
    alSourceStop(voice);
    const unsigned buffer = bufferFor(clip);
    // Buffer 0 detaches the previous clip, so a voice whose new clip is unavailable stays silent
    // instead of keeping the old sound.
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) return;
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourceRewind(voice);
    alSourcePlay(voice);
}

void OpenALOutput::stop(Voice voice) { alSourceStop(voice); }

void OpenALOutput::pause(Voice voice)
{
    ALint state = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(voice);
}

void OpenALOutput::resume(Voice voice)
{
    ALint state = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Playing a stopped source would start it again from the beginning, so only a paused one is
    // continued. A voice that ended before the pause stays ended.
    if (state == AL_PAUSED) alSourcePlay(voice);
}

void OpenALOutput::setLoop(Voice voice, bool loop) { alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

void OpenALOutput::setLevel(Voice voice, float gain, float pitch)
{
    alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    // OpenAL accepts only a pitch above zero, hence the floor.
    alSourcef(voice, AL_PITCH, std::max(pitch, 0.01f));
}

void OpenALOutput::setPlacement(Voice voice, bool spatial, Vec3 position)
{
    ALfloat p[3] = {0.0f, 0.0f, 0.0f};
    if (spatial) toAl(position, p);
    // A plain stereo voice sits at the listener.
    alSourcei(voice, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(voice, AL_POSITION, p);
}

void OpenALOutput::setListener(Vec3 position, Vec3 forward, Vec3 up)
{
    ALfloat p[3];
    toAl(position, p);
    ALfloat at[3], u[3];
    toAl(forward, at);
    toAl(up, u);
    // AL_ORIENTATION takes six floats in one array, the forward vector and then the up vector.
    const ALfloat orientation[6] = {at[0], at[1], at[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

bool OpenALOutput::voicePlaying(Voice voice) const
{
    ALint state = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace wf
