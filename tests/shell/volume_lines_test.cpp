// The two volume sliders bound to the program's mixer lines: how each slider is set up, a
// slider's move reaching its line, and a change of a line (made anywhere) moving its slider.
#include "shell/volume_lines.h"

#include "media/dib.h"
#include "platform/audio/audio.h"
#include "skin/bitmap_slider.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using testsupport::TempDir;

namespace {

using platform::AudioLine;
// The ids under which CVolumeLines knows its two sliders. They come back as the wParam of a
// slider's report, and OnSliderMoved answers false for others.
constexpr int kMusic = CVolumeLines::kMusicSliderId;
constexpr int kEffects = CVolumeLines::kEffectsSliderId;

// A recorder window stands in for the main dialog: a slider reports to it, and its onMessage hands
// the report to CVolumeLines, which sets the line. The other way, a changed line posts a notice
// that has to be pumped before the slider moves.
struct VolumeLinesTest : fixtures::WindowTest {
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        // Per-user settings on Linux are looked up under this folder, so the temporary one keeps
        // the tests away from the real user's settings.
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        // The lines start at two different volumes, so a slider bound to the wrong line shows a
        // wrong position.
        platform::SetAudioLineVolume(AudioLine::Music, 40000, 40000);
        platform::SetAudioLineVolume(AudioLine::Effects, 50000, 50000);
        ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 300, 100)));
        parent.Show(true);
        // What the main dialog does with its sliders' reports.
        parent.onMessage = [this](const platform::Message& m, bool& taken) -> std::intptr_t {
            // The report carries the slider's id in wParam and its position in lParam. The check
            // of lines covers reports that come before it is made or after a test has dropped it.
            if (m.id != WM_APP_SLIDER_MOVING && m.id != WM_APP_SLIDER_MOVED) return 0;
            taken = lines &&
                    lines->OnSliderMoved(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
            return 0;
        };
        CImage channel(100, 10), thumb(10, 10);
        channel.Fill(RGB(0x30, 0x90, 0x30));
        thumb.Fill(RGB(0x10, 0x10, 0xC0));
        ASSERT_GT(channel.SaveBmp(dir.File("channel.bmp")), 0);
        ASSERT_GT(thumb.SaveBmp(dir.File("thumb.bmp")), 0);
        for (auto [slider, id, y] : {std::tuple{&music, kMusic, 10}, {&effects, kEffects, 40}}) {
            ASSERT_TRUE(slider->Create(parent, CRect(10, y, 110, y + 10), id));
            ASSERT_TRUE(slider->SetBitmapChannel(dir.File("channel.bmp"), "", false, 0));
            ASSERT_TRUE(slider->SetBitmapThumb(dir.File("thumb.bmp"), "", false, 0));
        }
        // Nothing is bound yet. Each test calls Bind itself, because the flags it passes are what
        // is being tested.
        lines = std::make_unique<CVolumeLines>();
    }
    void TearDown() override {
        // The binding goes first, so that putting the volumes back no longer reaches the sliders.
        // The volumes belong to the process, and full volume is left for whatever runs next.
        lines.reset();
        platform::SetAudioLineVolume(AudioLine::Music, 65535, 65535);
        platform::SetAudioLineVolume(AudioLine::Effects, 65535, 65535);
        fixtures::WindowTest::TearDown();
    }

    TempDir dir;
    fixtures::Recorder parent;
    CBitmapSlider music, effects;
    // Declared last and so destroyed first, before the sliders it may be bound to.
    std::unique_ptr<CVolumeLines> lines;
};

} // namespace

TEST_F(VolumeLinesTest, ABoundSliderTakesItsLinesRangeAndVolume) {
    // The three flags after the slider are: its pictures were loaded, there is sound, and this is
    // the program's first run.
    lines->Bind(music, true, true, false);
    lines->Bind(effects, true, true, true);
    for (auto [slider, volume] : {std::pair{&music, 40000}, {&effects, 50000}}) {
        EXPECT_EQ(slider->GetRangeMin(), 0);
        EXPECT_EQ(slider->GetRangeMax(), 65535);
        EXPECT_EQ(slider->GetPos(), volume) << "the first run changes only the music line";
        EXPECT_TRUE(slider->IsSliderEnabled());
        EXPECT_TRUE(slider->IsVisible());
    }
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Effects, 0), 50000u);
}

TEST_F(VolumeLinesTest, TheFirstRunStartsTheMusicAtAQuarter) {
    lines->Bind(music, true, true, true);
    // A quarter of the full range: 65535 / 4 is 16383 in whole numbers. Both channels get it.
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 0), 16383u);
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 1), 16383u);
    EXPECT_EQ(music.GetPos(), 16383);
    // The layout built again (a new skin) keeps what the user has set since.
    platform::SetAudioLineVolume(AudioLine::Music, 30000, 30000);
    // The first-run flag is still true, yet the volume is not set to a quarter again: this object
    // has done it once already.
    lines->Bind(music, true, true, true);
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 0), 30000u);
    EXPECT_EQ(music.GetPos(), 30000);
}

