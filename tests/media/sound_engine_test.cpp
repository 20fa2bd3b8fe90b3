// The sound-effects engine over a pulled output: the test renders the mix itself, so what is
// heard can be measured sample by sample.
#include "media/play_sound_file.h"
#include "media/sound_player.h"
#include "platform/audio/audio.h"
#include "support/rendered_mix.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace wavefixture;
using mixtest::Pull;
using testsupport::TempDir;

namespace {

// Channel 0 is the left and 1 the right of interleaved frames. A sine of amplitude 0.5 gives about
// 0.354, which is why the tests below take 0.3 as the sign of a full-volume tone. An empty vector
// would give NaN, so at least one frame is needed.
double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i)
        sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return std::sqrt(sum / static_cast<double>(frames));
}

// Turns hundredths of a decibel into an amplitude factor. Twenty decibels are a factor of ten,
// hence the 2000: -2000 gives 0.1 and -600 about 0.501.
double DbGain(long hundredths) {
    return std::pow(10.0, static_cast<double>(hundredths) / 2000.0);
}

using Recorder = testsupport::MessageRecorder;

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Chosen before Init, so that the output moves only when a test calls Pull and positions
        // can be compared exactly.
        platform::SetAudioOutputPulled(true);
        ASSERT_TRUE(player.Init(window.Handle(), 0));
    }
    // Some tests shut the player down themselves, so Shutdown has to bear being called a second
    // time.
    void TearDown() override { player.Shutdown(); }

    // Returns the full path for use in a request. Writing the same name again replaces the file,
    // which the lost-buffer tests use to change it behind the engine's back.
    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
    std::uint16_t IdOf(const std::string& path) {
        // Starts at a value no test expects from this lookup, because 0 is a real id and would
        // hide a failed search. The answer comes from the path cache, so it may name a sound that
        // has already been freed.
        std::uint16_t id = 0xFFFF;
        EXPECT_TRUE(player.FindSoundId(path, id)) << path;
        return id;
    }
    CSoundManager& Engine() { return player.GetManager(); }

    TempDir dir;
    Recorder window;
    // Declared last and so destroyed first, while the window it was given still exists.
    CSoundPlayer player;
};

} // namespace

TEST(SoundVolume, RequestVolumesBecomeAttenuations) {
    // Below 100 each step is worth 30 hundredths of a decibel: 50 gives 50 * -30 = -1500. The
    // values for 29, 57 and 58 lie one below that line (-2131, not -2130) and are pinned as they
    // are. Volume 0 leaves the line altogether for silence, and anything above 100 counts as 100.
    const struct {
        unsigned volume;
        long attenuation;
    } cases[] = {{0, -10000}, {1, -2970},  {29, -2131}, {50, -1500}, {57, -1291},
                 {58, -1261}, {60, -1200}, {100, 0},    {101, 0},    {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SoundVolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST_F(SoundEngineTest, FirstSoundLoadedHasIdZeroAndStillCountsAsPlayed) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 4410));
    // The request holds the path, volume, loop flag and group. The result is 1 for played and 0
    // for refused, never the id, so a sound with id 0 can't be mistaken for a failure.
    EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    EXPECT_EQ(IdOf(path), 0);
    EXPECT_TRUE(Engine().IsPlaying(0));
    const std::string second = Write("b.wav", ToneWave(500, 0.5, 4410));
    EXPECT_EQ(player.PlayFile({second, 100, 0, 0}), 1);
    EXPECT_EQ(IdOf(second), 1);
}

TEST_F(SoundEngineTest, EngineVolumeFollowsTheRequest) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 4410));
    const struct {
        std::uint8_t volume;
        long attenuation;
    } cases[] = {{0, -10000}, {1, -2970}, {29, -2131}, {57, -1291}, {100, 0}, {200, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(player.PlayFile({path, c.volume, 0, 0}), 1);
        // A positive number is no attenuation, so a getter that left its argument untouched would
        // fail even in the rows that expect 0.
        long volume = 1;
        ASSERT_TRUE(Engine().GetVolume(IdOf(path), volume));
        EXPECT_EQ(volume, c.attenuation) << int(c.volume);
    }
}

