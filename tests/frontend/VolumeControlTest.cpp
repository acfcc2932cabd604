// The settings' sound and music volumes: stored under their own keys, heard at once through the
// engine's mixer, brought back at the next start, and a hand-edited value used as the nearest
// step with a log line.

#include "FrontendRig.h"

#include "frontend/VolumeControl.h"
#include "platform/audio/AudioMixer.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

constexpr const char* kSound = "Mainmenu/SettingsPanel/Box/Sound";
constexpr const char* kMusic = "Mainmenu/SettingsPanel/Box/Music";

// Leaves the settings panel open, with time run before and after the press. A failed ASSERT in
// here returns from this helper alone, and the calling test carries on.
void openSettings(FrontendRig& rig)
{
    rig.openMainMenu();
    rig.run(2.0);
    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Settings"));
    rig.run(1.0);
}

float mixed(FrontendRig& rig, AudioChannel channel)
{
    const AudioMixer* mixer = AudioMixer::find(rig.engine);
    // A volume lies between 0 and 1, so -1 makes a missing mixer fail the comparisons instead of
    // passing for silence.
    return mixer ? mixer->volume(channel) : -1.0f;
}

TEST(VolumeControl, EachStepIsStoredUnderItsOwnKeyAndHeardAtOnce)
{
    FrontendRig rig;
    openSettings(rig);
    const std::string soundValue = std::string(kSound) + "/Value";
    EXPECT_EQ(rig.node(soundValue).getComponent<TextLabel>()->text(), "10") << "full volume on a fresh store";
    EXPECT_FALSE(rig.button(std::string(kSound) + "/Louder").canPress()) << "already at the top";

    // Volumes are kept as whole steps from 0 to 10 and heard as tenths: three presses take the
    // sound from 10 to 7, heard as 0.7, and one takes the music to 9, heard as 0.9. The different
    // counts show that neither control moves the other.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.click(std::string(kSound) + "/Softer"));
    ASSERT_TRUE(rig.click(std::string(kMusic) + "/Softer"));
    // The fallback of -1 is not a valid step, so a key that was never written cannot match.
    EXPECT_EQ(rig.stored("SoundVolume", -1), 7);
    EXPECT_EQ(rig.stored("MusicVolume", -1), 9);
    EXPECT_FLOAT_EQ(mixed(rig, AudioChannel::Sound), 0.7f);
    EXPECT_FLOAT_EQ(mixed(rig, AudioChannel::Music), 0.9f);
    EXPECT_EQ(rig.node(soundValue).getComponent<TextLabel>()->text(), "7");
    EXPECT_FLOAT_EQ(rig.node(std::string(kSound) + "/Bar/Fill").getComponent<ImageWidget>()->fillAmount(), 0.7f);

    // Down to silence, where the step down stops taking presses.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(rig.click(std::string(kSound) + "/Softer"));
    EXPECT_EQ(rig.stored("SoundVolume", -1), 0);
    EXPECT_FLOAT_EQ(mixed(rig, AudioChannel::Sound), 0.0f);
    // At 0 the press is refused, so the stored step cannot drop to -1.
    EXPECT_FALSE(rig.click(std::string(kSound) + "/Softer"));
    EXPECT_EQ(rig.stored("SoundVolume", -1), 0);
    ASSERT_TRUE(rig.click(std::string(kSound) + "/Louder"));
    EXPECT_EQ(rig.stored("SoundVolume", -1), 1);
}

TEST(VolumeControl, TheSettingsShowTheStoredVolumesWhenTheyOpenAgain)
{
    FrontendRig rig;
    // Stored before the menu opens. The 3 lies inside the range and the 0 at its lower end, where
    // one of the two buttons has to refuse.
    rig.store("SoundVolume", 3);
    rig.store("MusicVolume", 0);
    openSettings(rig);
    EXPECT_EQ(rig.node(std::string(kSound) + "/Value").getComponent<TextLabel>()->text(), "3");
    EXPECT_EQ(rig.node(std::string(kMusic) + "/Value").getComponent<TextLabel>()->text(), "0");
    EXPECT_FALSE(rig.button(std::string(kMusic) + "/Softer").canPress());
    EXPECT_TRUE(rig.button(std::string(kMusic) + "/Louder").canPress());
}

TEST(VolumeControl, TheStoredVolumesReachTheMixerAtStartAndAHandEditedOneIsClamped)
{
    struct Case {
        std::optional<std::int32_t> stored;
        float heard;
        bool logged;
    };
    // An absent value means full volume and is not logged. The ends 0 and 10 are valid and stay
    // quiet too, while -3 is heard as step 0 and 25 as step 10, each with a log line.
    const Case cases[] = {
        {std::nullopt, 1.0f, false}, {0, 0.0f, false}, {4, 0.4f, false},
        {10, 1.0f, false},           {-3, 0.0f, true}, {25, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        FrontendRig rig;
        if (c.stored) rig.store("MusicVolume", *c.stored);
        VolumeControl::applyStored(rig.engine);
        EXPECT_FLOAT_EQ(mixed(rig, AudioChannel::Music), c.heard);
        // The sound has no stored value in these cases, so it stays at full volume whatever
        // happens to the music.
        EXPECT_FLOAT_EQ(mixed(rig, AudioChannel::Sound), 1.0f);
        EXPECT_EQ(rig.matching("log Stored \"MusicVolume\"").size(), c.logged ? 1u : 0u);
        // Clamping changes what is heard and not what is stored: 25 stays 25, and an absent key
        // stays absent and reads as -1.
        EXPECT_EQ(rig.stored("MusicVolume", -1), c.stored.value_or(-1)) << "reading changes nothing stored";
    }
}

} // namespace
} // namespace wf::test
