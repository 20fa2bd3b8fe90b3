// What the sound-effects engine keeps of the sounds it has played: it keeps every one for the
// session, so each must cost about its sample data, held once. Every wave of the program's
// packages, and generated waves of each sample format, are played once through the engine;
// the live heap is counted by this program's own operator new and delete.
#include "foundation/pack.h"
#include "foundation/zip_reader.h"
#include "media/sound_player.h"
#include "media/wave_file_reader.h"
#include "platform/audio/audio.h"
#include "platform/core/text.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_heapBytes{0};

void* CountedAlloc(std::size_t size) noexcept {
    void* block = std::malloc(size ? size : 1);
    if (block) g_heapBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void CountedFree(void* block) noexcept {
    if (!block) return;
    g_heapBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* block = CountedAlloc(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = CountedAlloc(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void operator delete(void* block) noexcept {
    CountedFree(block);
}
void operator delete[](void* block) noexcept {
    CountedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    CountedFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    CountedFree(block);
}

namespace {

using namespace wavefixture;

// Kept sounds may cost their sample data and a quarter more (bookkeeping, rounding), no
// second copy and no wider samples.
constexpr double kMostBytesPerSampleByte = 1.25;

std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

// The names of a package's wave members.
std::vector<std::string> WaveMembers(const std::string& package) {
    std::vector<std::string> names;
    ZipHandle zip = OpenZip(package.c_str(), 0, kZipFileName);
    if (!zip) return names;
    ZipEntry entry;
    GetZipItem(zip, -1, &entry);
    const int count = entry.index;
    for (int i = 0; i < count && GetZipItem(zip, i, &entry) == kZipOk; ++i) {
        const std::string name = entry.name;
        if (name.size() > 4 && platform::Big5ToLowerAscii(name.substr(name.size() - 4)) == ".wav")
            names.push_back(name);
    }
    CloseZip(zip);
    return names;
}

// The sample bytes a wave file holds, in whole blocks: what a sound buffer plays.
std::size_t SampleBytes(const std::string& path) {
    WaveFormatEx format;
    std::vector<std::uint8_t> data;
    if (ReadWaveFile(path, format, data) != kWaveOk || format.blockAlign == 0) return 0;
    return data.size() / format.blockAlign * format.blockAlign;
}

struct Cost {
    std::size_t samples = 0; // the files' sample data
    long long heap = 0;      // live heap the engine kept
    std::size_t buffers = 0; // the mixer's buffers
};

std::ostream& operator<<(std::ostream& out, const Cost& c) {
    return out << c.samples << " sample bytes kept as " << c.heap << " heap bytes, " << c.buffers
               << " of them in the mixer's buffers";
}

// The mixer holds the samples as they are, and nothing else holds them again.
void ExpectKeptOnce(const Cost& cost) {
    EXPECT_LE(static_cast<double>(cost.buffers),
              kMostBytesPerSampleByte * static_cast<double>(cost.samples))
        << cost;
    EXPECT_LE(static_cast<double>(cost.heap),
              kMostBytesPerSampleByte * static_cast<double>(cost.samples))
        << cost;
}

class SoundCacheMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    }

    // Plays every file once through a fresh engine and measures what stays after the calls.
    Cost PlayEachOnce(const std::vector<std::string>& paths) {
        Cost cost;
        for (const std::string& path : paths)
            cost.samples += SampleBytes(path);
        testsupport::MessageRecorder window;
        CSoundPlayer engine;
        EXPECT_TRUE(engine.Init(window.Handle(), 0));
        const std::size_t buffersBefore = platform::GetAudioMixer().BufferBytes();
        const long long heapBefore = g_heapBytes;
        for (const std::string& path : paths)
            EXPECT_EQ(engine.PlayFile({path, 100, 0, 0}), 1) << path;
        cost.heap = g_heapBytes - heapBefore;
        cost.buffers = platform::GetAudioMixer().BufferBytes() - buffersBefore;
        engine.Shutdown();
        return cost;
    }

    testsupport::TempDir config;
};

} // namespace

TEST_F(SoundCacheMemoryTest, EveryWaveOfThePackagesIsKeptAtTheSizeOfItsSamples) {
    std::vector<std::string> paths;
    CPackEx skin, voice;
    skin.SetTempFolder("QinvarSoundCacheTest");
    voice.SetTempFolder("QinvarSoundCacheVoiceTest");
    for (auto [pack, package] : {std::pair<CPackEx*, std::string>{&skin, "Qinvar16.pkg"},
                                 {&voice, "Voice/Computer.voc"}}) {
        const std::string file = ProgramFolder() + package;
        ASSERT_TRUE(pack->Open(file, "")) << file;
        const std::vector<std::string> members = WaveMembers(file);
        EXPECT_GT(members.size(), 10u) << file;
        for (const std::string& member : members)
            paths.push_back(pack->GetFile(member));
    }
    const Cost cost = PlayEachOnce(paths);
    ASSERT_GT(cost.samples, 1000000u) << "the packages hold their sounds";
    ExpectKeptOnce(cost);
    skin.Close();
    voice.Close();
}

TEST_F(SoundCacheMemoryTest, EachSampleFormatIsKeptAsItIs) {
    const struct {
        const char* name;
        platform::PcmFormat format;
    } formats[] = {
        {"8-bit mono 22 kHz", {1, 22050, 8, 1}},
        {"8-bit stereo 11 kHz", {2, 11025, 8, 2}},
        {"16-bit mono 44 kHz", {1, 44100, 16, 2}},
        {"16-bit stereo 22 kHz", {2, 22050, 16, 4}},
    };
    for (const auto& [name, format] : formats) {
        SCOPED_TRACE(name);
        testsupport::TempDir dir;
        std::vector<std::string> paths;
        const auto rate = static_cast<int>(format.samplesPerSec);
        for (int tone = 1; tone <= 4; ++tone) {
            const std::vector<std::int16_t> sine =
                Sine(250.0 * tone, 0.5, rate, rate, format.channels);
            const std::string samples = format.bitsPerSample == 8 ? Pcm8(sine) : Pcm16(sine);
            paths.push_back(dir.File(std::to_string(tone) + ".wav"));
            testsupport::WriteFile(paths.back(),
                                   PcmWave(format.channels,
                                           static_cast<std::uint32_t>(format.samplesPerSec),
                                           format.bitsPerSample, samples));
        }
        ExpectKeptOnce(PlayEachOnce(paths));
    }
}