TEST_F(SoundEngineTest, RenderedAmplitudeFollowsTheAttenuation) {
    const std::string path = Write("tone.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    // 4410 frames are 100 ms, or 100 whole periods of the 1000 Hz tone, so the measurement does
    // not depend on where in a period it starts.
    const double full = Rms(Pull(4410), 0);
    ASSERT_GT(full, 0.3);
    for (std::uint8_t volume : {std::uint8_t{50}, std::uint8_t{29}, std::uint8_t{1}}) {
        // Each request rewinds, so every measurement hears the same stretch of the tone.
        ASSERT_EQ(player.PlayFile({path, volume, 0, 0}), 1);
        const double ratio = Rms(Pull(4410), 0) / full;
        EXPECT_NEAR(ratio, DbGain(SoundVolumeToAttenuation(volume)), 1e-4) << int(volume);
    }
    // Taken as plain decibels, -10000 would leave a factor of 0.00001. The comparison is with
    // exact zero because the mixer must treat this value as silence.
    ASSERT_EQ(player.PlayFile({path, 0, 0, 0}), 1);
    EXPECT_EQ(Rms(Pull(4410), 0), 0.0);
}

TEST_F(SoundEngineTest, PanAttenuatesTheFarSide) {
    const std::string path = Write("tone.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    const std::uint16_t id = IdOf(path);
    const double full = Rms(Pull(4410), 0);
    // A positive pan lowers the left channel and a negative one the right, while the near side
    // stays at full level. At 10000 the far side is silent, and 25000 is held to 10000, which the
    // getter reports.
    const struct {
        long pan;
        long applied;
        double left, right;
    } cases[] = {{0, 0, 1, 1},
                 {10000, 10000, 0, 1},
                 {-10000, -10000, 1, 0},
                 {2000, 2000, DbGain(-2000), 1},
                 {-600, -600, 1, DbGain(-600)},
                 {25000, 10000, 0, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Engine().SetPan(id, c.pan));
        long pan = 1;
        ASSERT_TRUE(Engine().GetPan(id, pan));
        EXPECT_EQ(pan, c.applied);
        // Playing again rewinds the tone for an equal measurement, and also shows that a new
        // request leaves the pan alone.
        ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
        const std::vector<float> out = Pull(4410);
        EXPECT_NEAR(Rms(out, 0) / full, c.left, 1e-4) << c.pan;
        EXPECT_NEAR(Rms(out, 1) / full, c.right, 1e-4) << c.pan;
    }
}

TEST_F(SoundEngineTest, SamePathInAnotherLetterCaseHitsTheCache) {
    // Only this spelling exists on disk: a load of any other spelling would fail.
    const std::string path = Write("Click.WAV", ToneWave(1000, 0.5, 441));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    EXPECT_EQ(player.PlayFile({dir.File("CLICK.wav"), 100, 0, 0}), 1);
    EXPECT_EQ(IdOf(dir.File("click.wav")), IdOf(path));
    std::uint16_t next = 0;
    // AddSound goes past the path cache and loads the file under the next free id. Getting 1 here
    // proves that the two requests before it used up only id 0.
    ASSERT_TRUE(Engine().AddSound(path, next, 0));
    EXPECT_EQ(next, 1) << "the second request loaded nothing";
}

TEST_F(SoundEngineTest, CaseFoldingKeepsBig5CharactersWhole) {
    // "\xA5\x41" is one Big5 character whose trail byte reads as 'A': it must not be folded.
    const std::string path = Write("\xA5\x41X.WAV", ToneWave(1000, 0.5, 441));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    EXPECT_EQ(player.PlayFile({dir.File("\xA5\x41x.wav"), 100, 0, 0}), 1);
    // Folding byte by byte would turn 0x41 into 0x61 and find the cached sound, so this request
    // would wrongly return 1.
    EXPECT_EQ(player.PlayFile({dir.File("\xA5\x61x.wav"), 100, 0, 0}), 0)
        << "another character, not cached, no such file";
}

// The folded spelling serves only as the cache key. Opening the file by it would fail on a file
// system that tells letter cases apart, for both the folder and the file name.
TEST_F(SoundEngineTest, FilesAreOpenedByThePathAsGiven) {
    ASSERT_EQ(mkdir(dir.File("Sounds").c_str(), 0700), 0);
    const std::string path = Write("Sounds/Ding.WAV", ToneWave(1000, 0.5, 441));
    EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
}

TEST_F(SoundEngineTest, LongPathsLoad) {
    std::string folder;
    // Each round adds 26 characters, so 13 rounds give 338, well beyond the 260 of a classic
    // Windows path buffer. The folders are made one level at a time because mkdir does not create
    // missing parents.
    while (folder.size() < 320) {
        folder += "a-rather-long-folder-name/";
        ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0700), 0);
    }
    const std::string path = Write(folder + "deep.wav", ToneWave(1000, 0.5, 441));
    ASSERT_GT(path.size(), 300u);
    EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
}

