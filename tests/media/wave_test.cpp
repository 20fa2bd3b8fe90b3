// The wave audio classes: wave files, the sample block, the spectrum, and the device classes
// over a pulled output (playback) and SDL's dummy driver (recording).
#include "media/wave.h"
#include "media/wave_device.h"
#include "media/wave_frequency.h"
#include "media/wave_in.h"
#include "media/wave_out.h"
#include "platform/audio/audio.h"
#include "support/rendered_mix.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

#include "support/message_recorder.h"
#include "support/pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace wavefixture;
using mixtest::Pull;
using testsupport::TempDir;

namespace {

// Builds a mono 1 kHz tone at half of full scale. With one channel, frames and samples are the
// same number, so tests can use frame positions as indexes for SampleAt. The local vector is gone
// on return, so the wave has to hold its own samples.
CWave ToneWave16(int frames, int rate = 44100) {
    CWave wave;
    wave.BuildFormat(1, static_cast<std::uint32_t>(rate), 16);
    const std::vector<std::int16_t> samples = Sine(1000, 0.5, frames, rate);
    wave.SetSamples(samples.data(), samples.size());
    return wave;
}

// Puts the sample together from its low and high byte, so the result doesn't depend on the
// machine's byte order or on alignment. It counts in 16-bit samples and checks no bounds: `i` must
// be below the wave's sample count.
std::int16_t SampleAt(const CWave& wave, std::size_t i) {
    const std::uint8_t* p = wave.GetBuffer().GetData() + 2 * i;
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

using Recorder = testsupport::MessageRecorder;

// Gives each test its own temporary folder and sets up audio that needs no sound hardware.
class WaveTest : public ::testing::Test {
protected:
    // Runs before the test body, so both settings are in place before a test opens a device. The
    // last argument of setenv is 0, which keeps a driver already chosen in the environment.
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Returns the full path, so a call can be passed straight to Load. Writing the same name again
    // replaces the earlier case.
    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
    TempDir dir;
};

} // namespace

TEST(Wave, BuildFormatDerivesRateAndAlignment) {
    // Alignment is channels * bits / 8 and the average is rate * alignment: 2 * 16 / 8 = 4 and
    // 22050 * 4 = 88200 for the first row.
    const struct {
        int channels;
        std::uint32_t rate;
        int bits;
        std::uint32_t average;
        std::uint16_t align;
    } cases[] = {{2, 22050, 16, 88200, 4}, {1, 8000, 8, 8000, 1}, {1, 44100, 16, 88200, 2}};
    for (const auto& c : cases) {
        CWave wave;
        wave.BuildFormat(c.channels, c.rate, c.bits);
        EXPECT_EQ(wave.GetFormat().formatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave.GetFormat().avgBytesPerSec, c.average);
        EXPECT_EQ(wave.GetFormat().blockAlign, c.align);
    }
}

TEST_F(WaveTest, SaveWritesThePlainLayoutAndLoadReadsItBack) {
    const CWave tone = ToneWave16(100, 22050);
    ASSERT_TRUE(tone.Save(dir.File("tone.wav")));
    const std::string bytes = testsupport::ReadFile(dir.File("tone.wav"));
    // 12 bytes of RIFF header, 8 + 16 of format and 8 of data header make 44; 100 samples of 2
    // bytes make 200. Comparing with the fixture's own bytes keeps a mistake shared by Save and
    // Load from going unnoticed.
    ASSERT_EQ(bytes.size(), 44u + 200u);
    EXPECT_EQ(bytes, PcmWave(1, 22050, 16, Pcm16(Sine(1000, 0.5, 100, 22050))));

    CWave copy;
    ASSERT_TRUE(copy.Load(dir.File("tone.wav")));
    EXPECT_EQ(copy.GetFormat().samplesPerSec, 22050u);
    EXPECT_EQ(copy.GetFormat().avgBytesPerSec, 44100u);
    ASSERT_EQ(copy.GetNumSamples(), 100u);
    EXPECT_EQ(std::memcmp(copy.GetBuffer().GetData(), tone.GetBuffer().GetData(), 200), 0);

    const CWave duplicate = copy; // copying takes the format and the samples
    EXPECT_EQ(duplicate.GetNumSamples(), 100u);
    EXPECT_EQ(SampleAt(duplicate, 7), SampleAt(tone, 7));
}

TEST_F(WaveTest, LoadFindsTheDataChunkOnlyWhereItLooks) {
    const std::string samples = Pcm16(Sine(1000, 0.5, 50, 8000));
    std::string extended = FmtBody(1, 1, 8000, 16);
    extended += std::string("\x00\x00", 2); // an 18-byte format: "data" two bytes later
    // The "LIST" chunk takes 8 + 100 bytes and moves "data" from offset 36 to 144, too far for the
    // search. The file is well formed all the same, so this pins a limit of Load that
    // ReadWaveBytes need not share.
    std::string farAway = Chunk("fmt ", FmtBody(1, 1, 8000, 16)) +
                          Chunk("LIST", std::string(100, 'x')) + Chunk("data", samples);
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
        std::size_t samples;
    } cases[] = {
        {"plain", PcmWave(1, 8000, 16, samples), true, 50},
        {"extended format", Riff(Chunk("fmt ", extended) + Chunk("data", samples)), true, 50},
        {"data beyond 80 tries", Riff(farAway), false, 0},
        {"not RIFF", "RIFX" + PcmWave(1, 8000, 16, samples).substr(4), false, 0},
        {"no WAVEfmt",
         Riff(Chunk("junk", "ab") + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) +
              Chunk("data", samples)),
         false, 0},
        {"block alignment 0",
         Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16, 0)) + Chunk("data", samples)), false, 0},
        {"data size beyond the file", PcmWave(1, 8000, 16, samples).substr(0, 80), false, 0},
        {"too short", "RIFF", false, 0},
    };
    for (const auto& c : cases) {
        // Each case loads over a wave that already has 3 samples. A failed Load must leave them
        // alone, which is why the count expected after a refusal is 3 and not 0.
        CWave wave = ToneWave16(3);
        EXPECT_EQ(wave.Load(Write("case.wav", c.bytes)), c.loads) << c.name;
        EXPECT_EQ(wave.GetNumSamples(), c.loads ? c.samples : 3u) << c.name;
    }
    CWave wave;
    EXPECT_FALSE(wave.Load(dir.File("missing.wav")));
    EXPECT_FALSE(ToneWave16(3).Save(dir.File("no/such/folder.wav")));
}

