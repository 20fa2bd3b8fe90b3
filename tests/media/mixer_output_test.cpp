// The volume controls of the program's two mixer lines and their change notices.
#include "media/mixer_output.h"
#include "platform/audio/audio.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using testsupport::TempDir;

namespace {

// One message as a window procedure received it, kept whole so a test can compare the window, the
// id and both parameters.
struct Notice {
    platform::Hwnd window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
// The procedures handed to Open are plain functions without a context argument, so they record
// into globals. These outlive a test, which is why SetUp empties them.
std::vector<Notice> g_musicNotices;
std::vector<Notice> g_effectsNotices;

std::intptr_t MusicProc(platform::Hwnd w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    g_musicNotices.push_back({w, m, wp, lp});
    return 0;
}

std::intptr_t EffectsProc(platform::Hwnd w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    g_effectsNotices.push_back({w, m, wp, lp});
    return 0;
}

// Runs a fixed number of rounds and never stops early, so a notice too many is also recorded
// before a test counts.
void PumpFor(int rounds) {
    for (int i = 0; i < rounds; ++i)
        platform::PumpOne(1);
}

class MixerOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test without a device switches this off, so it is switched on again before each
        // test.
        platform::SetAudioOutputPulled(true);
        // Saved volumes go below the temporary directory, away from the user's own settings; the
        // last argument makes setenv replace a value already set.
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        g_musicNotices.clear();
        g_effectsNotices.clear();
    }
    void TearDown() override {
        // Line volumes belong to the process, not to a mixer object. Without this reset the next
        // test would start from the last volume set here, while two tests rely on an untouched
        // line being at 65535.
        platform::SetAudioLineVolume(platform::AudioLine::Music, 65535, 65535);
        platform::SetAudioLineVolume(platform::AudioLine::Effects, 65535, 65535);
    }
    TempDir config;
};

} // namespace