TEST_F(SoundEngineTest, RequestWhilePlayingRestartsWithTheNewModeAndVolume) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 4410));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    const std::uint16_t id = IdOf(path);
    Pull(1000);
    unsigned long play = 0, write = 0;
    ASSERT_TRUE(Engine().GetPosition(id, play, write));
    EXPECT_EQ(play, 2000u); // 1000 frames of 16-bit mono

    // The sound is cached and still playing, so this request has to rewind it and replace both its
    // volume and its loop flag, under the same id.
    ASSERT_EQ(player.PlayFile({path, 50, 1, 0}), 1);
    ASSERT_TRUE(Engine().GetPosition(id, play, write));
    EXPECT_EQ(play, 0u);
    int mode = 0;
    long volume = 0;
    std::uint32_t status = 0;
    ASSERT_TRUE(Engine().GetPlayMode(id, mode));
    ASSERT_TRUE(Engine().GetVolume(id, volume));
    ASSERT_TRUE(Engine().GetStatus(id, status));
    EXPECT_EQ(mode, kPlayLoop);
    EXPECT_EQ(volume, -1500);
    EXPECT_EQ(status, platform::kBufferPlaying | platform::kBufferLooping);
}

TEST_F(SoundEngineTest, LoopingSoundWrapsWithoutAGapAndKeepsItsMark) {
    const std::string path = Write("loop.wav", ToneWave(1000, 0.5, 100));
    ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
    // 250 frames of a 100-frame sound pass the seam twice: output frame 100 is frame 0 again, 199
    // is frame 99 and 201 is frame 1. The length is about 2.27 periods of the tone, so a tone that
    // merely ran on would not match.
    const std::vector<float> out = Pull(250);
    EXPECT_EQ(out[2 * 100], out[0]);
    EXPECT_EQ(out[2 * 199], out[2 * 99]);
    EXPECT_EQ(out[2 * 201], out[2 * 1]);
    // A tick clears the mark of sounds that have ended; a looping one must come through any number
    // of them.
    Engine().OnTick();
    Engine().OnTick();
    EXPECT_TRUE(Engine().IsPlaying(IdOf(path)));
}

TEST_F(SoundEngineTest, EndedSoundLosesItsMarkAtTheNextTick) {
    const std::string path = Write("once.wav", ToneWave(1000, 0.5, 100));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    const std::uint16_t id = IdOf(path);
    // The sound fills the first 100 frames, so the last 50 of the 150 must be exact silence.
    const std::vector<float> out = Pull(150);
    EXPECT_NE(out[2 * 10], 0.0f);
    for (int i = 100; i < 150; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    std::uint32_t status = 1;
    ASSERT_TRUE(Engine().GetStatus(id, status));
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(Engine().IsPlaying(id)) << "the mark stays until the tick";
    EXPECT_TRUE(Engine().OnTick());
    EXPECT_FALSE(Engine().IsPlaying(id));
    player.StopFile(path); // nothing to stop
    EXPECT_FALSE(Engine().IsPlaying(id));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    const std::vector<float> again = Pull(20);
    EXPECT_EQ(again[2 * 10], out[2 * 10]) << "played again from its start";
}

TEST_F(SoundEngineTest, StopFileSilencesTheSound) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 44100));
    // Looped, so that the silence below can only come from the stop and not from the sound
    // reaching its end.
    ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
    player.StopFile(path);
    EXPECT_FALSE(Engine().IsPlaying(IdOf(path)));
    EXPECT_EQ(Rms(Pull(441), 0), 0.0);
}