TEST(WaveBuffer, CopiesAtMostItsCountAndZeroesTheRest) {
    CWaveBuffer buffer;
    // Four samples of 2 bytes. CopyIn counts in samples too: 2 fills 4 bytes and zeroes the other
    // 4, while 6 asks for 12 bytes and is held to the 8 allocated.
    buffer.Allocate(4, 2);
    ASSERT_EQ(buffer.GetBytes(), 8u);
    const std::uint8_t in[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    buffer.CopyIn(in, 2);
    const std::uint8_t partly[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer.GetData(), partly, 8), 0);
    buffer.CopyIn(in, 6);
    EXPECT_EQ(std::memcmp(buffer.GetData(), in, 8), 0);
}

TEST(WaveFrequency, SineOfOneKilohertzPeaksInItsBin) {
    // Bins are 8000 / 256 = 31.25 Hz apart, so 1 kHz falls exactly on bin 32 and hardly leaks into
    // its neighbours. A frequency between two bins would spoil the exact levels expected below.
    const std::vector<std::int16_t> sine = Sine(1000, 0.5, 256, 8000);
    CWaveFrequency fft;
    std::vector<double> levels;
    ASSERT_TRUE(fft.Spectrum(sine.data(), sine.size(), levels));
    ASSERT_EQ(levels.size(), 256u);
    // Searches the lower half only. A real signal has a mirror image in the upper half, here at
    // 256 - 32 = 224, and rounding could make that one the larger.
    const auto peak = std::max_element(levels.begin(), levels.begin() + 128) - levels.begin();
    EXPECT_EQ(peak, 32);
    EXPECT_NEAR(levels[32], 0.5 * 32767 / 2, 1.0) << "half the amplitude in each of two bins";
    EXPECT_NEAR(levels[224], levels[32], 1e-6);
    EXPECT_NEAR(levels[10], 0.0, 0.5);
    EXPECT_EQ(fft.BinFrequency(32, 256, 8000), 1000.0);
}

TEST(WaveFrequency, InverseUndoesTheTransform) {
    std::vector<double> real = {1, -2, 3.5, 0, 7, 1, -1, 2}, imaginary(8, 0.0);
    const std::vector<double> original = real;
    CWaveFrequency fft;
    // Both calls work in place, and the second one, with true, goes back. Getting the original
    // values again also requires the pair to scale by 1/n overall; otherwise these 8 values would
    // return 8 times too large.
    ASSERT_TRUE(fft.Transform(real, imaginary));
    ASSERT_TRUE(fft.Transform(real, imaginary, true));
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(real[i], original[i], 1e-9);
        EXPECT_NEAR(imaginary[i], 0.0, 1e-9);
    }
    // Sizes that are not a power of two are refused, and so are 0 and 1.
    for (std::size_t bad : {0u, 1u, 3u, 6u, 100u}) {
        std::vector<double> r(bad, 1.0), im(bad, 0.0);
        EXPECT_FALSE(fft.Transform(r, im)) << bad;
    }
}

