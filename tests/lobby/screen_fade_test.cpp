// The screens' fade: sixteen steps over a snapshot, one a tick of the screen's timer, the end
// said once, and a fade stopped midway or restarted over another.
#include "lobby/screen_fade.h"

#include "media/draw_image.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace platform;

constexpr std::uint32_t kTimer = 1011;
constexpr int kSize = 4;

// A screen that forwards its fade timer and counts the ends.
class Screen : public Window {
public:
    CDrawImage canvas;
    CScreenFade fade{*this, canvas, kTimer, 10, kSize, kSize};
    int ends = 0;

    void OnTimer(std::uint32_t id) override {
        if (id == kTimer && fade.Step()) ++ends;
    }
};

struct ScreenFade : ::testing::Test {
    Screen screen;

    void SetUp() override {
        ASSERT_TRUE(screen.CreateTopLevel(CRect(0, 0, kSize, kSize)));
        ASSERT_TRUE(screen.canvas.Create(kSize, kSize));
        screen.canvas.Fill(RGB(0x55, 0x55, 0x55));
    }
    void TearDown() override { screen.Destroy(); }

    static std::unique_ptr<CImage> White() {
        auto image = std::make_unique<CImage>(kSize, kSize);
        image->Fill(RGB(0xFF, 0xFF, 0xFF));
        return image;
    }
    int Red() const { return GetRValue(screen.canvas.GetPixel(1, 1)); }
};

TEST_F(ScreenFade, StepsEachWayInSixteenTicksAndEndsOnce) {
    for (bool fadeIn : {true, false}) {
        screen.fade.Start(White(), fadeIn);
        ASSERT_TRUE(screen.fade.IsRunning());
        EXPECT_EQ(screen.fade.IsFadeIn(), fadeIn);
        std::vector<int> levels{Red()};
        for (int tick = 1; tick < CScreenFade::kSteps; ++tick) {
            EXPECT_FALSE(screen.fade.Step()) << tick;
            levels.push_back(Red());
        }
        EXPECT_TRUE(screen.fade.Step()) << "the sixteenth tick ends the fade";
        EXPECT_FALSE(screen.fade.IsRunning());
        EXPECT_EQ(screen.fade.IsFadeIn(), fadeIn) << "the direction outlives the fade";
        EXPECT_FALSE(screen.fade.Step()) << "the end is said once";
        // From black up to the picture, or from the picture down to black.
        EXPECT_TRUE(fadeIn ? levels.front() < 0x20 : levels.front() > 0xE0) << levels.front();
        EXPECT_EQ(levels.back(), fadeIn ? 0xFF : 0);
        for (std::size_t i = 1; i < levels.size(); ++i)
            EXPECT_TRUE(fadeIn ? levels[i] >= levels[i - 1] : levels[i] <= levels[i - 1]) << i;
    }
}

TEST_F(ScreenFade, StoppedOrRestartedFadesDrawNothingMoreOfTheOld) {
    screen.fade.Start(White(), true);
    for (int tick = 0; tick < 5; ++tick)
        screen.fade.Step();
    screen.fade.Stop();
    const int stoppedAt = Red();
    EXPECT_FALSE(screen.fade.IsRunning());
    EXPECT_FALSE(screen.fade.Step());
    EXPECT_EQ(Red(), stoppedAt) << "a stale tick draws nothing";

    // A fade-out over the fade-in's last picture runs its own sixteen steps.
    screen.fade.Start(White(), true);
    screen.fade.Step();
    screen.fade.Start(White(), false);
    int ticks = 1;
    while (!screen.fade.Step())
        ++ticks;
    EXPECT_EQ(ticks, CScreenFade::kSteps);
}

TEST_F(ScreenFade, RunsOnTheScreensTimer) {
    screen.fade.Start(White(), false);
    ASSERT_TRUE(fixtures::PumpUntil([&] { return screen.ends == 1; }));
    EXPECT_FALSE(screen.fade.IsRunning());
    EXPECT_EQ(Red(), 0) << "faded to black";
    fixtures::PumpUntil([] { return false; }, 100);
    EXPECT_EQ(screen.ends, 1) << "the timer is gone with the fade";
}

} // namespace
