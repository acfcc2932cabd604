// The window build's sound: the clip synthesiser, the mirror that keeps a device in step
// with the scene's sound sources, and the OpenAL output on OpenAL Soft's silent "null"
// device (so the test needs no sound card).

#include "platform/PresentationComponents.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/openal/ClipSynthesizer.h"
#include "platform/audio/openal/OpenALOutput.h"
#include "platform/audio/openal/SoundMirror.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"

#include "AppTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace wf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One frame at 60 per second, used both as the engine's step and to turn seconds into a number of
// frames.
constexpr float kFrame = 1.0f / 60.0f;

AudioClip clip(std::string name, float length, ClipSynth synth)
{
    return AudioClip{std::move(name), length, synth};
}

/// Frequency from the upward zero crossings of samples [from, to).
double measuredHz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    // The crossings at either end mark whole periods, so a part period at the edge of the range
    // does not count. Crossings at samples 1, 101 and 201 make two periods in 200 samples: 2 *
    // 44100 / 200 = 441 Hz.
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // With fewer than two crossings there is no period to measure, and last - first would be a
    // division by zero.
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(kSynthSampleRate) / static_cast<double>(last - first);
}

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    // The sum is kept in double because the squares reach about 1.07e9 each, so two or three of
    // them would overflow an int. The range must not be empty, or the result is 0 / 0.
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

/// Mean size of the step between neighbouring samples: high for bright sound, low for dark.
double brightness(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    // The two samples are widened to int before the subtraction, so a swing across the whole
    // 16-bit range does not overflow.
    double sum = 0.0;
    for (std::size_t i = from + 1; i < to; ++i) sum += std::abs(s[i] - s[i - 1]);
    return sum / static_cast<double>(to - from);
}

TEST(ClipSynthesizer, MakesTheClipsLength)
{
    struct Case {
        float seconds;
        std::size_t samples;
    };
    // The length is seconds times 44100: 0.08 s gives 3528 samples. A negative length gives an
    // empty clip like zero does, and 600 s is cut to 60 s, which bounds the memory one clip can
    // take.
    const Case cases[] = {{0.5f, 22050}, {0.08f, 3528}, {0.0f, 0}, {-1.0f, 0}, {600.0f, 60 * 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(synthesizeClip(clip("Len", c.seconds, {})).size(), c.samples);
    }
}

TEST(ClipSynthesizer, PitchGlidesFromStartToEnd)
{
    ClipSynth steady{.waveform = Waveform::Sine, .startHz = 440, .endHz = 440, .attack = 0, .release = 0};
    const auto a = synthesizeClip(clip("A", 1.0f, steady));
    EXPECT_NEAR(measuredHz(a, 0, a.size()), 440.0, 2.0);

    ClipSynth glide{.waveform = Waveform::Triangle, .startHz = 200, .endHz = 800, .attack = 0, .release = 0};
    const auto g = synthesizeClip(clip("Glide", 2.0f, glide));
    // The glide moves by equal ratios in equal times: 200 * 4^(t / 2 s). A window of 0.1 s reads
    // about the pitch at its middle, a fortieth of the way along, so 200 * 4^0.025 = 207 Hz at the
    // start and 800 * 4^-0.025 = 773 Hz at the end.
    const std::size_t tenth = g.size() / 20; // 0.1 s
    EXPECT_NEAR(measuredHz(g, 0, tenth), 200.0 * std::pow(4.0, 0.025), 8.0);
    // Across this last window the pitch climbs about 54 Hz, against 14 Hz in the first, so the
    // tolerance is wider.
    EXPECT_NEAR(measuredHz(g, g.size() - tenth, g.size()), 800.0 * std::pow(4.0, -0.025), 25.0);
}

TEST(ClipSynthesizer, NotesPlayInTurnEachWithItsOwnEnvelope)
{
    // With notes given, the clip is split evenly between them and their pitches are used; startHz
    // and endHz are not set here.
    ClipSynth tune{.waveform = Waveform::Sine, .attack = 0, .release = 0, .notes = {220, 440, 330, 660}};
    const auto t = synthesizeClip(clip("Tune", 2.0f, tune));
    const std::size_t note = t.size() / 4; // 0.5 s each
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The middle of each note, away from its attack and release.
        EXPECT_NEAR(measuredHz(t, i * note + note / 10, i * note + note / 2), tune.notes[i], 4.0);
    }
    // The tune's own attack and release are 0, so this fade belongs to the note. The last 200
    // samples, about 4.5 ms, must be under 30 % of the note's loudness.
    EXPECT_LT(rms(t, note - 200, note), rms(t, note / 4, note / 2) * 0.3) << "a note fades before the next";
    // From 4.5 to 18 ms into the second note the sound is back to at least 80 %. At 440 Hz a
    // period is about 100 samples, so the window holds about six of them.
    EXPECT_GT(rms(t, note + 200, note + 800), rms(t, note / 4, note / 2) * 0.8) << "and the next starts at once";
}