TEST_F(SoundEngineTest, GroupsPlayStopAndRemoveTogether) {
    const std::string a = Write("a.wav", ToneWave(1000, 0.5, 44100));
    const std::string b = Write("b.wav", ToneWave(700, 0.5, 44100));
    const std::string c = Write("c.wav", ToneWave(300, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({a, 100, 1, 1}), 1);
    ASSERT_EQ(player.PlayFile({b, 100, 1, 1}), 1);
    ASSERT_EQ(player.PlayFile({c, 100, 1, 2}), 1);
    // Groups are matched by the last field of the request, so c in group 2 plays on. The marks
    // change at once, without waiting for a tick.
    player.StopGroup(1);
    EXPECT_FALSE(Engine().IsPlaying(IdOf(a)));
    EXPECT_FALSE(Engine().IsPlaying(IdOf(b)));
    EXPECT_TRUE(Engine().IsPlaying(IdOf(c)));
    player.PlayGroup(1);
    EXPECT_TRUE(Engine().IsPlaying(IdOf(a)));
    EXPECT_TRUE(Engine().IsPlaying(IdOf(b)));

    player.RemoveGroup(1);
    int mode = 0;
    // GetPlayMode serves here as a test of existence: it fails for an id whose sound was freed.
    // IdOf still finds the path, as removal does not clean the cache.
    EXPECT_FALSE(Engine().GetPlayMode(IdOf(a), mode)) << "freed; the cache entry stays";
    EXPECT_FALSE(Engine().GetPlayMode(IdOf(b), mode));
    EXPECT_TRUE(Engine().GetPlayMode(IdOf(c), mode));

    // The stale entry is dropped and the file loaded again, under a new id and the new group.
    ASSERT_EQ(player.PlayFile({a, 100, 1, 3}), 1);
    // Ids 0, 1 and 2 went to a, b and c. The counter moves on to 3 instead of reusing the freed 0,
    // so the stale id does not come to mean the new sound straight away.
    EXPECT_EQ(IdOf(a), 3);
    // The sound now belongs to group 3, so removing its former group must not touch it.
    player.RemoveGroup(1);
    EXPECT_TRUE(Engine().GetPlayMode(IdOf(a), mode));
    player.RemoveGroup(3);
    EXPECT_FALSE(Engine().GetPlayMode(IdOf(a), mode));

    Engine().RemoveAll();
    EXPECT_FALSE(Engine().GetPlayMode(IdOf(c), mode));
}

// A stopped buffer keeps its position: playing the group again goes on from there.
TEST_F(SoundEngineTest, StopGroupThenPlayGroupResumesWithoutRewinding) {
    const std::string a = Write("a.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({a, 100, 0, 1}), 1);
    const std::uint16_t id = IdOf(a);
    Pull(1000);
    player.StopGroup(1);
    Pull(500); // nothing moves while stopped
    player.PlayGroup(1);
    unsigned long play = 0, write = 0;
    ASSERT_TRUE(Engine().GetPosition(id, play, write));
    // 2000 bytes are the 1000 frames of 16-bit mono heard before the stop. The 500 frames rendered
    // meanwhile don't count, and the next 100 bring it to 2200.
    EXPECT_EQ(play, 2000u);
    Pull(100);
    ASSERT_TRUE(Engine().GetPosition(id, play, write));
    EXPECT_EQ(play, 2200u);
}

// A request takes the loop flag it carries: a looping sound asked for again without the loop
// plays to its end once and stops.
TEST_F(SoundEngineTest, ALoopingSoundAskedAgainWithoutTheLoopPlaysOnce) {
    const std::string path = Write("loop.wav", ToneWave(1000, 0.5, 100));
    ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
    const std::uint16_t id = IdOf(path);
    Pull(250);
    // After 250 frames the loop stands at frame 50 of its third round. The request starts it over,
    // so up to 100 frames are heard and the rest of the 150 is silent.
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    int mode = 0;
    ASSERT_TRUE(Engine().GetPlayMode(id, mode));
    EXPECT_EQ(mode, kPlayOnce);
    const std::vector<float> out = Pull(150);
    EXPECT_NE(out[2 * 10], 0.0f);
    for (int i = 100; i < 150; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_TRUE(Engine().OnTick());
    EXPECT_FALSE(Engine().IsPlaying(id));
}

// Setting a fade mode sets where it starts (the floor for a fade in, the ceiling for any other
// mode); each tick then steps a fade in up and a fade out down.
TEST_F(SoundEngineTest, FadeModesStartAndStep) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
    const std::uint16_t id = IdOf(path);
    // These are the defaults for a sound whose range was never set: floor -4000, ceiling 0, step
    // 200. A fade in starts at the floor and reaches -3800 after one tick; with no fade the tick
    // changes nothing.
    const struct {
        int mode;
        long set, afterTick;
    } cases[] = {{kFadeIn, -4000, -3800}, {kFadeOut, 0, -200}, {kFadeNone, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Puts the volume at a value no row expects, so that the one read back must come from
        // setting the fade mode.
        ASSERT_TRUE(Engine().SetVolume(id, -3000));
        ASSERT_TRUE(Engine().SetFadeMode(id, c.mode));
        long volume = 1;
        ASSERT_TRUE(Engine().GetVolume(id, volume));
        EXPECT_EQ(volume, c.set);
        Engine().OnTick();
        ASSERT_TRUE(Engine().GetVolume(id, volume));
        EXPECT_EQ(volume, c.afterTick);
    }
}

TEST_F(SoundEngineTest, FilesTheEngineCannotPlayAreRefusedAndNotCached) {
    const std::string tone = Pcm16(Sine(1000, 0.5, 441, 44100));
    // Each row breaks one thing: the file tag, a missing, cut-off or empty data chunk, the
    // encoding, the sample width, the channel count, the block size or the rate. In the cut-off
    // file the header promises 441 * 2 = 882 sample bytes, but the whole file is 100 bytes long.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not-riff.wav", "RIFX" + PcmWave(1, 44100, 16, tone).substr(4)},
        {"no-data.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)))},
        {"short-data.wav", PcmWave(1, 44100, 16, tone).substr(0, 100)},
        {"empty-data.wav", PcmWave(1, 44100, 16, "")},
        {"mu-law.wav", MuLawWave(Sine(1000, 0.5, 441, 8000), 8000)},
        {"24-bit.wav", PcmWave(1, 44100, 24, std::string(300, '\x10'))},
        {"three-channels.wav", PcmWave(3, 44100, 16, std::string(600, '\x10'))},
        {"block-zero.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16, 0)) + Chunk("data", tone))},
        {"rate-too-high.wav", PcmWave(1, 200000, 16, tone)},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 0) << c.name;
        std::uint16_t id = 0;
        // A refused file must leave no entry behind, or later requests would find an id with no
        // sound.
        EXPECT_FALSE(player.FindSoundId(path, id)) << c.name;
    }
    EXPECT_EQ(player.PlayFile({dir.File("missing.wav"), 100, 0, 0}), 0);
}

TEST_F(SoundEngineTest, TheSimplePlayerPlaysWhatTheEngineRefuses) {
    // 800 frames at 8000 Hz last 100 ms, which are 4410 frames of the output.
    const std::string path = Write("Mu-Law.WAV", MuLawWave(Sine(1000, 0.5, 800, 8000), 8000));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 0);
    EXPECT_FALSE(PlaySoundFile(dir.File("mu-law.wav"), false, false)) << "names are not folded";
    // The second argument asks for synchronous play, the third for not interrupting a sound that
    // is still playing.
    ASSERT_TRUE(PlaySoundFile(path, false, false));
    // Half of the sound is rendered, so the other half is still to come when the no-stop request
    // is tried. The bound of 0.2 lies well under the ideal 0.354, leaving room for encoding and
    // resampling.
    EXPECT_GT(Rms(Pull(2205), 0), 0.2);
    EXPECT_FALSE(PlaySoundFile(path, false, true)) << "no-stop yields to the sound playing";
    Pull(44100); // to its end
    EXPECT_TRUE(PlaySoundFile(path, false, true));
    EXPECT_FALSE(PlaySoundFile(dir.File("missing.wav"), false, false));
    Pull(44100);

    // Synchronous play returns once the sound has been heard to its end.
    std::atomic<bool> done{false};
    std::atomic<bool> heard{false};
    // The synchronous call waits for the sound's end, and a pulled output advances only when
    // somebody renders it. Without this second thread the call would wait forever.
    std::thread output([&] {
        while (!done) {
            if (Rms(Pull(441), 0) > 0.1) heard = true;
            std::this_thread::yield();
        }
    });
    EXPECT_TRUE(PlaySoundFile(path, true, false));
    // Set only after the call has returned, as the output must keep running until then. The join
    // comes before the flags the thread refers to go out of scope.
    done = true;
    output.join();
    EXPECT_TRUE(heard);
    EXPECT_EQ(Rms(Pull(441), 0), 0.0);
}

TEST_F(SoundEngineTest, EngineWithoutPrimaryOutputRefusesEverySound) {
    player.Shutdown();
    platform::Hwnd gone;
    {
        // The inner scope destroys the window, leaving a handle that is not null but no longer
        // names one. Init accepts it and the engine reports ready, yet without a primary output
        // every request returns 0.
        platform::MessageTarget target;
        gone = target.Handle();
    }
    ASSERT_TRUE(player.Init(gone, 0));
    EXPECT_TRUE(Engine().IsReady());
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 441));
    EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 0);
    // Asked twice because the first refusal must not leave a cache entry that makes the second
    // look played.
    EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 0);
}