TEST(WaveFrequency, BinFrequencies) {
    // Bins above n / 2 stand for negative frequencies: (129 - 256) * 31.25 = -3968.75. Bin 128
    // itself stays positive, and an index of n or more gives 0.
    const struct {
        std::size_t i, n;
        double expected;
    } cases[] = {{0, 256, 0},       {32, 256, 1000}, {128, 256, 4000}, {129, 256, -3968.75},
                 {224, 256, -1000}, {256, 256, 0},   {300, 256, 0}};
    CWaveFrequency fft;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fft.BinFrequency(c.i, c.n, 8000), c.expected) << c.i;
}

TEST(WaveFrequency, BandLevelsScaleTheLoudestToAHundred) {
    CWaveFrequency fft;
    std::vector<double> levels;
    const std::vector<std::int16_t> sine = Sine(1000, 0.5, 1024, 8000);
    ASSERT_TRUE(fft.Spectrum(sine.data(), sine.size(), levels));
    std::vector<int> bands;
    ASSERT_TRUE(fft.BandLevels(levels, kWaveBands, bands));
    ASSERT_EQ(bands.size(), 18u);
    // 512 bins in bands of 28 (about 219 Hz each): 1 kHz is bin 128, band 4.
    EXPECT_EQ(bands[4], 100);
    EXPECT_LT(bands[10], 5);
    // With no loudest band there is nothing to scale by, so the call fails. The 16 levels below
    // fail as well: their lower half has 8 bins, too few for 18 bands.
    const std::vector<double> silence(1024, 0.0);
    EXPECT_FALSE(fft.BandLevels(silence, kWaveBands, bands)) << "no sound, no result";
    EXPECT_FALSE(fft.BandLevels(std::vector<double>(16, 1.0), kWaveBands, bands));
}

TEST_F(WaveTest, DevicesAnswerForTheFormatsTheyTake) {
    CWave pcm = ToneWave16(10);
    CWave deep;
    deep.BuildFormat(1, 44100, 24);
    EXPECT_TRUE(CWaveDevice().CanPlay(pcm));
    EXPECT_TRUE(CWaveDevice(0).CanPlay(pcm));
    EXPECT_FALSE(CWaveDevice(5).CanPlay(pcm)) << "no such device";
    EXPECT_FALSE(CWaveDevice().CanPlay(deep));
    EXPECT_TRUE(CWaveDevice().CanRecord(pcm));
    EXPECT_FALSE(CWaveDevice().CanRecord(deep));
}

TEST_F(WaveTest, PlayerPlaysAStretchAndPostsItsBands) {
    Recorder window;
    CWaveOut out;
    // Playing before Open fails with an invalid handle. The 24-bit wave then fails in Open itself,
    // with a different code.
    EXPECT_FALSE(out.Play());
    EXPECT_EQ(out.GetLastError(), MMSYSERR_INVALHANDLE);
    CWave deep;
    deep.BuildFormat(2, 44100, 24);
    EXPECT_FALSE(out.Open(deep));
    EXPECT_EQ(out.GetLastError(), WAVERR_BADFORMAT);
    EXPECT_FALSE(out.GetErrorText().empty());

    const CWave tone = ToneWave16(44100);
    out.SetNotify(window.Handle(), platform::WM_APP + 2);
    ASSERT_TRUE(out.Open(tone));
    // Start and length count in samples, so this plays 22050 to 22149. The output has two floats a
    // frame, so frame i is at heard[2 * i], scaled by 1 / 32768.
    ASSERT_TRUE(out.Play(22050, 100));
    std::vector<float> heard = Pull(200);
    EXPECT_NEAR(heard[0], SampleAt(tone, 22050) / 32768.0, 1e-6);
    EXPECT_NEAR(heard[2 * 99], SampleAt(tone, 22149) / 32768.0, 1e-6);
    EXPECT_EQ(heard[2 * 100], 0.0f) << "only the stretch asked for";

    // The stretch posts its own levels too (of 64 samples, where 1 kHz is not band 0's alone).
    // A reset forgets them: a message of the stretch still in the queue, or a read before the
    // next play's first block, must not take them for the next play's.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !window.messages.empty(); }, 5000));
    EXPECT_EQ(out.GetBandLevels().size(), 18u);
    ASSERT_TRUE(out.Reset());
    EXPECT_TRUE(out.GetBandLevels().empty()) << "the levels of a play that was reset";
    // Lets a message still queued from the first stretch arrive before the list is cleared.
    // Otherwise the wait below could end on that old message.
    testsupport::PumpFor(20);
    window.messages.clear();

    ASSERT_TRUE(out.Play());
    for (int i = 0; i < 500 && window.messages.empty(); ++i)
        platform::PumpOne(5);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages[0].id, platform::WM_APP + 2);
    EXPECT_EQ(window.messages[0].wParam, static_cast<std::uintptr_t>(kWaveBands));
    const std::vector<int> bands = out.GetBandLevels();
    ASSERT_EQ(bands.size(), 18u);
    // Eighteen bands share the 22050 Hz below half the rate, about 1225 Hz each, so 1 kHz lies in
    // band 0.
    EXPECT_EQ(bands[0], 100) << "1 kHz at 44.1 kHz falls in the first band";

    ASSERT_TRUE(out.Pause());
    EXPECT_FALSE(out.IsPlaying());
    ASSERT_TRUE(out.Restart());
    EXPECT_TRUE(out.IsPlaying());
    ASSERT_TRUE(out.Reset());
    EXPECT_FALSE(out.IsPlaying());
    EXPECT_FALSE(out.Play(50000)) << "beyond the wave";
    ASSERT_TRUE(out.Close());
}

