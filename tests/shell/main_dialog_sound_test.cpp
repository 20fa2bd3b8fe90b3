// The main dialog's sound messages: a skinned button's reports play the skin's click and hover
// sounds (heard in the rendered mix of a pulled output), a volume slider's reports set its
// mixer line, and the first run starts the music line at a quarter.
#include "shell/main_dialog.h"

#include "foundation/ini_file.h"
#include "media/dib.h"
#include "media/wave_fixtures.h"
#include "platform/audio/audio.h"
#include "skin/bitmap_slider.h"
#include "skin/shell_services.h"
#include "skin/skin_button.h"
#include "skin/sound_devices.h"
#include "support/rendered_mix.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using testsupport::TempDir;

namespace {

// The default of 441 frames is the same count that SetUp gives to ToneWave.
double RenderedRms(int frames = 441) {
    return mixtest::RenderedRms(frames);
}

struct MainDialogSoundTest : fixtures::WindowTest {
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        // 40000 is neither full volume nor a quarter of it, so the 16383 expected in the slider
        // test has to be a real change.
        platform::SetAudioLineVolume(platform::AudioLine::Music, 40000, 40000);
        // The click at 0.8 and the hover at 0.1 lie far enough apart for a threshold of 0.3 to
        // tell which of them was heard.
        testsupport::WriteFile(dir.File("click.wav"), wavefixture::ToneWave(1000, 0.8, 441));
        testsupport::WriteFile(dir.File("over.wav"), wavefixture::ToneWave(1000, 0.1, 441));
        testsupport::WriteFile(dir.File("skin.ini"),
                               "[Sound]\nButtonClick=click.wav\nButtonOver=over.wav\n");
        g_SkinIni.SetFileName(dir.File("skin.ini"));
        g_Pack.Close();
        // No test here writes none.pkg; the skin's files lie in the folder given as the second
        // argument.
        ASSERT_TRUE(g_Pack.Open(dir.File("none.pkg"), dir.Path()));
        dialog.Sound().InitSoundDevices();
        ASSERT_TRUE(g_SoundSwitches.waveOn) << "a first run has effects on";
        RenderedRms(); // the engine's silent first sound
    }
    // The pack, the skin file, the switches and the line volumes outlive the fixture, so each is
    // put back, or the next test would start from this one's values.
    void TearDown() override {
        dialog.Sound().ShutdownSound();
        g_Pack.Close();
        g_SkinIni.SetFileName("");
        g_SoundSwitches = SoundSwitches();
        platform::SetAudioLineVolume(platform::AudioLine::Music, 65535, 65535);
        platform::SetAudioLineVolume(platform::AudioLine::Effects, 65535, 65535);
        fixtures::WindowTest::TearDown();
    }

    // The level heard after the dialog handled the message, and whether it took it.
    double Send(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam, bool taken = true) {
        // Starting from -1 makes the check for 0 prove that the handler wrote the result itself.
        std::intptr_t result = -1;
        EXPECT_EQ(dialog.Sound().OnSoundMessage({id, wParam, lParam}, result), taken) << id;
        if (taken) {
            EXPECT_EQ(result, 0);
        }
        // Rendering comes after the handling, so a sound the message started is in the returned
        // level.
        return RenderedRms();
    }

    // Declared before the dialog, so the folder is removed only after the dialog is destroyed.
    TempDir dir;
    CQinvar16Dlg dialog;
};

} // namespace

TEST_F(MainDialogSoundTest, ButtonReportsPlayTheSkinsClickAndHoverSounds) {
    EXPECT_GT(Send(WM_APP_BUTTON_NOTIFY, 1000, kButtonNotifyMouseMove), 0.0);
    EXPECT_LT(RenderedRms(), 0.3);
    // The pointer has not left button 1000, so a second move over it is silent. The leave report
    // further down makes the next move sound again.
    EXPECT_EQ(Send(WM_APP_BUTTON_NOTIFY, 1000, kButtonNotifyMouseMove), 0.0);
    EXPECT_GT(Send(WM_APP_BUTTON_NOTIFY, 1000, kButtonNotifyReleased), 0.3) << "the loud click";
    EXPECT_EQ(Send(WM_APP_BUTTON_NOTIFY, 1000, kButtonNotifyMouseLeave), 0.0);
    EXPECT_GT(Send(WM_APP_BUTTON_NOTIFY, 1000, kButtonNotifyMouseMove), 0.0) << "back again";
    g_SoundSwitches.waveOn = false;
    // Button 1001 has not been hovered before, so this silence comes from the switch and not from
    // the rule about repeated moves.
    EXPECT_EQ(Send(WM_APP_BUTTON_NOTIFY, 1001, kButtonNotifyMouseMove), 0.0) << "effects off";
    EXPECT_EQ(Send(WM_APP_BUTTON_NOTIFY, 1001, kButtonNotifyReleased), 0.0);
    EXPECT_EQ(Send(platform::WM_APP + 99, 1001, kButtonNotifyReleased, false), 0.0);
}

TEST_F(MainDialogSoundTest, VolumeSlidersSetTheirLinesAndTheFirstRunSetsTheMusic) {
    fixtures::Recorder parent;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 200, 100)));
    CImage picture(50, 10);
    picture.Fill(RGB(0x30, 0x90, 0x30));
    ASSERT_GT(picture.SaveBmp(dir.File("slider.bmp")), 0);
    CBitmapSlider music, effects;
    ASSERT_TRUE(music.Create(parent, CRect(0, 0, 50, 10), 1017));
    ASSERT_TRUE(effects.Create(parent, CRect(0, 20, 50, 30), 1018));
    // The first-run mark must be set before the binding, because binding the music slider is what
    // lowers the line: 65535 / 4 gives 16383.
    dialog.Sound().SetFirstRun(true);
    dialog.Sound().BindVolumeSlider(music, true);
    dialog.Sound().BindVolumeSlider(effects, true);
    EXPECT_EQ(platform::GetAudioLineVolume(platform::AudioLine::Music, 0), 16383u);
    EXPECT_EQ(music.GetPos(), 16383);
    EXPECT_TRUE(effects.IsSliderEnabled());

    // A report sent while the slider is still moving sets the line too, not just the final one.
    Send(WM_APP_SLIDER_MOVING, 1017, 30000);
    EXPECT_EQ(platform::GetAudioLineVolume(platform::AudioLine::Music, 0), 30000u);
    Send(WM_APP_SLIDER_MOVED, 1018, 1234);
    EXPECT_EQ(platform::GetAudioLineVolume(platform::AudioLine::Effects, 0), 1234u);
    EXPECT_EQ(platform::GetAudioLineVolume(platform::AudioLine::Music, 0), 30000u);
}