TEST(ClipSynthesizer, EnvelopeAndGainShapeTheLoudness)
{
    ClipSynth square{.waveform = Waveform::Square, .startHz = 100, .endHz = 100, .attack = 0.1f, .release = 0.2f,
                     .gain = 0.5f};
    const auto s = synthesizeClip(clip("Sq", 1.0f, square));
    // A square wave sits at plus or minus its peak, so its RMS equals the peak and can be compared
    // with the gain directly: 0.5 * 32767 = 16383.5.
    const double full = 0.5 * 32767.0;
    EXPECT_LT(std::abs(s.front()), 100) << "starts from silence";
    EXPECT_LT(std::abs(s.back()), 400) << "fades out to silence";
    // The window from 0.2 s to 0.7 s lies clear of the attack, which ends at 0.1 s, and of the
    // release, which begins at 0.8 s.
    EXPECT_NEAR(rms(s, 44100 / 5, 44100 * 7 / 10), full, full * 0.01) << "full gain between attack and release";
    // The attack lasts 4410 samples, so sample 2205 is its midpoint; the ramp is close to even on
    // both sides of it, which keeps the window's RMS near half.
    EXPECT_NEAR(rms(s, 4410 / 2 - 200, 4410 / 2 + 200), full * 0.5, full * 0.06) << "halfway up the attack";

    // An attack and release longer than the clip are shortened together: still silent ends.
    ClipSynth slow = square;
    // Attack and release ask for 4 s of a 0.4 s clip and become 0.2 s each, so the peak falls on
    // the middle. Cutting them off unshortened would leave the attack at a fifth of its height
    // there.
    slow.attack = 2.0f;
    slow.release = 2.0f;
    const auto t = synthesizeClip(clip("Slow", 0.4f, slow));
    EXPECT_LT(std::abs(t.front()), 100);
    EXPECT_LT(std::abs(t.back()), 400);
    EXPECT_GT(rms(t, t.size() / 2 - 500, t.size() / 2 + 500), full * 0.8) << "it still reaches the top midway";

    ClipSynth mute = square;
    mute.gain = 0.0f;
    // ASSERT ends the test at the first sample that is not zero; EXPECT would report thousands.
    for (std::int16_t v : synthesizeClip(clip("Mute", 0.2f, mute))) ASSERT_EQ(v, 0);
}

TEST(ClipSynthesizer, NoiseDarkensAsItsPitchFalls)
{
    ClipSynth splash{.waveform = Waveform::Noise, .startHz = 2000, .endHz = 80, .attack = 0, .release = 0};
    const auto s = synthesizeClip(clip("Splash", 1.0f, splash));
    const std::size_t q = s.size() / 4;
    EXPECT_GT(rms(s, 0, q), 3000.0) << "audible";
    EXPECT_GT(rms(s, 3 * q, s.size()), 3000.0) << "still audible once dark";
    // A one-pole filter's steps shrink with the square root of its coefficient: from about
    // 0.9 at the start to about 0.1 at the end, a factor near 3.
    const std::size_t tenth = s.size() / 10;
    EXPECT_GT(brightness(s, 0, tenth), 2.5 * brightness(s, s.size() - tenth, s.size()));

    // The noise follows from the clip itself, the name included, and not from a generator that
    // runs on between calls. The second comparison changes nothing but the name.
    EXPECT_EQ(synthesizeClip(clip("Splash", 1.0f, splash)), s) << "the same clip, the same samples";
    EXPECT_NE(synthesizeClip(clip("Other", 1.0f, splash)), s) << "each clip its own noise";
}

