// Playing sounds through the process-wide engine over a pulled output: the test renders the
// mix itself, so it hears whether a sound reached the mixer and how loud.
#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "foundation/registry.h"
#include "media/wave_fixtures.h"
#include "platform/audio/audio.h"
#include "skin/shell_services.h"
#include "skin/sound_devices.h"
#include "skin/sound_effect.h"
#include "skin/sound_settings.h"
#include "support/message_recorder.h"
#include "support/rendered_mix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using testsupport::TempDir;

namespace {

// The tone is exactly as long as a default render, so one call of RenderedRms plays it to its end
// and the next one hears silence unless something loops.
constexpr int kToneFrames = 4410;

// Measuring also moves the mix forward. Some calls below ignore the result and serve only to use
// up a sound before the next check.
double RenderedRms(int frames = kToneFrames) {
    return mixtest::RenderedRms(frames);
}

// Turns hundredths of a decibel into an amplitude factor: -600 gives 10 to the power of -0.3,
// about 0.5.
double DbGain(long hundredths) {
    return std::pow(10.0, static_cast<double>(hundredths) / 2000.0);
}

bool g_autoPlay = false;
// The probe is a plain function without state of its own, so its answer lives in the global that
// the test flips.
bool OwnSeatAutoPlays() {
    return g_autoPlay;
}

// The engine, switches, settings and program directory are shared by the whole process. Each test
// therefore starts from a known state in SetUp and TearDown puts the globals back.
class SoundEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The output mode is chosen before the engine starts, so the engine comes up on the output
        // that the test renders itself.
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        // Saved before the first assertion: when that fails the test body is skipped but TearDown
        // still runs and restores this value.
        savedProgramDir = g_strProgramDir;
        g_strProgramDir = dir.Path();
        ASSERT_TRUE(SoundEngine().Init(window.Handle(), 0));
        // Wave sound has to be available and on here, because later tests play without touching
        // the switches.
        g_SoundSwitches = {false, false, true, true};
        g_SoundSettings = SoundSettings();
        tone = dir.File("tone.wav");
        testsupport::WriteFile(tone, wavefixture::ToneWave(1000, 0.5, kToneFrames));
    }
    void TearDown() override {
        // The engine was given the handle of the recorder window, so it goes down while that
        // fixture member still exists.
        ShutdownSoundDevices();
        RenderedRms(); // lets a sound of the simple player run out
        SetOwnSeatAutoPlayProbe(nullptr);
        g_autoPlay = false;
        g_SoundSwitches = SoundSwitches();
        g_SoundSettings = SoundSettings();
        g_strProgramDir = savedProgramDir;
    }

    TempDir dir;
    testsupport::MessageRecorder window;
    std::string tone;
    std::string savedProgramDir;
};

} // namespace

TEST_F(SoundEffectTest, PlaysOnlyWhileEffectsAreAvailableAndOnAndAFileIsNamed) {
    const struct {
        const char* name;
        bool device, on, withPath;
        int result;
    } cases[] = {
        {"available and on", true, true, true, 1},
        {"no wave device", false, true, true, 0},
        {"switched off", true, false, true, 0},
        {"empty path", true, true, false, 0},
    };
    // Each refused case takes away just one of the three conditions. A played tone is rendered to
    // its end, so the next case starts in silence and an RMS of 0 proves that nothing new was
    // queued.
    for (const auto& c : cases) {
        g_SoundSwitches.waveDevice = c.device;
        g_SoundSwitches.waveOn = c.on;
        EXPECT_EQ(PlaySoundEffect(c.withPath ? tone : "", 0, false, false, 100), c.result)
            << c.name;
        if (c.result)
            EXPECT_GT(RenderedRms(), 0.3) << c.name;
        else
            EXPECT_EQ(RenderedRms(), 0.0) << c.name << ": nothing reached the mixer";
    }
}

TEST_F(SoundEffectTest, WithoutTheEngineTheSimplePlayerTakesTheSound) {
    // SetUp has started the engine, so it is taken down here, and TearDown shuts down once more; a
    // second shutdown has to be harmless. The result still tells whether the file could be played.
    ShutdownSoundDevices();
    EXPECT_EQ(PlaySoundEffect(dir.File("missing.wav"), 0, false, false, 100), 0);
    EXPECT_EQ(PlaySoundEffect(tone, 0, false, false, 100), 1);
    EXPECT_GT(RenderedRms(), 0.3) << "played at full volume";
}

