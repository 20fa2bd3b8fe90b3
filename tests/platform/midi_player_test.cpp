// The MIDI player while its sound font loads on a worker thread: opening and playing do not
// wait for it, the song starts from its beginning once the synthesizer can sound, and every
// command given meanwhile holds. Each case names the font by a path of its own, so that its
// first song finds no synthesizer loaded and must wait for one.
#include "media/wave_fixtures.h"
#include "platform/audio/midi_player.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Holds every sound font load until released, or at the latest for a few seconds: code that
// waited for the load would otherwise hang the test; it shows as TimedOut instead.
class LoadGate {
public:
    LoadGate() {
        HoldSoundFontLoads(true);
        watchdog_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!changed_.wait_for(lock, 3s, [this] { return released_; })) timedOut_ = true;
            HoldSoundFontLoads(false);
        });
    }
    ~LoadGate() { Release(); }
    LoadGate(const LoadGate&) = delete;
    LoadGate& operator=(const LoadGate&) = delete;

    // Lets the load run and waits until it has ended.
    void Release() {
        if (!watchdog_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        watchdog_.join();
        EXPECT_TRUE(WaitForSoundFontLoads(20s)) << "the load ends";
    }
    bool TimedOut() {
        std::lock_guard<std::mutex> lock(mutex_);
        return timedOut_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool timedOut_ = false;
    std::thread watchdog_;
};

double Rms(const std::vector<float>& stereo) {
    double sum = 0;
    for (float s : stereo)
        sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(stereo.size()));
}

// One middle C from the song's start, held 1.5 s (480 ticks are 500 ms).
std::string HeldNote() {
    using namespace wavefixture;
    return MidiFile(0, 480, {NoteOn(0, 60, 100) + NoteOff(1440, 60) + EndOfTrack(0)});
}

class MidiPlayerLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Finished loads of earlier cases must not be mistaken for this case's.
        ASSERT_TRUE(WaitForSoundFontLoads(20s));
        const std::string installed = GetSoundFontPath();
        if (installed.empty()) GTEST_SKIP() << "no sound font installed";
        ASSERT_EQ(::symlink(installed.c_str(), dir.File("font.sf2").c_str()), 0);
        SetSoundFontPath(dir.File("font.sf2"));
        testsupport::WriteFile(dir.File("song.mid"), HeldNote());
    }
    void TearDown() override { SetSoundFontPath(""); }

    std::vector<float> Pull(int ms) {
        const int frames = ms * kAudioRate / 1000;
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        lastRenderSounding = mixer.Render(out.data(), frames);
        return out;
    }

    testsupport::TempDir dir;
    AudioMixer mixer;
    bool lastRenderSounding = false;
};

} // namespace

TEST_F(MidiPlayerLoadTest, PlayReturnsAtOnceAndTheSongStartsWhenTheFontIsThere) {
    LoadGate gate;
    MidiPlayer player(mixer);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.Open(dir.File("song.mid")));
    player.Play();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(gate.TimedOut()) << "opening and playing waited for the sound font";
    EXPECT_LT(took, 1s);

    EXPECT_EQ(Rms(Pull(100)), 0.0) << "no synthesizer yet: nothing sounds";
    EXPECT_TRUE(lastRenderSounding) << "the output keeps running to take the font at once";
    EXPECT_EQ(player.GetPosition(), 0) << "the song's time waits for its sound";
    EXPECT_TRUE(player.IsPlaying());

    gate.Release();
    const std::vector<float> first = Pull(10);
    EXPECT_GT(Rms(first), 0.001) << "the first note sounds from the first frames";
    Pull(240);
    EXPECT_EQ(player.GetPosition(), 250) << "counted from when the sound started";
    EXPECT_TRUE(IsSoundFontLoaded());
}

