// The background music: the playlist's order as an index sequence, as the names the skin
// gives, and as the songs the player actually starts (MIDI files of different lengths,
// rendered through a pulled output so each song ends when the test has heard it all).
#include "shell/background_music.h"
#include "shell/music_playlist.h"

#include "foundation/ini_file.h"
#include "media/wave_fixtures.h"
#include "platform/audio/audio.h"
#include "skin/shell_services.h"
#include "skin/sound_devices.h"
#include "support/sound_font.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

// One step of the playlist in a form that gtest can compare and print.
struct Played {
    std::uint16_t index;
    bool opening;
    bool operator==(const Played& o) const { return index == o.index && opening == o.opening; }
};

// gtest prints failed comparisons with this: the opening step at index 0 reads "1.mid @0".
std::ostream& operator<<(std::ostream& out, const Played& p) {
    return out << (p.opening ? "1.mid" : "key ") << " @" << p.index;
}

// Feeds each returned index into the next call, beginning before the first song. With a count of
// 1, three steps give index 0 as the opening song, then 1, then 0 as an ordinary key.
std::vector<Played> Steps(int count, int n) {
    std::vector<Played> out;
    std::uint16_t index = CMusicPlaylist::kBeforeFirst;
    for (int i = 0; i < n; ++i) {
        const CMusicPlaylist::Step step = CMusicPlaylist::NextStep(index, count);
        index = step.index;
        out.push_back({step.index, step.opening});
    }
    return out;
}

constexpr std::uint16_t kNone = CMusicPlaylist::kBeforeFirst;

} // namespace

// With no songs, or a negative count, the index swaps between 0 and kNone and every step is the
// opening song. Otherwise the opening song comes once and the keys run 1 to count and then 0, so a
// count of 3 repeats after four songs.
TEST(MusicPlaylistTest, IndexSequenceForEachListLength) {
    const struct {
        int count;
        std::vector<Played> expected;
    } cases[] = {
        {0, {{0, true}, {kNone, true}, {0, true}, {kNone, true}}},
        {-3, {{0, true}, {kNone, true}, {0, true}}},
        {1, {{0, true}, {1, false}, {0, false}, {1, false}, {0, false}}},
        {3,
         {{0, true},
          {1, false},
          {2, false},
          {3, false},
          {0, false},
          {1, false},
          {2, false},
          {3, false},
          {0, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Steps(c.count, static_cast<int>(c.expected.size())), c.expected) << c.count;
}

// The index has 16 bits, so a count of 70000 is more than it can reach. 0xFFFE is the last index
// used; the step after it wraps to key 0, which is an ordinary song and not the opening one.
TEST(MusicPlaylistTest, ALongListNeverReachesTheIndexOfBeforeTheFirstSong) {
    const CMusicPlaylist::Step step = CMusicPlaylist::NextStep(0xFFFE, 70000);
    EXPECT_EQ(step.index, 0);
    EXPECT_FALSE(step.opening);
    EXPECT_EQ(CMusicPlaylist::NextStep(0xFFFD, 70000).index, 0xFFFE);
}

TEST(MusicPlaylistTest, NamesComeFromTheSkinsMidiSectionReadAtEachStep) {
    TempDir dir;
    const std::string path = dir.File("skin.ini");
    testsupport::WriteFile(path, "[Midi]\nCount=2\n1=a.mid\n2=b.mid\n0=c.mid\n");
    CIniFile skin(path);
    CMusicPlaylist playlist;
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i)
        names.push_back(playlist.Next(skin));
    EXPECT_EQ(names, (std::vector<std::string>{"1.mid", "a.mid", "b.mid", "c.mid", "a.mid"}));

    // The count is read again at every step: a skin without one goes back to "1.mid".
    testsupport::WriteFile(path, "[Midi]\n1=a.mid\n");
    // The five steps above end at index 1. Without a count the next step falls back to kNone, and
    // the one after it to 0, both giving the opening song.
    EXPECT_EQ(playlist.Next(skin), "1.mid");
    EXPECT_EQ(playlist.Index(), kNone);
    EXPECT_EQ(playlist.Next(skin), "1.mid");
    EXPECT_EQ(playlist.Index(), 0);
}

namespace {

// A song of one held note: `ms` long at the default tempo (480 ticks are 500 ms).
std::string Song(int ms) {
    using namespace wavefixture;
    // Multiplying before dividing keeps the whole-number result exact: 1500 ms gives 1440 ticks.
    const std::uint32_t ticks = static_cast<std::uint32_t>(ms) * 480 / 500;
    // The note-off carries the whole delay and the end of track follows with none, so the song
    // lasts exactly as long as its note.
    return MidiFile(0, 480, {NoteOn(0, 60, 100) + NoteOff(ticks, 60) + EndOfTrack(0)});
}

// Works in blocks of 10 ms with two floats to a frame. A remainder below 10 ms is dropped, so 525
// would render 520.
void Render(int ms) {
    std::vector<float> out(2 * static_cast<std::size_t>(platform::kAudioRate / 100));
    for (int i = 0; i < ms / 10; ++i)
        platform::GetAudioMixer().Render(out.data(), platform::kAudioRate / 100);
}

struct BackgroundMusicTest : fixtures::WindowTest {
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        // InitSoundDevices is not called in this fixture, so the music switches are set by hand.
        g_SoundSwitches.midiDevice = true;
        g_SoundSwitches.midiOn = true;
        ASSERT_TRUE(testsupport::LoadSoundFontFirst());
        // Each song has a length of its own, so Length() alone tells which one is open.
        testsupport::WriteFile(dir.File("1.mid"), Song(500));
        testsupport::WriteFile(dir.File("a.mid"), Song(1000));
        testsupport::WriteFile(dir.File("b.mid"), Song(1500));
        testsupport::WriteFile(dir.File("c.mid"), Song(2000));
        testsupport::WriteFile(dir.File("skin.ini"),
                               "[Midi]\nCount=2\n1=a.mid\n2=b.mid\n0=c.mid\n");
        g_SkinIni.SetFileName(dir.File("skin.ini"));
        g_Pack.Close();
        ASSERT_TRUE(g_Pack.Open(dir.File("none.pkg"), dir.Path()));
        ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 100, 100)));
        // Stands in for the dialog: the window gets the timer and hands it on to the music.
        // Counting the ticks lets a test wait for polls, or show that none came.
        owner.onTimer = [this](std::uint32_t id) {
            ++ticks;
            if (id == CBackgroundMusic::kTimerId) music.OnTimer();
        };
    }
    void TearDown() override {
        music.Stop();
        g_Pack.Close();
        g_SkinIni.SetFileName("");
        g_SoundSwitches = SoundSwitches();
        fixtures::WindowTest::TearDown();
    }

    // Hears the song to its end, then lets the poll start the next one; its length.
    long NextLength() {
        // Read before rendering, because the poll will replace the song. The extra 20 ms carry the
        // output past the end.
        const long before = music.Length();
        Render(static_cast<int>(before) + 20);
        const int seen = ticks;
        // Two more ticks mean that at least one poll has run since the song ended. Nothing is
        // rendered meanwhile, so the new song does not advance.
        fixtures::PumpUntil([&] { return ticks > seen + 1; });
        return music.Length();
    }

    TempDir dir;
    fixtures::Recorder owner;
    // Declared after owner, so it is destroyed before the window it was given.
    CBackgroundMusic music{owner, 10};
    int ticks = 0;
};

} // namespace