TEST_F(SoundEffectTest, EachKindPlaysAtItsOwnVolumeWhileItsSwitchIsOn) {
    ASSERT_EQ(PlaySoundEffect(tone, 0, false, false, 100), 1);
    // The tone at volume 100 is the reference. Dividing by it cancels the level of the tone itself
    // and leaves only the gain that the kind's volume adds.
    const double full = RenderedRms();
    ASSERT_GT(full, 0.3);
    const struct {
        SoundKind kind;
        std::uint32_t volume;
    } cases[] = {{kSoundEffect, 50}, {kSoundAssist, 29}, {kSoundComputer, 100}, {kSoundPlayer, 1}};
    for (const auto& c : cases) {
        g_SoundSettings.volume[c.kind] = c.volume;
        ASSERT_EQ(PlayKindSound(c.kind, tone, 3), 1) << c.kind;
        EXPECT_NEAR(RenderedRms() / full, DbGain(SoundVolumeToAttenuation(c.volume)), 1e-4)
            << c.kind;
        // Only this kind is switched off, after its tone has been rendered to the end, so any
        // sound heard now would come from the refused call.
        g_SoundSettings.on[c.kind] = 0;
        EXPECT_EQ(PlayKindSound(c.kind, tone, 3), 0) << c.kind;
        EXPECT_EQ(RenderedRms(), 0.0) << c.kind << " switched off";
    }
}

TEST_F(SoundEffectTest, SpokenPromptsAreSilentWhileTheOwnSeatPlaysAutomatically) {
    SetOwnSeatAutoPlayProbe(OwnSeatAutoPlays);
    g_autoPlay = true;
    EXPECT_EQ(PlayAssistSound(tone), 0);
    EXPECT_EQ(RenderedRms(), 0.0);
    EXPECT_EQ(PlayKindSound(kSoundEffect, tone), 1) << "effects still play";
    // Plays the effect out, so that the level measured at the end belongs to the spoken prompt
    // alone.
    RenderedRms();
    g_autoPlay = false;
    EXPECT_EQ(PlayAssistSound(tone), 1);
    EXPECT_GT(RenderedRms(), 0.0);
}

TEST_F(SoundEffectTest, StoppingAndFreeingReachTheEngine) {
    ASSERT_EQ(PlaySoundEffect(tone, 7, false, true, 100), 1);
    EXPECT_GT(RenderedRms(), 0.3);
    // The first render has already covered the whole tone, so what is heard here can only come
    // from the loop.
    EXPECT_GT(RenderedRms(), 0.3) << "a looping sound goes on past its end";
    StopSoundFile(tone);
    EXPECT_EQ(RenderedRms(), 0.0);
    ASSERT_EQ(PlaySoundEffect(tone, 7, false, true, 100), 1);
    // The 7 passed when playing is the group that is freed here. The engine still finds an id for
    // the path afterwards, and playing it again must succeed rather than trip over the freed
    // sound.
    FreeSoundGroup(7);
    EXPECT_EQ(RenderedRms(), 0.0) << "the group's sound is gone";
    std::uint16_t id = 0;
    EXPECT_TRUE(SoundEngine().FindSoundId(tone, id)) << "the stale entry stays until asked";
    EXPECT_EQ(PlaySoundEffect(tone, 7, false, false, 100), 1) << "and is loaded again";
}

TEST_F(SoundEffectTest, SkinSoundsComeFromThePackage) {
    const std::string skin = dir.File("skin.ini");
    testsupport::WriteFile(skin, "[Sound]\nButtonClick=click.wav\nButtonOver=\n");
    g_SkinIni.SetFileName(skin);
    g_Pack.Close();
    // There is no package file by that name, yet opening succeeds with the directory given, and
    // names resolve inside it. click.wav is never written either: the path is built without asking
    // whether the file exists.
    ASSERT_TRUE(g_Pack.Open(dir.File("none.pkg"), dir.Path()));
    EXPECT_EQ(SkinSoundPath("ButtonClick"), dir.File("click.wav"));
    EXPECT_EQ(SkinSoundPath("ButtonOver"), "") << "an empty value names no sound";
    EXPECT_EQ(SkinSoundPath("Exit"), "") << "nor does a missing key";
    // TearDown does not touch the package or the skin file, so the test resets both itself.
    g_Pack.Close();
    g_SkinIni.SetFileName("");
}