TEST_F(MidiPlayerLoadTest, CommandsGivenWhileTheFontLoadsHold) {
    using namespace wavefixture;
    testsupport::WriteFile(
        dir.File("long.mid"),
        MidiFile(0, 480, {NoteOn(0, 64, 100) + NoteOff(2880, 64) + EndOfTrack(0)}));
    const struct {
        const char* name;
        void (*during)(MidiPlayer& player, const std::string& other);
        bool sounds;
        long position; // after 100 ms rendered once the font is there
        long length;
        bool soundsWhenPlayed; // then played (again)
    } cases[] = {
        {"pause", [](MidiPlayer& p, const std::string&) { p.Pause(); }, false, 0, 1500, true},
        {"close", [](MidiPlayer& p, const std::string&) { p.Close(); }, false, 0, 0, false},
        // The note began before the new position: a seek leaves it unsounded, as it does
        // with a synthesizer at hand.
        {"seek", [](MidiPlayer& p, const std::string&) { p.Seek(700); }, false, 800, 1500, false},
        {"another song",
         [](MidiPlayer& p, const std::string& other) {
             ASSERT_TRUE(p.Open(other));
             p.Play();
         },
         true, 100, 3000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A font of its own per case: each starts with no synthesizer loaded.
        const std::string font = dir.File(std::string(c.name) + ".sf2");
        ASSERT_EQ(::symlink(GetSoundFontPath().c_str(), font.c_str()), 0);
        SetSoundFontPath(font);
        LoadGate gate;
        MidiPlayer player(mixer);
        ASSERT_TRUE(player.Open(dir.File("song.mid")));
        player.Play();
        Pull(10);
        c.during(player, dir.File("long.mid"));
        gate.Release();
        EXPECT_FALSE(gate.TimedOut());
        EXPECT_EQ(Rms(Pull(100)) > 0.001, c.sounds);
        EXPECT_EQ(player.GetPosition(), c.position);
        EXPECT_EQ(player.GetLength(), c.length);
        player.Play();
        EXPECT_EQ(Rms(Pull(100)) > 0.001, c.soundsWhenPlayed);
    }
}

TEST_F(MidiPlayerLoadTest, APlayerGoneBeforeTheFontLoadedLeavesItForTheNextSong) {
    {
        LoadGate gate;
        {
            MidiPlayer player(mixer);
            ASSERT_TRUE(player.Open(dir.File("song.mid")));
            player.Play();
            Pull(10);
        } // the load still runs
        gate.Release();
    }
    LoadGate gate; // a load now would keep the next song silent
    MidiPlayer next(mixer);
    ASSERT_TRUE(next.Open(dir.File("song.mid")));
    next.Play();
    EXPECT_GT(Rms(Pull(50)), 0.001) << "the font loaded for the player gone plays this song";
    next.Close();

    MidiPlayer third(mixer);
    ASSERT_TRUE(third.Open(dir.File("song.mid")));
    third.Play();
    EXPECT_GT(Rms(Pull(50)), 0.001) << "and the one after";
    EXPECT_FALSE(gate.TimedOut());
}

TEST_F(MidiPlayerLoadTest, AFontThatFailsToLoadLeavesTheSongSilent) {
    // It begins as a sound font, so it is found, but it holds nothing more.
    testsupport::WriteFile(dir.File("broken.sf2"), std::string("RIFF\x04\0\0\0sfbk", 12));
    SetSoundFontPath(dir.File("broken.sf2"));
    ASSERT_TRUE(IsMidiSynthAvailable());
    MidiPlayer player(mixer);
    ASSERT_TRUE(player.Open(dir.File("song.mid")));
    player.Play();
    ASSERT_TRUE(WaitForSoundFontLoads(20s));
    EXPECT_EQ(Rms(Pull(100)), 0.0);
    EXPECT_FALSE(lastRenderSounding) << "the output may rest";
    EXPECT_EQ(player.GetPosition(), 0);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(MidiPlayerLoadTest, TheProcessEndsWithALoadStillRunning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HoldSoundFontLoads(true);             // never released: the exit lets it go and waits
            auto* player = new MidiPlayer(mixer); // left to the end, as a global player is
            if (!player->Open(dir.File("song.mid"))) std::exit(2);
            player->Play();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
