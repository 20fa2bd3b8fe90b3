// The table in the middle of a hand under the default skin, as the window shows it: a hand of
// the test server's game replayed up to the moment the hands are shown. Every part of the table
// is where the layout puts it, and nothing is drawn anywhere else: outside the parts the window
// shows the table's own background. The picture goes to $QINVAR_SCREENSHOT_DIR/table.png when
// that is set.
#include "hand_recording.h"
#include "table_fixture.h"

#include "lobby/program_wallpaper.h"
#include "room/seat_picture.h"
#include "skin/screenshot_layout.h"
#include "skin/stock_icons.h"
#include "table/table_layout.h"
#include "table/table_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tabletest {
namespace {

using namespace table_layout;

std::uint16_t CommandOf(const std::string& packet) {
    return std::uint16_t(std::uint8_t(packet[4]) | std::uint8_t(packet[5]) << 8);
}

CRect Sized(CPoint at, int cx, int cy) {
    return {at.x, at.y, at.x + cx, at.y + cy};
}

CRect SkinPlace(const char* key) {
    return screenshot::SkinPlace("GamesScreen", key);
}

class TableScreenshot : public TableWindow {
protected:
    void TearDown() override {
        if (savedIcons_ >= 0) g_nIconCount = savedIcons_;
        TableWindow::TearDown();
    }
    // The seats' pictures from the program's stock-icon strip, as the program sets it up.
    void UseStockIcons() {
        const CImage* strip = StockIconStrip();
        ASSERT_NE(strip, nullptr);
        savedIcons_ = g_nIconCount;
        g_nIconCount = strip->GetWidth() / kSeatPictureSize - 9;
    }

private:
    int savedIcons_ = -1;
};

// Where the table may show something other than its background, by name.
std::vector<std::pair<std::string, CRect>> TableParts() {
    std::vector<std::pair<std::string, CRect>> parts;
    for (int seat = 0; seat < 4; ++seat) {
        const std::string s = std::to_string(seat);
        parts.push_back({"hand " + s, kHandRect[seat]});
        parts.push_back({"panel " + s, Sized(kPanelPos[seat], kPanelWidth, kPanelHeight)});
        parts.push_back({"last discard " + s,
                         Sized(kLastDiscardPos[seat], kLastDiscardWidth, kLastDiscardHeight)});
        parts.push_back({"turn " + s, kTurnMark[seat]});
        parts.push_back({"wind tile " + s, Sized(kWindTilePos[seat], kTileWidth, kTileHeight)});
        parts.push_back(
            {"listen " + s, Sized(kListenMarkPos[seat], seat % 2 ? 10 : 67, seat % 2 ? 58 : 12)});
        for (int i = 0; i < kFlowerSlots; ++i)
            parts.push_back(
                {"flower " + s, Sized(FlowerSlot(seat, i), seat % 2 ? kSideWidth : kSmallWidth,
                                      seat % 2 ? kSideHeight : kSmallHeight)});
        const CPoint first = WallStack(seat, 1), last = WallStack(seat, 18);
        const int cx = seat % 2 ? kSideWidth : kSmallWidth, cy = seat % 2 ? 34 : 30;
        parts.push_back(
            {"wall " + s, CRect(std::min(first.x, last.x), std::min(first.y, last.y),
                                std::max(first.x, last.x) + cx, std::max(first.y, last.y) + cy)});
    }
    parts.push_back({"pool", CRect(PoolSlot(0).x, PoolSlot(0).y, PoolSlot(11).x + kSmallWidth,
                                   PoolSlot(89).y + kSmallHeight)});
    parts.push_back({"round indicator", kRoundIndicator});
    parts.push_back({"dice total", kDiceTotalBox});
    parts.push_back({"countdown", kCountdownBox});
    parts.push_back({"prompt icon", Sized(kPromptIconPos, 47, 47)});
    parts.push_back({"prompt mark", Sized(kPromptMarkPos, 93, 31)});
    parts.push_back({"chat strip", kChatStrip});
    return parts;
}

// The buttons show one of their skin pictures' frames where the skin puts them.
void ExpectSkinButtons(const platform::WindowPicture& picture) {
    for (const char* key : {"Tips", "Auto", "Option", "Exit"}) {
        SCOPED_TRACE(key);
        const CRect place = SkinPlace((std::string(key) + "Position").c_str());
        ASSERT_FALSE(place.IsRectEmpty());
        EXPECT_GE(place.top, kTableArea.bottom);
        const std::unique_ptr<CImage> bitmap =
            screenshot::SkinPicture("GamesScreen", (std::string(key) + "Bmp").c_str());
        ASSERT_TRUE(bitmap);
        // One of the button's frames (normal, hover, pressed, disabled; a check box has two
        // sets) is shown.
        const int frames = bitmap->GetHeight() / place.Height();
        int best = 0;
        for (int frame = 0; frame < frames; ++frame) {
            int same = 0;
            for (int y = place.top; y < place.bottom; ++y)
                for (int x = place.left; x < place.right; ++x) {
                    const COLORREF want =
                        bitmap->GetPixel(x - place.left, y - place.top + frame * place.Height());
                    same += want == CLR_SKIN_KEY || picture.At(x, y) == want;
                }
            best = std::max(best, same);
        }
        EXPECT_GT(best, place.Width() * place.Height() * 9 / 10);
    }
}

TEST_F(TableScreenshot, EveryPartInItsPlaceInTheMiddleOfAHand) {
    const HandRecording recording = RecordOneHand(3);
    ASSERT_TRUE(recording.complete);
    g_wUserID = recording.ownUser;
    g_Users[0].m_wUserID = recording.ownUser;
    g_Users[0].m_dwAccountID = recording.ownAccount;
    fixtures::ListProgramWallpaper();
    UseStockIcons();
    Open();
    TableTestAccess::SetAutoPlayFlag(*table, true);
    for (const std::string& packet : recording.packets) {
        if (CommandOf(packet) == 3036) break;
        Deliver(CommandOf(packet), packet.substr(8));
        ASSERT_TRUE(ReplayToIdle(*table));
    }
    table->UpdateWindow();
    screenshot::Settle();
    const platform::WindowPicture picture = table->Grab();
    screenshot::Shoot("table", picture, platform::Region());
    {
        CRect keyBounds{kWidth, kHeight, 0, 0};
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.At(x, y) == CLR_SKIN_KEY)
                    keyBounds = {std::min(keyBounds.left, x), std::min(keyBounds.top, y),
                                 std::max(keyBounds.right, x + 1),
                                 std::max(keyBounds.bottom, y + 1)};
        EXPECT_TRUE(keyBounds.IsRectEmpty())
            << "the key colour shows within (" << keyBounds.left << "," << keyBounds.top << ")-("
            << keyBounds.right << "," << keyBounds.bottom << ")";
    }
    ASSERT_EQ(picture.width, CQinvar16Wnd::kWidth);
    ASSERT_EQ(picture.height, CQinvar16Wnd::kHeight);