TEST_F(SoundEngineTest, NothingPlaysBeforeInitOrAfterShutdown) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 441));
    CSoundPlayer idle;
    EXPECT_EQ(idle.PlayFile({path, 100, 0, 0}), 0);
    // A null handle is refused by Init itself, unlike the handle of a destroyed window in the test
    // above.
    EXPECT_FALSE(idle.Init(platform::Hwnd(), 0));
    EXPECT_EQ(idle.PlayFile({path, 100, 0, 0}), 0);
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    player.Shutdown();
    EXPECT_EQ(player.PlayFile({path, 100, 0, 0}), 0);
}

TEST_F(SoundEngineTest, LostBufferFailsToPlayUntilTheTickRestoresIt) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
    const std::uint16_t id = IdOf(path);
    // The mixer drops the contents of its buffers, and the status becomes lost alone, with the
    // playing and looping flags gone.
    platform::GetAudioMixer().LoseBuffers();
    std::uint32_t status = 0;
    ASSERT_TRUE(Engine().GetStatus(id, status));
    EXPECT_EQ(status, platform::kBufferLost);
    EXPECT_EQ(player.PlayFile({path, 100, 1, 0}), 0) << "not played, so the fallback runs";
    EXPECT_EQ(Rms(Pull(441), 0), 0.0);

    // The tick restores the buffer and starts it again with its loop, since the sound was marked
    // as playing. No new request is needed, even though the one in between was refused.
    EXPECT_TRUE(Engine().OnTick());
    ASSERT_TRUE(Engine().GetStatus(id, status));
    EXPECT_EQ(status, platform::kBufferPlaying | platform::kBufferLooping);
    EXPECT_GT(Rms(Pull(441), 0), 0.3) << "restored with its samples";
}

