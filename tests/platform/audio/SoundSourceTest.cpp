/*
 * Plays short test clips through SoundSource components inside a test engine and measures how long
 * they count as playing. That time follows the unscaled clock and the pitch, not the game's time
 * scale, and moves on as the tests run frames. Sources find clips by name in the shared
 * AudioClips, which the fixture fills first. The last test loads a separate AudioClips from JSON
 * and needs no engine.
 */
#include "platform/audio/AudioClips.h"
#include "platform/audio/SoundSource.h"

#include "platform/ui/UITestKit.h"

#include <nlohmann/json.hpp>

namespace wf::test {
namespace {

class SoundSourceTest : public PresentationTest {
protected:
    SoundSourceTest()
    {
        // The collection is shared, so these two names are added again for every test in the
        // fixture, and adding a name twice must do no harm.
        AudioClips::shared().add(AudioClip{"TestSplash", 0.5f, {}});
        AudioClips::shared().add(AudioClip{"TestEngineLoop", 0.25f, {}});
    }

    // Adds a SoundSource to a node and returns a reference to it; the caller must not delete it.
    SoundSource& source(std::string clip)
    {
        SoundSource& s = node("Source").addComponent<SoundSource>();
        s.setClip(std::move(clip));
        return s;
    }

    /// Real seconds until isPlaying() turns false, counted in whole frames (capped).
    float secondsUntilSilent(const SoundSource& s, float cap = 10.0f)
    {
        // Unscaled time is needed for the paused case: at time scale 0 the scaled clock stands
        // still, and neither the clip length nor the cap could be measured with it.
        const double start = engine.time().unscaledTime();
        while (s.isPlaying() && engine.time().unscaledTime() - start < cap) engine.frame(kFrame);
        return static_cast<float>(engine.time().unscaledTime() - start);
    }
};

TEST_F(SoundSourceTest, PlaysForTheClipLengthInRealTimeWhateverTheTimeScale)
{
    struct Case {
        float timeScale;
        float pitch;
        float seconds;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.5f},
        {0.0f, 1.0f, 0.5f},  // paused game: the splash still ends
        {0.25f, 1.0f, 0.5f}, // slow motion does not stretch it
        {1.0f, 2.0f, 0.25f},
        {1.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " pitch " << c.pitch);
        engine.time().setTimeScale(c.timeScale);
        SoundSource& s = source("TestSplash");
        s.setPitch(c.pitch);
        EXPECT_FALSE(s.isPlaying());
        s.play();
        EXPECT_TRUE(s.isPlaying());
        // The expected time is length divided by pitch: 0.5 / 2 = 0.25 and 0.5 / 0.5 = 1.0. The
        // end is noticed at a frame boundary, so the result may be off by one frame.
        EXPECT_NEAR(secondsUntilSilent(s), c.seconds, kFrame + 1e-4f);
    }
}

TEST_F(SoundSourceTest, PlayRestartsALoopPlaysUntilStopped)
{
    SoundSource& splash = source("TestSplash");
    splash.play();
    // Leaves 0.1 of the 0.5 seconds. If play() did not restart the clip, that rest is what would
    // be measured below.
    run(0.4f);
    splash.play(); // from the start again
    EXPECT_NEAR(secondsUntilSilent(splash), 0.5f, kFrame + 1e-4f);
    EXPECT_EQ(splash.playCount(), 2u);

    SoundSource& loop = source("TestEngineLoop");
    loop.setLoop(true);
    loop.play();
    // Ten seconds are forty lengths of the 0.25 second clip, so it has had to start over many
    // times.
    run(10.0f);
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_DOUBLE_EQ(loop.playingFor(), 0.0);
}

TEST_F(SoundSourceTest, OnlyAnEnabledSourceOnAnActiveNodePlays)
{
    SoundSource& engineSound = source("TestEngineLoop");
    engineSound.setLoop(true);
    engineSound.setPlayOnStart(true);
    // Switched off and on again because it is the change to enabled that starts a source with
    // play-on-start.
    engineSound.setEnabled(false);
    engineSound.setEnabled(true); // switched on: plays by itself
    EXPECT_TRUE(engineSound.isPlaying());
    engineSound.setEnabled(false);
    EXPECT_FALSE(engineSound.isPlaying()) << "disabling stops it";

    // Calling play() on a disabled source has no effect beyond a log line.
    engineSound.play();
    EXPECT_FALSE(engineSound.isPlaying());
    EXPECT_TRUE(logged("not enabled on an active object"));

    // Starts the sound again through play-on-start, so that deactivating the node has something to
    // stop.
    engineSound.setEnabled(true);
    engineSound.node().setActive(false);
    EXPECT_FALSE(engineSound.isPlaying());
    engineSound.node().setActive(true);
    EXPECT_TRUE(engineSound.isPlaying()) << "reactivated with play-on-start";

    // An unknown name is accepted by setClip(); play() then stays silent and the name appears in
    // the log.
    SoundSource& missing = source("NoSuchClip");
    missing.play();
    EXPECT_FALSE(missing.isPlaying());
    EXPECT_TRUE(logged("no sound clip named \"NoSuchClip\""));
}

TEST_F(SoundSourceTest, VolumeIsClampedToZeroToOne)
{
    SoundSource& s = source("TestSplash");
    for (const auto& [set, expected] : {std::pair{0.5f, 0.5f}, {-1.0f, 0.0f}, {1.5f, 1.0f}}) {
        s.setVolume(set);
        EXPECT_FLOAT_EQ(s.volume(), expected) << set;
    }
}

TEST(AudioClipsTest, LoadsGoodClipsAndSkipsBrokenOnesByName)
{
    Log log;
    std::vector<std::string> lines;
    log.setSink([&](std::string_view line) { lines.emplace_back(line); });
    AudioClips clips;
    // Three of the eight entries are good: Whoosh, Beep and Tune. Silent has no length, Loud has a
    // gain of 3, Odd names an unknown waveform, Shrill has a note of 90000 and Hum an empty list
    // of notes.
    const auto document = nlohmann::json::parse(R"({"clips": {
        "Whoosh": {"length": 1.5, "waveform": "Noise", "startHz": 800, "endHz": 200, "noise": 1, "gain": 0.5},
        "Beep": {"length": 0.1},
        "Silent": {"waveform": "Sine"},
        "Loud": {"length": 1, "gain": 3},
        "Odd": {"length": 1, "waveform": "Banjo"},
        "Tune": {"length": 2, "notes": [220, 330.5, 440]},
        "Shrill": {"length": 1, "notes": [220, 90000]},
        "Hum": {"length": 1, "notes": []}
    }})");
    // False means that at least one clip was skipped, not that nothing was loaded: the three good
    // ones are kept.
    EXPECT_FALSE(clips.load(document, log, "clips.json"));
    EXPECT_EQ(clips.size(), 3u);
    ASSERT_NE(clips.find("Tune"), nullptr);
    EXPECT_EQ(clips.find("Tune")->synth.notes, (std::vector<float>{220.0f, 330.5f, 440.0f}));
    const AudioClip* whoosh = clips.find("Whoosh");
    ASSERT_NE(whoosh, nullptr);
    EXPECT_FLOAT_EQ(whoosh->lengthSeconds, 1.5f);
    EXPECT_EQ(whoosh->synth.waveform, Waveform::Noise);
    EXPECT_FLOAT_EQ(whoosh->synth.endHz, 200.0f);
    EXPECT_FLOAT_EQ(clips.find("Beep")->synth.startHz, 440.0f) << "defaults for what is not given";
    ASSERT_EQ(lines.size(), 5u);
    // Each skipped clip has its own line, which must name both the clip and the document so that
    // the entry can be found.
    for (const char* name : {"\"Silent\"", "\"Loud\"", "\"Odd\"", "\"Shrill\"", "\"Hum\""}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(name) != std::string::npos && l.find("clips.json") != std::string::npos;
        })) << name;
    }
    // A file that cannot be opened is reported by the return value, without an exception.
    EXPECT_FALSE(clips.loadFile("/nonexistent/clips.json", log));
}

} // namespace
} // namespace wf::test