TEST_F(SoundEffectTest, StartUpReadsTheEnableSwitchesOfTheRegistry) {
    // The 7 shows that a stored value other than 1 also counts as on.
    const struct {
        int midiEnable, waveEnable;
        bool midiOn, waveOn;
    } cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {7, 0, true, false}};
    for (const auto& c : cases) {
        // The engine is still running from SetUp or the case before. It has to be down, and the
        // registry values written, before the start that reads them.
        ShutdownSoundDevices();
        ASSERT_TRUE(g_Registry.WriteInt("System", "MidiEnable", c.midiEnable));
        ASSERT_TRUE(g_Registry.WriteInt("System", "WaveEnable", c.waveEnable));
        StartSoundDevices(window.Handle());
        EXPECT_TRUE(g_SoundSwitches.waveDevice) << "the engine starts on the pulled output";
        EXPECT_EQ(g_SoundSwitches.waveOn, c.waveOn);
        EXPECT_TRUE(g_SoundSwitches.midiDevice);
        EXPECT_EQ(g_SoundSwitches.midiOn, c.midiOn);
    }
    EXPECT_EQ(RenderedRms(), 0.0) << "the engine's first sound is silent";
}

TEST(SoundSettingsTest, LoadsDefaultsClampsVolumesAndSavesAllEight) {
    TempDir home;
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    CRegistryEx registry(HKEY_CURRENT_USER, "Software\\Holmark\\TAVO2");
    SoundSettings settings;
    // Nothing is stored in the fresh directory yet, so this load yields the defaults.
    settings.Load(registry);
    EXPECT_EQ(std::vector<std::uint32_t>(settings.on, settings.on + kSoundKinds),
              (std::vector<std::uint32_t>{1, 1, 1, 1}));
    EXPECT_EQ(std::vector<std::uint32_t>(settings.volume, settings.volume + kSoundKinds),
              (std::vector<std::uint32_t>{60, 80, 80, 80}));

    // Volumes are held unsigned, yet -5 must end up as 0 and not as a huge number cut to 100, so
    // the sign has to count before the upper limit does.
    ASSERT_TRUE(registry.WriteInt("User", "WaveEffectVolume", 250));
    ASSERT_TRUE(registry.WriteInt("User", "WaveAssistVolume", -5));
    ASSERT_TRUE(registry.WriteInt("User", "WavePlayer", 0));
    settings.Load(registry);
    EXPECT_EQ(settings.Volume(kSoundEffect), 100);
    EXPECT_EQ(settings.Volume(kSoundAssist), 0);
    EXPECT_FALSE(settings.IsOn(kSoundPlayer));
    EXPECT_TRUE(settings.IsOn(kSoundComputer));

    SoundSettings changed;
    changed.on[kSoundComputer] = 0;
    changed.volume[kSoundComputer] = 12;
    changed.volume[kSoundEffect] = 34;
    // WavePlayer was stored as 0 above while this object holds the default 1. Finding 1 afterwards
    // shows that unchanged values are written too.
    ASSERT_TRUE(changed.Save(registry));
    EXPECT_EQ(registry.GetInt("User", "WaveComputer", -1), 0);
    EXPECT_EQ(registry.GetInt("User", "WaveComputerVolume", -1), 12);
    EXPECT_EQ(registry.GetInt("User", "WaveEffectVolume", -1), 34);
    EXPECT_EQ(registry.GetInt("User", "WavePlayer", -1), 1) << "every value is written";
    SoundSettings reread;
    reread.Load(registry);
    for (int k = 0; k < kSoundKinds; ++k) {
        EXPECT_EQ(reread.on[k], changed.on[k]) << SoundSwitchName(SoundKind(k));
        EXPECT_EQ(reread.volume[k], changed.volume[k]) << SoundVolumeName(SoundKind(k));
    }
}