// A kept sound holds its samples only in its buffer: a lost buffer is refilled from the file,
// and while the file is gone or holds another format the sound stays lost, refused to play.
TEST_F(SoundEngineTest, LostBufferIsRefilledFromItsFileOnceItCanBe) {
    const std::string tone = ToneWave(1000, 0.5, 44100);
    // Beyond the missing file, each row changes a single property of the format: sample width,
    // channels or rate. Any one of them is enough to keep the old buffer from being refilled. The
    // names differ so that every round loads a new sound.
    const struct {
        const char* name;
        std::string meanwhile; // the file's bytes while lost; empty: no file
    } cases[] = {
        {"gone.wav", ""},
        {"now-8-bit.wav", PcmWave(1, 44100, 8, Pcm8(Sine(1000, 0.5, 44100, 44100)))},
        {"now-stereo.wav", ToneWave(1000, 0.5, 44100, 44100, 2)},
        {"now-22k.wav", ToneWave(1000, 0.5, 22050, 22050)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, tone);
        ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
        const std::uint16_t id = IdOf(path);
        platform::GetAudioMixer().LoseBuffers();
        if (c.meanwhile.empty())
            ASSERT_EQ(std::remove(path.c_str()), 0);
        else
            Write(c.name, c.meanwhile);
        // The tick reports success even though this sound could not be restored; the failure shows
        // only in the buffer's status.
        EXPECT_TRUE(Engine().OnTick());
        std::uint32_t status = 0;
        ASSERT_TRUE(Engine().GetStatus(id, status));
        EXPECT_EQ(status, platform::kBufferLost);
        EXPECT_EQ(player.PlayFile({path, 100, 1, 0}), 0) << "not played, so the fallback runs";
        EXPECT_EQ(Rms(Pull(441), 0), 0.0);

        // With the original bytes back, the next tick tries again by itself and the loop resumes.
        Write(c.name, tone);
        EXPECT_TRUE(Engine().OnTick());
        ASSERT_TRUE(Engine().GetStatus(id, status));
        EXPECT_EQ(status, platform::kBufferPlaying | platform::kBufferLooping);
        EXPECT_GT(Rms(Pull(441), 0), 0.3) << "refilled from the file";
        // The loop would otherwise sound on into the next round and spoil its check for silence.
        player.StopFile(path);
    }
}

