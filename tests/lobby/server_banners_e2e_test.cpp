// The test server's banners as a player sees them: after a login whose server information
// brings banners, the banners are fetched into Temp and, on the banner timer's next turn, the
// main dialog's three panes show them pixel for pixel (they are the panes' size, so nothing is
// stretched). The main dialog then goes to $QINVAR_SCREENSHOT_DIR/e2e_server_banners.png.
#include "lobby_e2e_fixture.h"

#include "platform/gfx/gif_reader.h"
#include "shell/banner_downloads.h"
#include "support/temp_dir.h"
#include "testserver/web_files.h"

namespace {

using namespace lobbye2e;

// How many pixels of `pane` equal those of the best matching frame of the banner GIF `bytes`.
int BestFrameMatch(const platform::WindowPicture& pane, const std::string& bytes) {
    platform::GifPicture gif;
    if (!platform::DecodeGif(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                             gif))
        return 0;
    int best = 0;
    for (const platform::GifFrame& frame : gif.frames) {
        if (frame.Width() != pane.width || frame.Height() != pane.height) continue;
        int same = 0;
        for (int y = 0; y < pane.height; ++y) {
            for (int x = 0; x < pane.width; ++x) {
                const std::uint8_t* bgr = frame.pixels.At(x, y);
                same += pane.At(x, y) == RGB(bgr[2], bgr[1], bgr[0]);
            }
        }
        best = std::max(best, same);
    }
    return best;
}

TEST_F(LobbyEndToEnd, TheServersBannersShowInTheBannerPanesUnstretched) {
    ASSERT_NO_FATAL_FAILURE(LogIn("nina"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int n = 1; n <= kBannerCount; ++n)
                if (testsupport::ReadFile(BannerFilePath(g_strProgramDir, n)) != BannerPicture(n))
                    return false;
            return true;
        },
        15000))
        << "the server's banners fetched";
    // The banner timer's turn: the skin's banners gave way to the server's.
    dlg->ServerInfo().RotateBanner();
    for (int pane = 0; pane < CQinvar16Dlg::kBannerCount; ++pane) {
        SCOPED_TRACE(pane);
        ASSERT_TRUE(dlg->Controls().Banner(pane).IsVisible());
        const platform::WindowPicture picture = dlg->Controls().Banner(pane).Grab();
        ASSERT_EQ(picture.width, 122);
        ASSERT_EQ(picture.height, 60);
        EXPECT_GE(BestFrameMatch(picture, BannerPicture(pane + 1)), 122 * 60 * 95 / 100)
            << "server banner " << pane + 1 << " as it is";
    }
    Screenshot("e2e_server_banners");
}

} // namespace
