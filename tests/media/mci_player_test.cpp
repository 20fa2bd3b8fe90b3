// The music player over a pulled output: MIDI files written by the test, their lengths from
// the tempo map, and the position as the mix is rendered.
#include "media/mci_player.h"
#include "media/mci_player_thread.h"
#include "platform/audio/audio.h"
#include "platform/audio/midi_player.h"
#include "support/rendered_mix.h"
#include "support/sound_font.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace wavefixture;
using mixtest::Pull;
using testsupport::TempDir;

namespace {

// Level over both channels together; exactly 0 means complete silence. The input must not be
// empty, as its size is the divisor.
double Rms(const std::vector<float>& stereo) {
    double sum = 0;
    for (float s : stereo)
        sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(stereo.size()));
}

// One middle C held for `ticks` at 480 ticks a quarter note and the default 120 beats a
// minute: 480 ticks are 500 ms.
std::string OneNote(std::uint32_t ticks) {
    // The end of track comes with no further delay, so the song is as long as the note: 1440 ticks
    // last 1500 ms.
    return MidiFile(0, 480, {NoteOn(0, 60, 100) + NoteOff(ticks, 60) + EndOfTrack(0)});
}

using Recorder = testsupport::MessageRecorder;

class MciPlayerTest : public ::testing::Test {
protected:
    // Runs before each test. With pulled output no device consumes the mix, so songs advance by
    // exactly what a test pulls. The configuration directory is redirected before any volume is
    // set, which keeps the user's own settings untouched.
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1); // where the line volumes are kept
        // A fatal failure here skips the test body, which could not open a song without a sound
        // font.
        ASSERT_TRUE(testsupport::LoadSoundFontFirst());
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
    TempDir dir;
    platform::MessageTarget parent;
};

} // namespace

TEST_F(MciPlayerTest, LengthFollowsTheTempoMap) {
    // Lengths are in milliseconds, worked out by hand. The tempo change plays 480 ticks at 500 ms
    // a quarter and 480 at 1000, together 1500. In type 1 files one track's tempo governs the
    // others, and the latest end counts: 480 + 1440 ticks are four quarters, 2000 ms. In 0xE728
    // the high byte is -25, so 25 * 40 = 1000 ticks pass a second whatever the tempo. The
    // running-status case leaves out the second status byte and ends its note with velocity 0.
    const struct {
        const char* name;
        std::string file;
        long length;
    } cases[] = {
        {"default tempo", OneNote(480), 500},
        {"tempo change halfway",
         MidiFile(0, 480,
                  {TempoEvent(0, 500000) + NoteOn(0, 60, 100) + NoteOff(480, 60) +
                   TempoEvent(0, 1000000) + NoteOn(0, 64, 100) + NoteOff(480, 64) + EndOfTrack(0)}),
         1500},
        {"tempo in the first track of a type 1 file",
         MidiFile(1, 480,
                  {TempoEvent(0, 250000) + EndOfTrack(0),
                   NoteOn(0, 60, 100) + NoteOff(960, 60) + EndOfTrack(0)}),
         500},
        {"a later end in another track",
         MidiFile(1, 480,
                  {EndOfTrack(0), NoteOn(0, 60, 100) + NoteOff(480, 60) + EndOfTrack(0),
                   NoteOn(0, 67, 100) + NoteOff(480, 67) + EndOfTrack(1440)}),
         2000},
        {"SMPTE division: 25 frames of 40 ticks a second",
         MidiFile(0, 0xE728, {NoteOn(0, 60, 100) + NoteOff(1500, 60) + EndOfTrack(0)}), 1500},
        {"running status",
         MidiFile(0, 480,
                  {NoteOn(0, 60, 100) + Vlq(240) + std::string("\x3C\x00", 2) + EndOfTrack(240)}),
         500},
        // 2^28 ticks of 16.8 s each: the length stops at the largest 32-bit count.
        {"longer than a 32-bit count of milliseconds",
         MidiFile(0, 1, {TempoEvent(0, 0xFFFFFF) + EndOfTrack(0x0FFFFFFF)}), 2147483647},
    };
    for (const auto& c : cases) {
        CMCIPlayer player;
        ASSERT_TRUE(player.Open(parent.Handle(), Write("song.mid", c.file))) << c.name;
        EXPECT_EQ(player.GetLength(), c.length) << c.name;
    }
}