TEST_F(SoundEngineTest, IdsStillInUseAreSkippedWhenTheCounterWraps) {
    // Two frames keep the 65,536 further loads cheap. AddSound takes a new id for the same path
    // each time, which is what drives the counter round.
    const std::string path = Write("tiny.wav", ToneWave(1000, 0.5, 2));
    std::uint16_t kept = 0xFFFF;
    ASSERT_TRUE(Engine().AddSound(path, kept, 0));
    ASSERT_EQ(kept, 0);
    // The counter is an int because a 16-bit one could never exceed 0xFFFF and the loop would not
    // end. Each id is removed at once, leaving only 0 in use when the engine's own counter wraps;
    // it then passes over 0 and gives out 1.
    for (int i = 1; i <= 0xFFFF; ++i) {
        std::uint16_t id = 0;
        ASSERT_TRUE(Engine().AddSound(path, id, 0));
        ASSERT_EQ(id, i);
        ASSERT_TRUE(Engine().Remove(id));
    }
    std::uint16_t id = 0;
    ASSERT_TRUE(Engine().AddSound(path, id, 0));
    EXPECT_EQ(id, 1) << "0 is still in use";
    int mode = 0;
    EXPECT_TRUE(Engine().GetPlayMode(0, mode));
}

TEST_F(SoundEngineTest, EndNoticeIsPostedToTheWindow) {
    // The fixture started the engine with message 0, so it is started again with a real message
    // number for the notice.
    player.Shutdown();
    ASSERT_TRUE(player.Init(window.Handle(), platform::WM_APP + 7));
    const std::string path = Write("once.wav", ToneWave(1000, 0.5, 100));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    Pull(200);
    ASSERT_TRUE(Engine().OnTick());
    // The notice is posted, not sent, so it arrives only when the queue is pumped. The number of
    // tries is limited, so a notice that never comes fails the test instead of blocking it.
    for (int i = 0; i < 100 && window.messages.empty(); ++i)
        platform::PumpOne(10);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].id, platform::WM_APP + 7);
    EXPECT_EQ(window.messages[0].wParam, IdOf(path));
    EXPECT_EQ(window.messages[0].lParam, 0);
}

TEST_F(SoundEngineTest, TheWorkerTicksByItself) {
    const std::string path = Write("once.wav", ToneWave(1000, 0.5, 100));
    EXPECT_FALSE(Engine().SetTickInterval(0, 1)) << "a zero interval would never rest";
    // The second argument is the unit. In unit 1 a count of 100 makes 10 ms, so one count is a
    // tenth of a millisecond.
    EXPECT_TRUE(Engine().SetTickInterval(-100, 1)); // 10 ms
    EXPECT_TRUE(Engine().SetTickInterval(5, 9));    // unknown unit: interval kept
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    Pull(200);
    const std::uint16_t id = IdOf(path);
    // OnTick is never called here, so only the engine's own thread can clear the mark. The wait
    // gives up after about five seconds.
    for (int i = 0; i < 500 && Engine().IsPlaying(id); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Engine().IsPlaying(id));
}