TEST_F(MixerOutputTest, WithoutAnAudioDeviceThereIsNoMixerAndNothingIsValid) {
    platform::SetAudioOutputPulled(false);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied because a later setenv may invalidate the pointer from getenv; afterwards the pointer
    // serves only to tell whether the variable was set.
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CMixerOutput mixer;
    // Open succeeds even without a device, so its result alone does not tell whether there is a
    // control to use; IsValid does.
    EXPECT_TRUE(mixer.Open(MusicProc, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER));
    EXPECT_FALSE(mixer.IsValid());
    EXPECT_EQ(mixer.GetMinimum(), -1);
    EXPECT_EQ(mixer.GetMaximum(), -1);
    EXPECT_EQ(mixer.GetSteps(), -1);
    EXPECT_EQ(mixer.GetVolume(), -1);
    mixer.SetVolume(100);
    // The call above must not get past the missing control to the line itself.
    EXPECT_EQ(platform::GetAudioLineVolume(platform::AudioLine::Music, 0), 65535u);
    if (driver)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(MixerOutputTest, EachLineHasItsVolumeControl) {
    // The number in the class name is the component type in decimal: the synthesizer type is
    // 0x1004, which is 4100, and the wave type is 0x1008, which is 4104.
    const struct {
        std::uint32_t type;
        const char* className;
        platform::AudioLine line;
    } cases[] = {
        {MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, "MixerOutput 4100", platform::AudioLine::Music},
        {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, "MixerOutput 4104", platform::AudioLine::Effects}};
    for (const auto& c : cases) {
        CMixerOutput mixer;
        ASSERT_TRUE(mixer.Open(MusicProc, c.type, 1017));
        EXPECT_TRUE(mixer.IsValid());
        EXPECT_EQ(mixer.GetMinimum(), 0);
        EXPECT_EQ(mixer.GetMaximum(), 65535);
        // Both ends count as steps: 65535 - 0 + 1 = 65536.
        EXPECT_EQ(mixer.GetSteps(), 65536);
        EXPECT_EQ(mixer.GetClassName(), c.className);
        EXPECT_FALSE(mixer.GetWindow().IsNull());
        mixer.SetVolume(1234);
        EXPECT_EQ(mixer.GetVolume(), 1234);
        // Read from the line as well as from the control, so a control that merely remembered the
        // number would fail.
        EXPECT_EQ(platform::GetAudioLineVolume(c.line, 0), 1234u);
        EXPECT_EQ(platform::GetAudioLineVolume(c.line, 1), 1234u) << "every channel";
    }
}

TEST_F(MixerOutputTest, ALineTheMixerLacksFailsTheOpen) {
    CMixerOutput mixer;
    // 0x1005 lies between the two supported types. Unlike a missing device, a missing line makes
    // Open return false.
    EXPECT_FALSE(mixer.Open(MusicProc, 0x1005));
    EXPECT_FALSE(mixer.IsValid());
    EXPECT_EQ(mixer.GetVolume(), -1);
    EXPECT_TRUE(mixer.GetWindow().IsNull()) << "the window is closed again";
}

TEST_F(MixerOutputTest, ValuesOutsideTheRangeChangeNothing) {
    CMixerOutput mixer;
    ASSERT_TRUE(mixer.Open(MusicProc, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER));
    mixer.SetVolume(16383);
    // The start value 16383 tells refusal from other treatments: clamping 65536 would give 65535,
    // and cutting it to 16 bits would give 0.
    for (long value : {65536L, 70000L, -1L}) {
        mixer.SetVolume(value);
        EXPECT_EQ(mixer.GetVolume(), 16383) << value;
    }
    mixer.SetVolume(65535);
    EXPECT_EQ(mixer.GetVolume(), 65535);
    mixer.SetVolume(0);
    EXPECT_EQ(mixer.GetVolume(), 0);
}

TEST_F(MixerOutputTest, EveryOpenControlHearsOfEveryChange) {
    CMixerOutput music, effects;
    ASSERT_TRUE(music.Open(MusicProc, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER));
    ASSERT_TRUE(effects.Open(EffectsProc, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT));
    ASSERT_NE(music.GetControlId(), effects.GetControlId());
    EXPECT_NE(music.GetClassName(), effects.GetClassName());

    music.SetVolume(20000);
    // The procedures record only what the message loop has delivered, so pump before counting.
    PumpFor(20);
    ASSERT_EQ(g_musicNotices.size(), 1u);
    ASSERT_EQ(g_effectsNotices.size(), 1u);
    EXPECT_EQ(g_musicNotices[0].message, MM_MIXM_CONTROL_CHANGE);
    // lParam names the control that changed, not the one that is told. The effects window
    // therefore gets the music control's id too, and a receiver must compare ids before it reacts.
    EXPECT_EQ(g_musicNotices[0].lParam, static_cast<std::intptr_t>(music.GetControlId()));
    EXPECT_EQ(g_musicNotices[0].window, music.GetWindow());
    EXPECT_EQ(g_effectsNotices[0].lParam, static_cast<std::intptr_t>(music.GetControlId()));
    EXPECT_EQ(g_effectsNotices[0].window, effects.GetWindow());
    EXPECT_NE(g_musicNotices[0].wParam, g_effectsNotices[0].wParam) << "each its own handle";

    // A change made elsewhere reaches both too.
    platform::SetAudioLineVolume(platform::AudioLine::Effects, 300, 300);
    PumpFor(20);
    ASSERT_EQ(g_effectsNotices.size(), 2u);
    EXPECT_EQ(g_effectsNotices[1].lParam, static_cast<std::intptr_t>(effects.GetControlId()));
    EXPECT_EQ(effects.GetVolume(), 300);

    // Every message the window receives goes to the procedure.
    platform::PostMessage(music.GetWindow(), {platform::WM_APP + 9, 1, 2});
    PumpFor(20);
    // Three messages: the notices of the music and the effects change, then the posted one.
    ASSERT_EQ(g_musicNotices.size(), 3u);
    EXPECT_EQ(g_musicNotices[2].message, platform::WM_APP + 9);

    music.Close();
    EXPECT_FALSE(music.IsValid());
    platform::SetAudioLineVolume(platform::AudioLine::Music, 5, 5);
    PumpFor(20);
    EXPECT_EQ(g_musicNotices.size(), 3u) << "a closed control hears nothing";
    // The effects control still hears of the music line, which changes although its own control is
    // closed.
    EXPECT_EQ(g_effectsNotices.size(), 3u);
}

TEST_F(MixerOutputTest, LineVolumesAreKeptForTheNextRun) {
    {
        // The inner scope destroys the control before the file is read.
        CMixerOutput music;
        ASSERT_TRUE(music.Open(MusicProc, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER));
        music.SetVolume(16383);
    }
    // One row per line with a value for each of its two channels; the effects line is listed
    // although this test never set it.
    EXPECT_EQ(testsupport::ReadFile(config.File("qinvar16/mixer.txt")),
              "effects 65535 65535\nmusic 16383 16383\n");
}
