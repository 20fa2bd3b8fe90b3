// The process-wide output on SDL's dummy driver, which takes the mix at a sound card's pace on
// its own thread: after a stretch of silence the device closes and its thread ends, and the
// next sound opens it again and is heard from its first sample; music keeps it open.
#include "platform/audio/audio.h"
#include "support/temp_dir.h"
#include "support/within.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;
using testsupport::Within;

namespace {

constexpr PcmFormat kMono16{1, kAudioRate, 16, 2};

// SDL names its output threads "SDLAudioP<n>".
int SdlOutputThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent* task = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudioP", 0) == 0) ++count;
    }
    closedir(tasks);
    return count;
}

// Records the left channel of the voices' sum as the device renders it. It never sounds
// itself, so it keeps no device running.
class MixTap : public AudioSource {
public:
    void MixInto(float* stereo, int frames, float, float) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < frames; ++i)
            left_.push_back(stereo[2 * i]);
    }
    bool IsSounding() const override { return false; }

    // What was heard, from the first sample that was not silence on.
    std::vector<float> Heard() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t first = 0;
        while (first < left_.size() && left_[first] == 0.0f)
            ++first;
        return {left_.begin() + static_cast<std::ptrdiff_t>(first), left_.end()};
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        left_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<float> left_;
};

class Music : public AudioSource {
public:
    void MixInto(float* stereo, int frames, float gainLeft, float gainRight) override {
        for (int i = 0; i < frames; ++i) {
            stereo[2 * i] += 0.25f * gainLeft;
            stereo[2 * i + 1] += 0.25f * gainRight;
        }
    }
};

// A mono sound whose every sample differs: sample k is (k + 1) * step.
std::vector<std::uint8_t> RampSamples(int samples, int step) {
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < samples; ++k) {
        const int s = (k + 1) * step;
        bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

std::unique_ptr<SoundBuffer> Ramp(int samples, int step) {
    const std::vector<std::uint8_t> bytes = RampSamples(samples, step);
    auto buffer = GetAudioMixer().CreateBuffer(kMono16, bytes.size());
    EXPECT_TRUE(buffer && buffer->Write(bytes.data(), bytes.size()));
    return buffer;
}

bool Stopped(const SoundBuffer& buffer) {
    std::uint32_t status = kBufferPlaying;
    return buffer.GetStatus(status) && status == 0;
}

bool DeviceClosed() {
    return !IsAudioDeviceOpen() && SdlOutputThreads() == 0;
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        SetAudioOutputPulled(false);
        SetAudioQuietBeforeClose(50ms);
        ASSERT_TRUE(OpenAudioOutput());
        GetAudioMixer().AddSource(&tap, AudioLine::Effects);
    }
    void TearDown() override {
        GetAudioMixer().RemoveSource(&tap);
        CloseAudioOutput();
        SetAudioQuietBeforeClose(kAudioQuietBeforeClose);
    }

    testsupport::TempDir config;
    MixTap tap;
};

} // namespace

TEST_F(AudioOutputTest, ASilentDeviceClosesAndTheNextSoundIsHeardFromItsFirstSample) {
    EXPECT_TRUE(Within(5s, DeviceClosed)) << "the device and its thread are gone";
    EXPECT_TRUE(IsAudioOutputOpen()) << "the output's users still hold it";
    const int opened = GetAudioDeviceOpenCount();
    tap.Clear();

    constexpr int kSamples = 300;
    auto sound = Ramp(kSamples, 100);
    ASSERT_TRUE(sound->Play(false));
    EXPECT_TRUE(IsAudioDeviceOpen()) << "opened again at once, on the thread that played";
    EXPECT_EQ(GetAudioDeviceOpenCount(), opened + 1);
    ASSERT_TRUE(Within(5s, [&] { return Stopped(*sound); }));

    const std::vector<float> heard = tap.Heard();
    ASSERT_GE(heard.size(), static_cast<std::size_t>(kSamples));
    for (int k = 0; k < kSamples; ++k)
        ASSERT_FLOAT_EQ(heard[static_cast<std::size_t>(k)],
                        static_cast<float>((k + 1) * 100) / 32768.0f)
            << "sample " << k;
    EXPECT_TRUE(Within(5s, DeviceClosed)) << "and closes again after the sound";
}

TEST_F(AudioOutputTest, MusicKeepsTheDeviceOpen) {
    Music music;
    GetAudioMixer().AddSource(&music, AudioLine::Music);
    EXPECT_FALSE(Within(500ms, DeviceClosed)) << "ten stretches of quiet pass, yet music plays";
    EXPECT_TRUE(IsAudioDeviceRunning());
    GetAudioMixer().RemoveSource(&music);
    EXPECT_TRUE(Within(5s, DeviceClosed)) << "the music over, the device closes";
}

TEST_F(AudioOutputTest, SoundsStartedWhileTheDeviceClosesAreAllHeard) {
    // No stretch: the device closes as soon as it falls silent, so the next sound, played the
    // moment the last one ends, comes while it is closing.
    SetAudioQuietBeforeClose(0ms);
    for (int round = 0; round < 20; ++round) {
        tap.Clear();
        auto sound = Ramp(64, 200 + round);
        ASSERT_TRUE(sound->Play(false));
        ASSERT_TRUE(Within(5s, [&] { return Stopped(*sound); })) << "round " << round;
        const std::vector<float> heard = tap.Heard();
        ASSERT_GE(heard.size(), 64u) << "round " << round;
        EXPECT_FLOAT_EQ(heard[0], static_cast<float>(200 + round) / 32768.0f) << "round " << round;
        EXPECT_FLOAT_EQ(heard[63], static_cast<float>(64 * (200 + round)) / 32768.0f)
            << "round " << round;
        if (round % 4 == 3) {
            EXPECT_TRUE(Within(5s, DeviceClosed)) << "round " << round;
        }
    }
}

TEST_F(AudioOutputTest, ASoundTheClosedDeviceCannotReopenForIsLostUntilRestored) {
    ASSERT_TRUE(Within(5s, DeviceClosed));
    auto sound = Ramp(64, 300);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sound->Play(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::uint32_t status = 0;
    ASSERT_TRUE(sound->GetStatus(status));
    EXPECT_EQ(status, kBufferLost) << "stopped and lost, as when a device goes: not playing on";
    EXPECT_FALSE(IsAudioDeviceOpen());

    tap.Clear();
    const std::vector<std::uint8_t> bytes = RampSamples(64, 300);
    ASSERT_TRUE(sound->Restore() && sound->Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(sound->Play(false));
    ASSERT_TRUE(Within(5s, [&] { return Stopped(*sound); }));
    const std::vector<float> heard = tap.Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard[0], 300 / 32768.0f);
}