/// Records what the mirror asks of a device.
class RecordingDevice : public VoiceDevice {
public:
    void prepare(const std::string& clip) override { log.push_back("prepare " + clip); }
    Voice createVoice() override
    {
        log.push_back("create");
        // Numbers begin at 1 and are not used again after a destroy, so a log line shows whether
        // the mirror kept a voice or made a new one.
        live[++next] = true;
        return next;
    }
    void destroyVoice(Voice v) override
    {
        log.push_back("destroy " + std::to_string(v));
        live.erase(v);
    }
    void start(Voice v, const std::string& clip, bool loop) override
    {
        log.push_back("start " + std::to_string(v) + " " + clip + (loop ? " loop" : ""));
    }
    void stop(Voice v) override { log.push_back("stop " + std::to_string(v)); }
    void pause(Voice v) override { log.push_back("pause " + std::to_string(v)); }
    void resume(Voice v) override { log.push_back("resume " + std::to_string(v)); }
    void setLoop(Voice, bool) override {}
    // Tests compare the log as an exact list, so levels, placement and the listener are kept as
    // last values instead of being logged. The voice is ignored, which makes these fields
    // meaningful with a single voice.
    void setLevel(Voice, float g, float p) override
    {
        gain = g;
        pitch = p;
    }
    void setPlacement(Voice, bool s, Vec3 p) override
    {
        spatial = s;
        position = p;
    }
    void setListener(Vec3 p, Vec3, Vec3) override { listener = p; }

    /// The log since the last call.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::map<Voice, bool> live;
    Voice next = 0;
    float gain = -1.0f;
    float pitch = -1.0f;
    bool spatial = false;
    Vec3 position{0.0f};
    Vec3 listener{0.0f};
};

class SoundMirrorTest : public ::testing::Test {
protected:
    // Leaves one silent source holding the half-second clip Beep. The clip goes into the shared
    // collection, which outlives the test, so other tests in the same process can find it too.
    SoundMirrorTest()
    {
        registerPresentationComponents(engine.registry());
        engine.log().setSink({});
        AudioClips::shared().add(clip("Beep", 0.5f, {}));
        SceneNode& n = engine.activeScene().createNode("Speaker");
        source = &n.addComponent<SoundSource>();
        source->setClip("Beep");
    }

    /// Runs frames of real time, updating the mirror after each as the window loop does.
    void run(float seconds)
    {
        // Rounding matters here: a quotient just below a whole number, such as 5.9999 for 0.1 s,
        // would lose a frame if it were cut off.
        for (long i = std::lround(seconds / kFrame); i > 0; --i) {
            engine.frame(kFrame);
            mirror.update(engine, device);
        }
    }

    Engine engine;
    RecordingDevice device;
    SoundMirror mirror;
    // The node owns the component, so this pointer dangles once a test destroys the node.
    SoundSource* source = nullptr;
};

TEST_F(SoundMirrorTest, VoicesFollowPlayRestartStopAndTheClipsEnd)
{
    run(kFrame);
    // Preparing happens on the update that first sees the source, and it is asked for once: the
    // later logs do not contain it again.
    EXPECT_THAT(device.take(), ElementsAre("prepare Beep")) << "made before its first play, no voice yet";

    source->setVolume(0.4f);
    source->setPitch(1.5f);
    source->play();
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("create", "start 1 Beep"));
    // Volume and pitch set before the play reach the device in the same update that starts the
    // voice.
    EXPECT_FLOAT_EQ(device.gain, 0.4f);
    EXPECT_FLOAT_EQ(device.pitch, 1.5f);

    run(0.1f);
    EXPECT_THAT(device.take(), IsEmpty()) << "playing on: nothing to start";
    // The clip is still sounding here, so this play has to be told apart from playing on. It shows
    // as a new start with no stop, destroy or create.
    source->play();
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("start 1 Beep")) << "a second play restarts the same voice";

    // At pitch 1.5 the half second lasts 0.333 s, or 20 frames, and this runs 23.
    run(0.5f / 1.5f + 0.05f); // the clip's length at pitch 1.5
    // The mirror sends the stop when the source has ended by itself. The voice is kept, which is
    // why the next start is on voice 1 with no create.
    EXPECT_THAT(device.take(), ElementsAre("stop 1"));

    source->setLoop(true);
    source->play();
    run(1.0f);
    EXPECT_THAT(device.take(), ElementsAre("start 1 Beep loop")) << "a loop outlasts its length";
    source->stop();
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("stop 1"));
}

