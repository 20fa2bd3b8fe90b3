// The sound engine on a real output device (SDL's dummy driver, which takes the mix at the
// pace of a sound card), and without any audio driver at all.
#include "media/mci_player.h"
#include "media/sound_player.h"
#include "platform/audio/audio.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace wavefixture;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because the setenv that follows may invalidate the
    // pointer getenv returned. Whether the variable existed is kept apart from its text, so one
    // that was set but empty comes back as empty instead of being removed.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is held, so the name must outlive the guard, as a string literal does.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

} // namespace

TEST(SoundDevice, SoundsPlayToTheirEndOnTheDevice) {
    // Declared ahead of the player so that the driver is chosen before Init opens the output, and
    // put back only after the player is destroyed.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    platform::SetAudioOutputPulled(false);
    testsupport::TempDir dir;
    platform::MessageTarget window;
    CSoundPlayer player;
    ASSERT_TRUE(player.Init(window.Handle(), 0));
    EXPECT_TRUE(platform::IsAudioOutputOpen());
    const std::string path = dir.File("short.wav");
    testsupport::WriteFile(path, ToneWave(1000, 0.5, 2205)); // 50 ms
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    std::uint16_t id = 0;
    ASSERT_TRUE(player.FindSoundId(path, id));
    std::uint32_t status = platform::kBufferPlaying;
    // At most 500 waits of 10 ms, so a device that stalls fails the test after about five seconds
    // instead of hanging it.
    for (int i = 0; i < 500 && (status & platform::kBufferPlaying); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(player.GetManager().GetStatus(id, status));
    }
    EXPECT_EQ(status, 0u) << "the device played the sound to its end";
    // The buffer's status drops as the device reaches the end, but the playing mark is cleared by
    // a tick. Ticking here makes the next check independent of the engine's own timing.
    player.GetManager().OnTick();
    EXPECT_FALSE(player.GetManager().IsPlaying(id));
    player.Shutdown();
    EXPECT_FALSE(platform::IsAudioOutputOpen());
    EXPECT_TRUE(CanMciDevicePlay("Waveaudio"));
}

TEST(SoundDevice, WithoutAnAudioDriverNothingStarts) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    platform::SetAudioOutputPulled(false);
    platform::MessageTarget window;
    CSoundPlayer player;
    EXPECT_FALSE(player.Init(window.Handle(), 0));
    EXPECT_FALSE(player.GetManager().IsReady());
    EXPECT_FALSE(CanMciDevicePlay("Waveaudio")) << "the shell then reports no sound support";
    EXPECT_FALSE(CanMciDevicePlay("Sequencer"));
    CMCIPlayer music;
    testsupport::TempDir dir;
    testsupport::WriteFile(
        dir.File("song.mid"),
        MidiFile(0, 480, {NoteOn(0, 60, 100) + NoteOff(480, 60) + EndOfTrack(0)}));
    EXPECT_FALSE(music.Open(window.Handle(), dir.File("song.mid")));
}