TEST_F(MciPlayerTest, OpenRefusesWhatItCannotPlay) {
    const std::string song = Write("song.mid", OneNote(480));
    // Begins with the right signature, so a check of the first four bytes alone would accept it.
    const std::string noise = Write("noise.mid", "MThd but not really a MIDI file");
    const std::string noTrack = Write("empty.mid", MidiFile(0, 480, {}));
    // Has a proper track, so the division is the one thing wrong; it would be the divisor when
    // ticks become time.
    const std::string zeroDivision = Write("zero.mid", MidiFile(0, 0, {EndOfTrack(0)}));
    const struct {
        const char* name;
        platform::Hwnd parent;
        std::string path;
    } cases[] = {{"empty path", parent.Handle(), ""},
                 {"no parent", platform::Hwnd(), song},
                 {"missing file", parent.Handle(), dir.File("missing.mid")},
                 {"not a MIDI file", parent.Handle(), noise},
                 {"no track", parent.Handle(), noTrack},
                 {"division 0", parent.Handle(), zeroDivision}};
    for (const auto& c : cases) {
        CMCIPlayer player;
        EXPECT_FALSE(player.Open(c.parent, c.path)) << c.name;
        // A refused open has to leave the player as if nothing had been tried.
        EXPECT_FALSE(player.IsOpen()) << c.name;
        EXPECT_EQ(player.GetLength(), 0) << c.name;
        EXPECT_EQ(player.GetPosition(), 0) << c.name;
    }
}

TEST_F(MciPlayerTest, OpeningASecondFileClosesTheFirst) {
    CMCIPlayer player;
    ASSERT_TRUE(player.Open(parent.Handle(), Write("a.mid", OneNote(480))));
    // The first song must be sounding, or the silence checked below would prove nothing.
    player.Play();
    // Opened by the name as given: only this spelling exists.
    ASSERT_TRUE(player.Open(parent.Handle(), Write("B.MID", OneNote(1440))));
    EXPECT_EQ(player.GetLength(), 1500);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(Rms(Pull(4410)), 0.0) << "the first song no longer plays, the second not yet";
    // Fails on a case-sensitive file system, where B.MID is a different name, and leaves no song
    // open, neither the new nor the old.
    ASSERT_FALSE(player.Open(parent.Handle(), dir.File("b.mid")));
    EXPECT_FALSE(player.IsOpen()) << "a failed open still closed the file before";
}

TEST_F(MciPlayerTest, PositionAdvancesAsTheMixIsRenderedAndStopsAtTheLength) {
    CMCIPlayer player;
    ASSERT_TRUE(player.Open(parent.Handle(), Write("song.mid", OneNote(480))));
    EXPECT_EQ(Rms(Pull(4410)), 0.0) << "nothing before play";
    EXPECT_EQ(player.GetPosition(), 0);
    player.Play();
    // 44.1 frames make a millisecond, so 250 * 441 / 10 = 11025 frames are 250 ms, and the
    // position has to match exactly.
    const std::vector<float> heard = Pull(250 * 441 / 10);
    EXPECT_GT(Rms(heard), 0.01) << "the note sounds";
    EXPECT_EQ(player.GetPosition(), 250);

    player.Pause();
    // The mix is still pulled while paused; it must be silent and must not move the position, or
    // Resume would skip part of the song.
    EXPECT_EQ(Rms(Pull(4410)), 0.0);
    EXPECT_EQ(player.GetPosition(), 250);
    player.Resume();
    Pull(100 * 441 / 10);
    EXPECT_EQ(player.GetPosition(), 350);
    // A full second from 350 ms runs well past the end at 500, so the position has to be held at
    // the length.
    Pull(44100);
    EXPECT_EQ(player.GetPosition(), player.GetLength()) << "the driver moves on at the length";
    Pull(44100);
    EXPECT_EQ(player.GetPosition(), 500);
}

TEST_F(MciPlayerTest, SeekStopsAtTheNewPosition) {
    CMCIPlayer player;
    ASSERT_TRUE(player.Open(parent.Handle(), Write("song.mid", OneNote(1440))));
    player.Play();
    // 100 ms of playing first, so that the seek meets a song in motion.
    Pull(44100 / 10);
    player.Seek(1200);
    EXPECT_EQ(player.GetPosition(), 1200);
    Pull(4410);
    EXPECT_EQ(player.GetPosition(), 1200) << "seeking stopped the music";
    player.Play();
    Pull(4410);
    // Play goes on from the position sought, 1200 + 100, and not from the start.
    EXPECT_EQ(player.GetPosition(), 1300);
    // A target past the end is limited to the length.
    player.Seek(99999);
    EXPECT_EQ(player.GetPosition(), 1500);
    player.SeekStart();
    EXPECT_EQ(player.GetPosition(), 0);
}