    // Where the table may show something other than its background.
    const std::vector<std::pair<std::string, CRect>> parts = TableParts();

    const CImage* background = table->Painter().CleanBackground();
    ASSERT_NE(background, nullptr);
    const auto inPart = [&](int x, int y) {
        for (const auto& part : parts)
            if (part.second.PtInRect({x, y})) return true;
        return false;
    };
    int stray = 0;
    CRect strayBounds{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kTableArea.bottom; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!inPart(x, y) && picture.At(x, y) != background->GetPixel(x, y)) {
                ++stray;
                strayBounds = {std::min(strayBounds.left, x), std::min(strayBounds.top, y),
                               std::max(strayBounds.right, x + 1),
                               std::max(strayBounds.bottom, y + 1)};
            }
    EXPECT_EQ(stray, 0) << "pixels drawn outside every part of the table, within ("
                        << strayBounds.left << "," << strayBounds.top << ")-(" << strayBounds.right
                        << "," << strayBounds.bottom << ")";

    // What a table in the middle of a hand must show: something of its own in each of these.
    const auto drawn = [&](const CRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += picture.At(x, y) != background->GetPixel(x, y);
        return n;
    };
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_GT(drawn(kHandRect[seat]), 200) << "hand";
        EXPECT_GT(drawn(Sized(kPanelPos[seat], kPanelWidth, kPanelHeight)), 5000) << "panel";
    }
    EXPECT_GT(drawn(CRect(PoolSlot(0).x, PoolSlot(0).y, PoolSlot(11).x + kSmallWidth,
                          PoolSlot(0).y + kSmallHeight)),
              300)
        << "pool";
    EXPECT_GT(drawn(kRoundIndicator), 500) << "round indicator";

    // The buttons show their skin pictures where the skin puts them, the chat its white field.
    ASSERT_NO_FATAL_FAILURE(ExpectSkinButtons(picture));
    const CRect chat = SkinPlace("ChatAreaPosition");
    EXPECT_EQ(picture.At(chat.right - 30, chat.bottom - 5), RGB(255, 255, 255));
}

} // namespace
} // namespace tabletest
