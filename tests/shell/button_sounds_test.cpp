// The click and hover sounds of the skinned buttons: the hover state machine alone, then the
// sounds that reach the mixer (a pulled output the test renders) for a run of reports.
#include "shell/button_sounds.h"

#include "media/wave_fixtures.h"
#include "platform/audio/audio.h"
#include "skin/skin_button.h"
#include "skin/sound_devices.h"
#include "support/message_recorder.h"
#include "support/rendered_mix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using testsupport::TempDir;
using Sound = CButtonSounds::Sound;

namespace {

using mixtest::RenderedRms;

struct Report {
    int id;
    std::intptr_t code;
    Sound sound;
    int lastHovered;
};

} // namespace

TEST(ButtonSoundsTest, HoverSoundsOncePerVisitToAButton) {
    const Report run[] = {
        {1000, kButtonNotifyMouseMove, Sound::Hover, 1000},
        {1000, kButtonNotifyMouseMove, Sound::None, 1000}, // still over it
        {1000, kButtonNotifyPressed, Sound::None, 1000},
        {1000, kButtonNotifyMouseMove, Sound::None, 1000}, // moves while pressed
        {1000, kButtonNotifyReleased, Sound::Click, 1000},
        {1001, kButtonNotifyMouseMove, Sound::Hover, 1001}, // straight onto another button
        {1000, kButtonNotifyMouseMove, Sound::Hover, 1000}, // and back
        {1000, kButtonNotifyMouseLeave, Sound::None, -1},
        {1000, kButtonNotifyMouseMove, Sound::Hover, 1000}, // comes back after leaving
        {1000, kButtonNotifyRightPressed, Sound::None, 1000},
        {1001, kButtonNotifyMouseLeave, Sound::None, -1}, // a leave forgets whatever was hovered
        {1001, kButtonNotifyReleased, Sound::Click, -1},  // a release off the button still clicks
        {1002, 9, Sound::None, -1},
    };
    CButtonSounds sounds;
    EXPECT_EQ(sounds.LastHovered(), -1);
    int step = 0;
    for (const Report& r : run) {
        EXPECT_EQ(sounds.OnNotify(r.id, r.code), r.sound) << "step " << step;
        EXPECT_EQ(sounds.LastHovered(), r.lastHovered) << "step " << step;
        ++step;
    }
}

namespace {

// Tells the click (a loud tone) from the hover sound (a soft one) by their level.
enum class Heard { Nothing, Click, Hover };

class ButtonSoundsPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        ASSERT_TRUE(SoundEngine().Init(window.Handle(), 0));
        g_SoundSwitches = {false, false, true, true};
        testsupport::WriteFile(dir.File("click.wav"), wavefixture::ToneWave(1000, 0.8, 441));
        testsupport::WriteFile(dir.File("over.wav"), wavefixture::ToneWave(1000, 0.1, 441));
        sounds.SetFiles(dir.File("click.wav"), dir.File("over.wav"));
    }
    void TearDown() override {
        ShutdownSoundDevices();
        g_SoundSwitches = SoundSwitches();
    }

    Heard Play(int id, std::intptr_t code) {
        sounds.Play(id, code);
        const double rms = RenderedRms(441);
        if (rms == 0) return Heard::Nothing;
        return rms > 0.3 ? Heard::Click : Heard::Hover;
    }

    TempDir dir;
    testsupport::MessageRecorder window;
    CButtonSounds sounds;
};

} // namespace

TEST_F(ButtonSoundsPlayTest, ClickAndHoverReachTheMixerAtFullVolume) {
    EXPECT_EQ(Play(1000, kButtonNotifyMouseMove), Heard::Hover);
    EXPECT_EQ(Play(1000, kButtonNotifyMouseMove), Heard::Nothing);
    EXPECT_EQ(Play(1000, kButtonNotifyReleased), Heard::Click);
    EXPECT_EQ(Play(1000, kButtonNotifyMouseLeave), Heard::Nothing);
    EXPECT_EQ(Play(1000, kButtonNotifyMouseMove), Heard::Hover);
}

TEST_F(ButtonSoundsPlayTest, WithEffectsOffNothingPlaysAndNothingIsRemembered) {
    g_SoundSwitches.waveOn = false;
    EXPECT_EQ(Play(1000, kButtonNotifyMouseMove), Heard::Nothing);
    EXPECT_EQ(Play(1000, kButtonNotifyReleased), Heard::Nothing);
    EXPECT_EQ(sounds.LastHovered(), -1);
    g_SoundSwitches.waveOn = true;
    EXPECT_EQ(Play(1000, kButtonNotifyMouseMove), Heard::Hover)
        << "the first move with effects on is a new visit";
}

TEST_F(ButtonSoundsPlayTest, AMissingSoundFilePlaysNothing) {
    sounds.SetFiles("", dir.File("no-such.wav"));
    EXPECT_EQ(Play(1000, kButtonNotifyReleased), Heard::Nothing);
    EXPECT_EQ(Play(1000, kButtonNotifyMouseMove), Heard::Nothing);
    EXPECT_EQ(sounds.LastHovered(), 1000);
}
