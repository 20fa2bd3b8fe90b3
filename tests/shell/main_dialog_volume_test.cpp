// The main dialog's sound with the default skin: the two volume sliders bound to their mixer
// lines as the layout builds them, the sliders' and buttons' reports taken by the dialog's
// own message handling, and sliders and sound switches without sound devices disabled.
#include "foundation/registry.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "shell/main_dialog.h"
#include "skin/default_skin.h"
#include "skin/sound_devices.h"
#include "support/pump.h"
#include "support/rendered_mix.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using platform::AudioLine;
using testsupport::PumpUntil;

// The main dialog with its sound devices and its controls, and nothing else of its start-up.
class SoundDialog : public CQinvar16Dlg {
public:
    // OnInitDialog reads this, so it must be set before Create, as Make does.
    bool withDevices = true;

protected:
    // Calls the CSkinDialog version directly and so passes over the start-up of CQinvar16Dlg. The
    // devices come before LoadSkin because the layout binds the sliders while building them, and a
    // slider bound without a device ends up disabled.
    bool OnInitDialog() override {
        const bool result = CSkinDialog::OnInitDialog();
        if (withDevices) Sound().InitSoundDevices();
        Controls().LoadSkin();
        return result;
    }
};

struct MainDialogVolume : skintest::DefaultSkin {
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        // Two different volumes, so a slider bound to the wrong line would show the wrong
        // position.
        platform::SetAudioLineVolume(AudioLine::Music, 20000, 20000);
        platform::SetAudioLineVolume(AudioLine::Effects, 50000, 50000);
        skintest::DefaultSkin::SetUp();
    }
    void TearDown() override {
        // A test that stops before Make leaves no dialog, hence the check. The window goes before
        // the default skin it was built from is torn down.
        if (dialog) dialog->Destroy();
        dialog.reset();
        g_SoundSwitches = SoundSwitches();
        platform::SetAudioLineVolume(AudioLine::Music, 65535, 65535);
        platform::SetAudioLineVolume(AudioLine::Effects, 65535, 65535);
        skintest::DefaultSkin::TearDown();
    }
    // Both settings are made before Create, since OnInitDialog uses them. A failed ASSERT_TRUE in
    // here leaves only Make, not the test that called it.
    void Make(bool withDevices, bool firstRun = false) {
        dialog = std::make_unique<SoundDialog>();
        dialog->withDevices = withDevices;
        dialog->Sound().SetFirstRun(firstRun);
        ASSERT_TRUE(dialog->Create());
        dialog->Show(true);
    }

    testsupport::TempDir config;
    std::unique_ptr<SoundDialog> dialog;
};

} // namespace

TEST_F(MainDialogVolume, TheLayoutBindsEachSliderToItsLine) {
    Make(true);
    const struct {
        CBitmapSlider& slider;
        AudioLine line;
        int volume;
    } cases[] = {{dialog->Controls().MusicSlider(), AudioLine::Music, 20000},
                 {dialog->Controls().WaveSlider(), AudioLine::Effects, 50000}};
    for (const auto& c : cases) {
        // The range is the same as the line's own scale, so positions need no conversion: a volume
        // of 20000 is position 20000.
        EXPECT_EQ(c.slider.GetRangeMin(), 0);
        EXPECT_EQ(c.slider.GetRangeMax(), 65535);
        EXPECT_EQ(c.slider.GetPos(), c.volume);
        EXPECT_TRUE(c.slider.IsSliderEnabled());
        EXPECT_TRUE(c.slider.IsVisible());
    }

    // A slider's report, posted as the slider posts it, reaches its line.
    platform::PostMessage(dialog->Handle(),
                          {WM_APP_SLIDER_MOVED, CQinvar16Dlg::IDC_WAVESLIDER, 1234});
    // The message is only posted, so the line changes once the loop has been pumped.
    ASSERT_TRUE(
        PumpUntil([] { return platform::GetAudioLineVolume(AudioLine::Effects, 0) == 1234; }));
    // A change made elsewhere moves the slider.
    platform::SetAudioLineVolume(AudioLine::Music, 7000, 7000);
    ASSERT_TRUE(PumpUntil([&] { return dialog->Controls().MusicSlider().GetPos() == 7000; }));
    // The test posted the report without moving the slider, so 1234 here means that the slider
    // followed its line.
    EXPECT_EQ(dialog->Controls().WaveSlider().GetPos(), 1234);
}

TEST_F(MainDialogVolume, AButtonsReportPlaysTheDefaultSkinsClick) {
    Make(true);
    ASSERT_TRUE(g_SoundSwitches.waveOn);
    mixtest::RenderedRms(441); // the engine's silent first sound
    platform::PostMessage(dialog->Handle(),
                          {WM_APP_BUTTON_NOTIFY, CQinvar16Dlg::IDC_ABOUT, kButtonNotifyReleased});
    double heard = 0;
    // Each try renders another 441 frames and keeps the level in heard, so the wait ends with the
    // first block that has any sound in it.
    ASSERT_TRUE(PumpUntil([&] { return (heard = mixtest::RenderedRms(441)) > 0; }));
    EXPECT_GT(heard, 0.01);
}

TEST_F(MainDialogVolume, TheFirstRunStartsTheMusicQuietly) {
    Make(true, true);
    // The first run brings the music from 20000 down to 16383 and leaves the effects at their
    // 50000.
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 0), 16383u);
    EXPECT_EQ(dialog->Controls().MusicSlider().GetPos(), 16383);
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Effects, 0), 50000u);
}

TEST_F(MainDialogVolume, WithoutSoundDevicesTheSlidersAreDisabledButShown) {
    Make(false, true);
    for (CBitmapSlider* slider :
         {&dialog->Controls().MusicSlider(), &dialog->Controls().WaveSlider()}) {
        EXPECT_FALSE(slider->IsSliderEnabled());
        EXPECT_TRUE(slider->IsVisible());
    }
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 0), 20000u)
        << "no line, so the first run sets nothing";
}

TEST_F(MainDialogVolume, WithoutSoundDevicesTheSwitchesTakeNoClick) {
    // Forgets values read before, so the -1 expected below speaks for this test's own
    // configuration folder.
    platform::RegistryReload();
    Make(false);
    struct Case {
        int id;
        const char* value;
        // A reference, not a copy, so the check after the click reads the switch as it is then.
        const bool& on;
    } cases[] = {{CQinvar16Dlg::IDC_MUSICMUTE, "MidiEnable", g_SoundSwitches.midiOn},
                 {CQinvar16Dlg::IDC_WAVEMUTE, "WaveEnable", g_SoundSwitches.waveOn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CSkinButton& button = *dialog->Controls().Button(c.id);
        EXPECT_FALSE(button.IsEnabled());
        // A click of the mouse, then the command itself as a click would send it.
        const CPoint centre(button.GetClientRect().Width() / 2,
                            button.GetClientRect().Height() / 2);
        fixtures::Press(button, centre);
        fixtures::Release(button, centre);
        fixtures::Settle();
        // Sent straight to the dialog, this gets past the disabled button, so the command handler
        // itself has to refuse it.
        platform::SendMessage(dialog->Handle(),
                              {platform::WM_COMMAND, platform::MakeWParam(c.id, 0), 0});
        EXPECT_FALSE(c.on);
        EXPECT_FALSE(button.GetCheck());
        // The default of -1 comes back only if neither the click nor the command stored a value.
        EXPECT_EQ(g_Registry.GetInt("System", c.value, -1), -1);
    }
}