TEST_F(MciPlayerTest, SpeedScalesTime) {
    CMCIPlayer player;
    ASSERT_TRUE(player.Open(parent.Handle(), Write("song.mid", OneNote(1440))));
    // Speed is in thousandths, so 1000 is normal.
    EXPECT_EQ(player.GetSpeed(), 1000);
    player.SetSpeed(2000);
    EXPECT_EQ(player.GetSpeed(), 2000);
    player.Play();
    Pull(4410);
    EXPECT_EQ(player.GetPosition(), 200);
    // Changed while playing: the new rate applies from here on and the 200 ms already reached
    // stay. Another 100 ms at half speed add 50.
    player.SetSpeed(500);
    Pull(4410);
    EXPECT_EQ(player.GetPosition(), 250);
}

TEST_F(MciPlayerTest, VolumeAndTheMusicLineScaleTheLevelAsItPlays) {
    // An organ holds its level, so stretches one after another can be compared.
    const std::string organ =
        std::string("\x00\xC0\x10", 3) + NoteOn(0, 60, 100) + NoteOff(480 * 6, 60) + EndOfTrack(0);
    // The note lasts 480 * 6 ticks, 3000 ms, while the pulls below add up to 1500 ms, so it does
    // not end during a measurement.
    CMCIPlayer player;
    ASSERT_TRUE(player.Open(parent.Handle(), Write("organ.mid", MidiFile(0, 480, {organ}))));
    EXPECT_EQ(player.GetVolume(), 1000);
    player.Play();
    Pull(22050); // past the attack
    // The reference level, taken over 200 ms; the later stretches have the same length, so their
    // ratios compare like with like.
    const double full = Rms(Pull(8820));
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(Rms(Pull(8820)) / full, 1.0, 0.03) << "the organ holds its level";
    player.SetVolume(500);
    EXPECT_NEAR(Rms(Pull(8820)) / full, 0.5, 0.03);
    // Back to full before the lines are tried, so that their gain is measured on its own.
    player.SetVolume(1000);
    platform::SetAudioLineVolume(platform::AudioLine::Effects, 0, 0);
    EXPECT_NEAR(Rms(Pull(8820)) / full, 1.0, 0.03) << "the effects line leaves the music alone";
    // 32768 of 65535 is about a half, and its square a quarter.
    platform::SetAudioLineVolume(platform::AudioLine::Music, 32768, 32768);
    EXPECT_NEAR(Rms(Pull(8820)) / full, 0.25, 0.03) << "a line's gain is its value squared";
    // Line volumes belong to the platform layer and outlive this player, so they are put back to
    // full for what runs next.
    platform::SetAudioLineVolume(platform::AudioLine::Effects, 65535, 65535);
    platform::SetAudioLineVolume(platform::AudioLine::Music, 65535, 65535);
}

TEST_F(MciPlayerTest, CommandsWithoutAFileDoNothing) {
    CMCIPlayer player;
    player.SeekStart(); // the shell rewinds before it opens
    player.Play();
    // Not remembered for a later file either: the volume still reads 0 below, whereas an open
    // player starts at 1000.
    player.SetVolume(10);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetLength(), 0);
    EXPECT_EQ(player.GetVolume(), 0);
    EXPECT_EQ(player.GetSpeed(), 0);
}

