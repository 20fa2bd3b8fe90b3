// Start-up's sound devices on a real output device (SDL's dummy driver, which takes the mix at
// the pace of a sound card): what the probes cost and what the device does while all is quiet.
// One process, one start: the sound font must still be unloaded when the test begins.
#include "foundation/app_globals.h"
#include "media/mci_player.h"
#include "media/wave_fixtures.h"
#include "platform/audio/audio.h"
#include "platform/audio/midi_player.h"
#include "skin/sound_devices.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "support/within.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using testsupport::Within;

TEST(SoundDevices, StartUpOpensTheDeviceOnceAndLeavesTheSoundFontForTheMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    g_strProgramDir = dir.Path();
    platform::SetAudioOutputPulled(false);
    testsupport::MessageRecorder window;
    ASSERT_FALSE(platform::IsSoundFontLoaded());

    const int opened = platform::GetAudioDeviceOpenCount();
    StartSoundDevices(window.Handle());
    ASSERT_TRUE(g_SoundSwitches.waveDevice);
    EXPECT_TRUE(g_SoundSwitches.midiDevice) << "a sound font is there";
    EXPECT_EQ(platform::GetAudioDeviceOpenCount(), opened + 1)
        << "the probes and the engine share one opening of the device";
    EXPECT_FALSE(platform::IsSoundFontLoaded()) << "no music has played yet";

    // Nothing sounds: the device stops taking the mix, and the next sound starts it again at
    // once, on the thread that plays it.
    EXPECT_TRUE(Within(std::chrono::seconds(2), [] { return !platform::IsAudioDeviceRunning(); }));
    const std::string tone = dir.File("tone.wav");
    testsupport::WriteFile(tone, wavefixture::ToneWave(1000, 0.5, 2205));
    ASSERT_EQ(SoundEngine().PlayFile({tone, 100, 0, 0}), 1);
    EXPECT_TRUE(platform::IsAudioDeviceRunning());
    EXPECT_TRUE(Within(std::chrono::seconds(2), [] { return !platform::IsAudioDeviceRunning(); }))
        << "the sound ended and the device paused again";

    CMCIPlayer music;
    testsupport::WriteFile(
        dir.File("song.mid"),
        wavefixture::MidiFile(0, 480,
                              {wavefixture::NoteOn(0, 60, 100) + wavefixture::NoteOff(480, 60) +
                               wavefixture::EndOfTrack(0)}));
    ASSERT_TRUE(music.Open(window.Handle(), dir.File("song.mid")));
    EXPECT_TRUE(Within(std::chrono::seconds(20), [] { return platform::IsSoundFontLoaded(); }))
        << "the first song loads the font, away from the thread that opened it";
    music.Play();
    EXPECT_TRUE(platform::IsAudioDeviceRunning()) << "music wakes the device";
    music.Close();
    ShutdownSoundDevices();
    EXPECT_FALSE(platform::IsAudioOutputOpen());
}