TEST_F(SoundEngineTest, FrequencySetsThePlaybackRate) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    const std::uint16_t id = IdOf(path);
    // Rates are held between 100 and 100000, and the getter reports the rate applied, not the one
    // asked for.
    const struct {
        unsigned long asked, applied;
    } cases[] = {{22050, 22050}, {50, 100}, {200000, 100000}, {44100, 44100}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Engine().SetFrequency(id, c.asked));
        unsigned long frequency = 0;
        ASSERT_TRUE(Engine().GetFrequency(id, frequency));
        EXPECT_EQ(frequency, c.applied);
    }
    ASSERT_TRUE(Engine().SetFrequency(id, 22050));
    // The request rewinds the sound but must keep the rate set before it.
    ASSERT_EQ(player.PlayFile({path, 100, 0, 0}), 1);
    Pull(1000);
    unsigned long play = 0, write = 0;
    ASSERT_TRUE(Engine().GetPosition(id, play, write));
    EXPECT_EQ(play, 1000u) << "500 frames of 2 bytes at half speed";
}

TEST_F(SoundEngineTest, FadesStepTheVolumeEveryTickWithinTheRange) {
    const std::string path = Write("a.wav", ToneWave(1000, 0.5, 44100));
    ASSERT_EQ(player.PlayFile({path, 100, 1, 0}), 1);
    const std::uint16_t id = IdOf(path);
    long volume = 0;
    ASSERT_TRUE(Engine().SetFadeMode(id, kFadeIn));
    ASSERT_TRUE(Engine().GetVolume(id, volume));
    EXPECT_EQ(volume, -4000);
    Engine().OnTick();
    ASSERT_TRUE(Engine().GetVolume(id, volume));
    EXPECT_EQ(volume, -3800);

    // The arguments are floor, ceiling and step. Fading in from -1000 gives -500, then 0 would be
    // next but is held at -200. Fading out starts at -200 and gives -700, then -1200 is held at
    // -1000.
    ASSERT_TRUE(Engine().SetVolumeRange(id, -1000, -200, 500));
    ASSERT_TRUE(Engine().SetFadeMode(id, kFadeIn));
    for (long expected : {-500L, -200L, -200L}) {
        Engine().OnTick();
        ASSERT_TRUE(Engine().GetVolume(id, volume));
        EXPECT_EQ(volume, expected);
    }
    ASSERT_TRUE(Engine().SetFadeMode(id, kFadeOut));
    for (long expected : {-700L, -1000L, -1000L}) {
        Engine().OnTick();
        ASSERT_TRUE(Engine().GetVolume(id, volume));
        EXPECT_EQ(volume, expected);
    }
    EXPECT_TRUE(Engine().IsPlaying(id)) << "a fade never stops the sound";
    // Volumes set directly obey the same range, so -5000 becomes the floor of -1000. Only -10000,
    // full silence, goes through below it.
    ASSERT_TRUE(Engine().SetVolume(id, -5000));
    ASSERT_TRUE(Engine().GetVolume(id, volume));
    EXPECT_EQ(volume, -1000) << "held at the floor";
    ASSERT_TRUE(Engine().SetVolume(id, -10000));
    ASSERT_TRUE(Engine().GetVolume(id, volume));
    EXPECT_EQ(volume, -10000) << "silence is applied as it is";
}

// Nothing has been loaded in this test, so 42 names no sound. Every call must report failure
// instead of acting on another one.
TEST_F(SoundEngineTest, UnknownIdsFail) {
    long volume = 0;
    EXPECT_FALSE(Engine().Play(42));
    EXPECT_FALSE(Engine().Stop(42));
    EXPECT_FALSE(Engine().Remove(42));
    EXPECT_FALSE(Engine().GetVolume(42, volume));
    EXPECT_FALSE(Engine().SetPlayMode(42, kPlayOnce));
    EXPECT_FALSE(Engine().IsPlaying(42));
}