TEST_F(WaveTest, PlayerLoopsTheRestOfTheWave) {
    const CWave tone = ToneWave16(100);
    CWaveOut out;
    ASSERT_TRUE(out.Open(tone));
    // From 60 to the end is 40 samples, and three passes make 120 frames. The pause comes after 20
    // frames, in the middle of the first pass, so the joined output also shows that Restart
    // resumes where it stopped. Checking samples 0 and 39 of each pass catches a gap or a repeat
    // at the seams.
    ASSERT_TRUE(out.PlayLoop(60, 3));
    std::vector<float> heard = Pull(20);
    ASSERT_TRUE(out.Pause());
    ASSERT_TRUE(out.Restart()) << "a pause keeps the loops left";
    const std::vector<float> rest = Pull(200);
    heard.insert(heard.end(), rest.begin(), rest.end());
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        for (int i : {0, 39})
            EXPECT_NEAR(heard[2 * (40 * pass + i)], SampleAt(tone, 60 + i) / 32768.0, 1e-6);
    }
    EXPECT_EQ(heard[2 * 120], 0.0f) << "three passes, then silence";
    EXPECT_FALSE(out.IsPlaying());
    // The wave has samples 0 to 99, so a start of 100 leaves nothing to loop.
    EXPECT_FALSE(out.PlayLoop(100, 2)) << "beyond the wave";
    ASSERT_TRUE(out.Close());
}

TEST_F(WaveTest, RecorderCollectsBlocksIntoOneWave) {
    const std::vector<std::string> names = CWaveIn::GetDeviceNames();
    EXPECT_FALSE(names.empty());
    EXPECT_FALSE(CWaveOut::GetDeviceNames().empty());

    CWaveIn in;
    EXPECT_FALSE(in.Start(4410));
    EXPECT_EQ(in.GetLastError(), MMSYSERR_INVALHANDLE);
    in.BuildFormat(1, 22050, 16);
    ASSERT_TRUE(in.Open());
    EXPECT_FALSE(in.Start(1)) << "less than one sample";
    // The block size is in bytes, as is GetPosition. 8820 bytes are 4410 samples, or 0.2 seconds
    // at 22050 Hz, so several blocks have to be joined. The wait gives up after about 5 seconds,
    // and the checks below then fail instead of hanging.
    ASSERT_TRUE(in.Start(2205));
    for (int i = 0; i < 500 && in.GetPosition() < 8820; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Stops first, so that the recording and the position no longer grow between the two reads
    // compared below.
    ASSERT_TRUE(in.Stop());
    const CWave recording = in.GetRecording();
    EXPECT_EQ(recording.GetFormat().samplesPerSec, 22050u);
    EXPECT_GE(recording.GetNumSamples(), 4410u);
    EXPECT_EQ(recording.GetNumSamples() * 2, in.GetPosition());
    EXPECT_EQ(SampleAt(recording, 100), 0) << "the dummy device records silence";

    // A block of 2205 bytes takes about 50 ms to fill, so the read right after Start sees an empty
    // recording. Close is then called with recording still running and must succeed.
    ASSERT_TRUE(in.Start(2205));
    EXPECT_EQ(in.GetRecording().GetNumSamples(), 0u) << "a new start drops the last recording";
    ASSERT_TRUE(in.Close());
}