TEST_F(SoundMirrorTest, ThePlayersVolumesScaleEachSourceByItsChannelAtOnce)
{
    source->setVolume(0.8f);
    source->setLoop(true);
    source->play();
    run(kFrame);
    EXPECT_FLOAT_EQ(device.gain, 0.8f) << "without a mixer everything is at full volume";

    // The volume sent is the source's own times that of its channel: 0.8 * 0.5 = 0.4 for sound and
    // 0.8 * 0.2 = 0.16 once the source moves to music.
    AudioMixer& mixer = AudioMixer::of(engine);
    mixer.setVolume(AudioChannel::Sound, 0.5f);
    mixer.setVolume(AudioChannel::Music, 0.2f);
    run(kFrame);
    EXPECT_FLOAT_EQ(device.gain, 0.4f) << "a playing sound follows the sound volume at once";
    source->setChannel(AudioChannel::Music);
    run(kFrame);
    EXPECT_FLOAT_EQ(device.gain, 0.16f);
    mixer.setVolume(AudioChannel::Music, 0.0f);
    run(kFrame);
    EXPECT_FLOAT_EQ(device.gain, 0.0f);
}

TEST_F(SoundMirrorTest, SwitchedOffOrDestroyedSourcesGiveTheirVoiceBack)
{
    source->setLoop(true);
    source->play();
    run(kFrame);
    // Empties the log, so the checks below see just what the next steps cause.
    device.take();

    // Unlike a stopped source, which keeps its voice, an inactive one loses it. The voice is
    // stopped before it is destroyed.
    source->node().setActive(false);
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("stop 1", "destroy 1"));
    EXPECT_EQ(mirror.voiceCount(), 0u);

    source->node().setActive(true);
    // The old voice is gone, so this play needs a new one, number 2.
    source->play();
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("create", "start 2 Beep loop"));
    // The source no longer exists when the mirror next runs, so voice 2 has to be given back from
    // the mirror's own records, without going through the source.
    engine.destroyImmediate(source->node());
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("stop 2", "destroy 2"));
    EXPECT_TRUE(device.live.empty());
}

TEST_F(SoundMirrorTest, MutingHoldsPlayingVoicesAndStartsNothing)
{
    source->setLoop(true);
    source->play();
    run(kFrame);
    device.take();

    // Muting acts on the device at once, with no update in between, and a repeated call sends
    // nothing.
    mirror.setMuted(device, true);
    mirror.setMuted(device, true);
    EXPECT_THAT(device.take(), ElementsAre("pause 1")) << "once, however often it is asked";
    // The source goes on as usual in the engine; the request is held back from the device and must
    // not be lost.
    source->play();
    run(kFrame);
    EXPECT_THAT(device.take(), IsEmpty()) << "muted: nothing starts";
    // Unmuting first resumes the voice that was paused. The play made meanwhile is sent by the
    // next update, as a restart of that same voice.
    mirror.setMuted(device, false);
    EXPECT_THAT(device.take(), ElementsAre("resume 1"));
    run(kFrame);
    EXPECT_THAT(device.take(), ElementsAre("start 1 Beep loop")) << "the play asked for while muted";
}

TEST(SoundMirror, SpatialSourcesAreHeardFromTheirPlaceByTheListener)
{
    // The spatial blend is scene data, so the speakers come from a scene file.
    test::ScratchDir dir;
    dir.write("speakers.json", R"({"nodes": [
        {"name": "Camera", "position": [1, 2, 3], "components": [{"type": "AudioListener"}]},
        {"name": "Near", "components": [{"type": "SoundSource", "fields": {"clip": "Beep", "playOnStart": true}}]},
        {"name": "Far", "position": [10, 0, -4], "components": [
            {"type": "SoundSource", "fields": {"clip": "Beep", "playOnStart": true, "spatialBlend": 1}}]}
    ]})");
    AudioClips::shared().add(clip("Beep", 0.5f, {}));
    Engine engine;
    registerPresentationComponents(engine.registry());
    engine.log().setSink({});
    // The index just has to match the loadSceneNow call below. The file is written before this, so
    // the builder has something to read.
    engine.setSceneBuilder(5, "speakers", sceneFileBuilder(engine, dir.path(), "speakers.json"));
    ASSERT_TRUE(engine.loadSceneNow(5));

    /// Remembers each voice's placement.
    struct Placements : RecordingDevice {
        // The base class remembers one placement for all voices; two speakers need one each.
        void setPlacement(Voice v, bool s, Vec3 p) override { where[v] = {s, p}; }
        std::map<Voice, std::pair<bool, Vec3>> where;
    } device;
    SoundMirror mirror;
    // The playOnStart sources begin to play during this frame, so the mirror has voices to place
    // only after it.
    engine.frame(kFrame);
    mirror.update(engine, device);
    EXPECT_EQ(device.listener, Vec3(1, 2, 3));
    ASSERT_EQ(device.where.size(), 2u);
    // Voices are numbered in the order the sources are met, so 1 is Near and 2 is Far.
    EXPECT_FALSE(device.where[1].first) << "plain stereo by default";
    EXPECT_TRUE(device.where[2].first);
    EXPECT_EQ(device.where[2].second, Vec3(10, 0, -4));
}