TEST_F(MciPlayerTest, DeviceProbes) {
    // Type names are matched without regard to case.
    const struct {
        const char* type;
        bool canPlay;
    } cases[] = {{"Sequencer", true}, {"sequencer", true}, {"Waveaudio", true},
                 {"WAVEAUDIO", true}, {"CDAudio", false},  {"NoSuchDevice", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CanMciDevicePlay(c.type), c.canPlay) << c.type;
    // Takes the font away to show that the sequencer depends on it while wave playback does not;
    // even a valid song then fails to open.
    platform::SetSoundFontPath(dir.File("missing.sf2"));
    EXPECT_FALSE(CanMciDevicePlay("Sequencer")) << "no sound font, no music";
    EXPECT_TRUE(CanMciDevicePlay("Waveaudio"));
    CMCIPlayer player;
    EXPECT_FALSE(player.Open(parent.Handle(), Write("song.mid", OneNote(480))));
    // The path is not tied to the player, so the missing file must not stay set.
    platform::SetSoundFontPath("");
    EXPECT_TRUE(CanMciDevicePlay("Sequencer"));
}

TEST_F(MciPlayerTest, CdDoorWithoutADriveReportsIt) {
    struct stat st;
    // With a drive present the call could really move its door, and the expected error would not
    // come.
    if (stat("/dev/cdrom", &st) == 0) GTEST_SKIP() << "this machine has a CD drive";
    EXPECT_EQ(SetCdDoor(true, 0), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciPlayerTest, ThreadPlayerReportsOpenPositionsAndClose) {
    Recorder owner;
    {
        // The inner scope destroys the player before the instance pointer is checked for null.
        CMCIPlayerThread thread;
        EXPECT_EQ(CMCIPlayerThread::GetInstance(), &thread);
        // Start is refused until Init has supplied a window and message. The file is written all
        // the same, and the second Start uses it.
        EXPECT_FALSE(thread.Start(Write("song.mid", OneNote(480)), 0, 10)) << "not ready";
        ASSERT_TRUE(thread.Init(owner.Handle(), platform::WM_APP + 3));
        ASSERT_TRUE(thread.Start(dir.File("song.mid"), 0, 10));
        std::atomic<bool> done{false};
        // Stands in for the audio device. Each turn renders 10 ms of music and sleeps about 1 ms,
        // so the 500 ms song is through after some 50 turns, while the main thread pumps the
        // messages.
        std::thread output([&] {
            while (!done) {
                Pull(441);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // Bounded, so a missing close message makes the checks below fail instead of hanging the
        // test.
        for (int i = 0; i < 2000; ++i) {
            platform::PumpOne(5);
            if (!owner.messages.empty() && owner.messages.back().lParam == -16) break;
        }
        // The flag is set before the join, which would otherwise wait for good. No fatal assertion
        // may stand between starting and joining this thread: an early return would destroy it
        // unjoined and end the program.
        done = true;
        output.join();
        thread.StopThread(1000);
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_EQ(CMCIPlayerThread::GetInstance(), nullptr);

    const auto& m = owner.messages;
    // Open, at least one position and close; the indexing from both ends below relies on that.
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m.front().id, platform::WM_APP + 3);
    // The opening message carries -16 and the length, position reports carry position and length,
    // and the closing one has -16 in both. The cast matches the unsigned type of wParam.
    EXPECT_EQ(m.front().wParam, static_cast<std::uintptr_t>(-16));
    EXPECT_EQ(m.front().lParam, 500);
    for (std::size_t i = 1; i + 1 < m.size(); ++i) {
        EXPECT_EQ(m[i].lParam, 500);
        // The first report has no position before it: the opening message's -16 is a huge number
        // when unsigned and would break the comparison.
        if (i > 1) {
            EXPECT_GE(m[i].wParam, m[i - 1].wParam);
        }
    }
    EXPECT_EQ(m[m.size() - 2].wParam, 500u) << "the last report is at the length";
    EXPECT_EQ(m.back().wParam, static_cast<std::uintptr_t>(-16));
    EXPECT_EQ(m.back().lParam, -16);
}

TEST_F(MciPlayerTest, ThreadPlayerStopsWhenAsked) {
    Recorder owner;
    CMCIPlayerThread thread;
    ASSERT_TRUE(thread.Init(owner.Handle(), platform::WM_APP + 4));
    // Nothing renders: the song never advances, so only the stop can end it.
    ASSERT_TRUE(thread.Start(Write("song.mid", OneNote(480)), 0, 60000));
    thread.StopThread(0);
    EXPECT_FALSE(thread.IsRunning());
    // The close message may still be queued when the thread has ended, so it is pumped for, up to
    // 100 turns.
    for (int i = 0; i < 100 && (owner.messages.empty() || owner.messages.back().lParam != -16); ++i)
        platform::PumpOne(5);
    ASSERT_GE(owner.messages.size(), 2u);
    EXPECT_EQ(owner.messages.back().lParam, -16);

    // Cleared so that the check at the end sees messages of the second run alone.
    owner.messages.clear();
    // Start succeeds even for a missing file, because the file is opened later, on the thread.
    ASSERT_TRUE(thread.Start(dir.File("missing.mid"), 0, 10));
    thread.StopThread(1000);
    // Gives a stray message the chance to arrive before the list is declared empty.
    for (int i = 0; i < 10; ++i)
        platform::PumpOne(5);
    EXPECT_TRUE(owner.messages.empty()) << "a file that cannot open ends the thread silently";
}