TEST_F(BackgroundMusicTest, SongsStartInPlaylistOrderAsEachOneEnds) {
    music.PlayNext();
    ASSERT_TRUE(music.Player().IsOpen());
    std::vector<long> lengths{music.Length()};
    for (int i = 0; i < 4; ++i)
        lengths.push_back(NextLength());
    // The order is 1.mid, a.mid, b.mid, c.mid and a.mid again; the opening song is not part of the
    // cycle.
    EXPECT_EQ(lengths, (std::vector<long>{500, 1000, 1500, 2000, 1000}));
}

TEST_F(BackgroundMusicTest, ASongStillPlayingIsNotCutShort) {
    music.PlayNext();
    // PlayNext moves on at once although 1.mid has not ended; waiting for the end is left to the
    // poll.
    music.PlayNext(); // a.mid, 1000 ms
    Render(400);
    const int seen = ticks;
    // Four polls pass with 400 of the 1000 ms heard, and none of them may step the playlist.
    fixtures::PumpUntil([&] { return ticks > seen + 3; });
    EXPECT_EQ(music.Length(), 1000);
    EXPECT_EQ(music.Playlist().Index(), 1);
}

TEST_F(BackgroundMusicTest, StoppedMusicStaysStopped) {
    music.PlayNext();
    music.Stop();
    EXPECT_EQ(music.Player().GetPosition(), 0);
    // Longer than the 500 ms song, so music that was still running would have moved from the
    // start.
    Render(700);
    EXPECT_EQ(music.Player().GetPosition(), 0) << "stopped at the start";
    for (int i = 0; i < 10; ++i)
        platform::PumpOne(20);
    EXPECT_EQ(ticks, 0) << "no polling";
    // Stopping does not close the song, so its length can still be read.
    EXPECT_EQ(music.Length(), 500);
}

TEST_F(BackgroundMusicTest, NothingPlaysWhileMusicIsOffOrUnavailable) {
    for (SoundSwitches off :
         {SoundSwitches{true, false, false, false}, SoundSwitches{false, true, false, false}}) {
        g_SoundSwitches = off;
        music.PlayNext();
        EXPECT_FALSE(music.Player().IsOpen());
        EXPECT_EQ(music.Playlist().Index(), kNone) << "the opening song is still due";
        for (int i = 0; i < 5; ++i)
            platform::PumpOne(20);
        // No timer was started either, so nothing tries again by itself.
        EXPECT_EQ(ticks, 0);
    }
}

TEST_F(BackgroundMusicTest, ASongThatWillNotOpenIsPassedOver) {
    // The new list is written before the first step, and missing.mid is never created.
    testsupport::WriteFile(dir.File("skin.ini"), "[Midi]\nCount=2\n1=missing.mid\n2=b.mid\n");
    music.PlayNext();
    Render(520);
    // The playlist has moved on to 1 even though the file did not open. Polling goes on with no
    // song open, and the next poll takes that as a reason to step to 2.
    ASSERT_TRUE(fixtures::PumpUntil([&] { return music.Playlist().Index() == 1; }));
    EXPECT_EQ(music.Length(), 0) << "missing.mid";
    EXPECT_FALSE(music.Player().IsOpen());
    ASSERT_TRUE(fixtures::PumpUntil([&] { return music.Playlist().Index() == 2; }));
    EXPECT_EQ(music.Length(), 1500) << "b.mid follows at the next poll";
}