/// OpenAL Soft's "null" device: plays in real time into nothing, the same on every machine.
class OpenALNullDevice : public ::testing::Test {
protected:
    // OpenAL Soft reads this variable when it sets up its drivers, so it has to be in place before
    // the first device is opened. The last argument replaces a value the environment may already
    // have.
    static void SetUpTestSuite() { ::setenv("ALSOFT_DRIVERS", "null", 1); }

    OpenALNullDevice()
    {
        // Set before the device is opened, so that anything logged while opening is collected too.
        log.setSink([this](std::string_view line) { lines.emplace_back(line); });
        AudioClips::shared().add(clip("Tone", 2.0f, {}));
        AudioClips::shared().add(clip("Silent", 0.0f, {}));
        output = OpenALOutput::open(AudioClips::shared(), log);
    }

    Log log;
    std::vector<std::string> lines;
    // Declared last and so destroyed first: the log and the lines its sink writes to are still
    // there while the output closes.
    std::unique_ptr<OpenALOutput> output;
};

TEST_F(OpenALNullDevice, VoicesPlayPauseResumeAndStop)
{
    ASSERT_NE(output, nullptr) << "the null device always opens";
    const auto voice = output->createVoice();
    ASSERT_NE(voice, VoiceDevice::kNoVoice);
    output->setLevel(voice, 0.5f, 1.0f);
    output->setPlacement(voice, true, {3, 0, 4});
    output->setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The null device runs in real time, so the 2 s clip is long enough to be still playing at the
    // checks that follow.
    output->start(voice, "Tone", false);
    EXPECT_TRUE(output->voicePlaying(voice));
    output->pause(voice);
    EXPECT_FALSE(output->voicePlaying(voice));
    output->resume(voice);
    EXPECT_TRUE(output->voicePlaying(voice));
    output->stop(voice);
    EXPECT_FALSE(output->voicePlaying(voice));

    output->start(voice, "NoSuchClip", false);
    EXPECT_FALSE(output->voicePlaying(voice)) << "an unknown clip plays nothing";
    // A clip of length 0 has no samples to play. Starting it twice shows that the report is made
    // once per clip and not once per start, and looping must not change that.
    output->start(voice, "Silent", true);
    output->start(voice, "Silent", true);
    EXPECT_FALSE(output->voicePlaying(voice));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"Silent\"") != std::string::npos; }),
              1)
        << "a clip that cannot be made is reported once";
    output->destroyVoice(voice);
}

TEST_F(OpenALNullDevice, MirrorPlaysTheScenesSounds)
{
    ASSERT_NE(output, nullptr);
    Engine engine;
    registerPresentationComponents(engine.registry());
    SoundSource& s = engine.activeScene().createNode("Speaker").addComponent<SoundSource>();
    s.setClip("Tone");
    SoundMirror mirror;
    s.play();
    engine.frame(kFrame);
    mirror.update(engine, *output);
    ASSERT_EQ(mirror.voiceCount(), 1u);
    // Stopping alone does not give the voice back; that happens when the node is destroyed, and
    // the next update notices it without another frame of the engine.
    s.stop();
    engine.frame(kFrame);
    mirror.update(engine, *output);
    engine.destroyImmediate(s.node());
    mirror.update(engine, *output);
    EXPECT_EQ(mirror.voiceCount(), 0u);
    // By now the mirror holds no voices, so this also covers clearing an empty one.
    mirror.clear(*output);
}

} // namespace
} // namespace wf