TEST_F(VolumeLinesTest, ASliderWithoutPicturesOrSoundIsDisabledButShown) {
    const struct { bool pictures, sound; } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        // A new object for each case, so that no binding is carried over from the case before.
        lines = std::make_unique<CVolumeLines>();
        lines->Bind(music, c.pictures, c.sound, true);
        EXPECT_FALSE(music.IsSliderEnabled()) << c.pictures << c.sound;
        EXPECT_TRUE(music.IsVisible());
        // Without pictures or without sound the slider gets no mixer line at all, which is also
        // why the first-run volume is not applied.
        EXPECT_FALSE(lines->Mixer(kMusic).IsValid());
        EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 0), 40000u)
            << "the first run sets nothing without a line";
    }
}

TEST_F(VolumeLinesTest, DraggingASliderSetsItsOwnLine) {
    lines->Bind(music, true, true, false);
    lines->Bind(effects, true, true, false);
    // Messages left over from binding are handled before the mouse input starts.
    fixtures::Settle();
    // Drag the music thumb to the channel's left end: the line follows every report.
    const CPoint thumb(music.CentreForPos(music.GetPos()), 5);
    fixtures::Press(music, thumb);
    fixtures::MoveMouse(music, CPoint(0, 5));
    fixtures::Release(music, CPoint(0, 5));
    fixtures::Settle();
    EXPECT_EQ(music.GetPos(), 0);
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Music, 0), 0u);
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Effects, 0), 50000u);

    // Called directly, without a window: the result tells the parent whether the report was for a
    // volume slider, and the value reaches the second channel as well.
    EXPECT_TRUE(lines->OnSliderMoved(kEffects, 1234));
    EXPECT_EQ(platform::GetAudioLineVolume(AudioLine::Effects, 1), 1234u);
    EXPECT_FALSE(lines->OnSliderMoved(1019, 5)) << "not a volume slider";
}

TEST_F(VolumeLinesTest, AChangeOfALineMovesOnlyItsSlider) {
    lines->Bind(music, true, true, false);
    lines->Bind(effects, true, true, false);
    platform::SetAudioLineVolume(AudioLine::Music, 5000, 5000);
    // The notice is posted and not sent, so the slider moves only while messages are pumped.
    ASSERT_TRUE(fixtures::PumpUntil([&] { return music.GetPos() == 5000; }));
    platform::SetAudioLineVolume(AudioLine::Effects, 7000, 7000);
    ASSERT_TRUE(fixtures::PumpUntil([&] { return effects.GetPos() == 7000; }));
    EXPECT_EQ(music.GetPos(), 5000);
}

TEST_F(VolumeLinesTest, NoticesStillInFlightWhenTheLinesGoAreDropped) {
    lines->Bind(music, true, true, false);
    platform::SetAudioLineVolume(AudioLine::Music, 3000, 3000); // its notice is posted
    // Nothing has been pumped since the volume changed, so the notice is still waiting when its
    // receiver goes.
    lines.reset();
    // A few short rounds give the waiting notice its chance to be delivered. The slider must still
    // stand at 40000, where Bind had put it.
    for (int i = 0; i < 5; ++i)
        platform::PumpOne(10);
    EXPECT_EQ(music.GetPos(), 40000) << "no one moved the slider";
    // A notice that reaches the procedure with no lines is ignored too.
    EXPECT_EQ(MixerNotifyProc({}, MM_MIXM_CONTROL_CHANGE, 0, 1), 0);
}

TEST_F(VolumeLinesTest, ASliderThatGoesWhileItsNoticeIsInFlightIsLeftAlone) {
    // Held by pointer so that it can be destroyed in the middle of the test, while lines still has
    // it bound.
    auto gone = std::make_unique<CBitmapSlider>();
    ASSERT_TRUE(gone->Create(parent, CRect(10, 70, 110, 80), kMusic));
    lines->Bind(*gone, true, true, false);
    lines->Bind(effects, true, true, false);
    platform::SetAudioLineVolume(AudioLine::Music, 3000, 3000); // its notice is posted
    gone.reset();
    // This notice is posted after the one for the destroyed slider. Once the effects slider has
    // moved, the earlier notice has had its turn without harm.
    platform::SetAudioLineVolume(AudioLine::Effects, 9000, 9000);
    ASSERT_TRUE(fixtures::PumpUntil([&] { return effects.GetPos() == 9000; }));
    // A new slider bound in its place moves again.
    lines->Bind(music, true, true, false);
    platform::SetAudioLineVolume(AudioLine::Music, 4000, 4000);
    ASSERT_TRUE(fixtures::PumpUntil([&] { return music.GetPos() == 4000; }));
}
