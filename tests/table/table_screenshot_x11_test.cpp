// The table as an X server shows it, under the default skin: a hand of the test server's game
// in play, a claim offer's action bar over it, the chow chooser, a drawn hand's words and a
// result board. Each scene is grabbed from the screen, saved as
// $QINVAR_SCREENSHOT_DIR/x11_table_<scene>.png when that is set, and checked by pixel reads:
// the screen shows the table's own picture where the table is, each dialog's buttons where the
// dialog puts them, the board's parts where its layout puts them. Runs under Xvfb (a CTest
// entry starts it with xvfb-run); elsewhere it skips.
#include "body_bytes.h"
#include "hand_recording.h"
#include "table_fixture.h"

#include "lobby/program_wallpaper.h"
#include "room/seat_picture.h"
#include "skin/stock_icons.h"
#include "table/eat_select_dlg.h"
#include "table/result_board.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/wait_action_dlg.h"
#include "window/window_fixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tabletest {
namespace {

std::uint16_t CommandOf(const std::string& packet) {
    return std::uint16_t(std::uint8_t(packet[4]) | std::uint8_t(packet[5]) << 8);
}

// Where a window lies on the screen.
CRect OnScreen(const platform::Window& window) {
    const QWidget* widget = fixtures::WidgetOf(window);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return {at.x(), at.y(), at.x() + widget->width(), at.y() + widget->height()};
}

class TableScreenshotX11 : public TableWindow {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        TableWindow::SetUp();
    }
    void TearDown() override {
        if (savedIcons_ >= 0) g_nIconCount = savedIcons_;
        TableWindow::TearDown();
    }

    // A hand of the test server's game replayed until the hands are shown.
    void OpenInTheMiddleOfAHand() {
        static const HandRecording recording = RecordOneHand(3);
        ASSERT_TRUE(recording.complete);
        g_wUserID = recording.ownUser;
        g_Users[0].m_wUserID = recording.ownUser;
        g_Users[0].m_dwAccountID = recording.ownAccount;
        // The seats' pictures from the program's stock-icon strip, as the program sets it up.
        const CImage* strip = StockIconStrip();
        ASSERT_NE(strip, nullptr);
        savedIcons_ = g_nIconCount;
        g_nIconCount = strip->GetWidth() / kSeatPictureSize - 9;
        ASSERT_NO_FATAL_FAILURE(fixtures::ListProgramWallpaper());
        ASSERT_NO_FATAL_FAILURE(Open());
        TableTestAccess::SetAutoPlayFlag(*table, true);
        for (const std::string& packet : recording.packets) {
            if (CommandOf(packet) == 3036) break;
            Deliver(CommandOf(packet), packet.substr(8));
            Replay();
        }
        TableTestAccess::SetAutoPlayFlag(*table, false);
    }

    // The screen where the main window is, once what the windows drew has reached it: two
    // grabs a moment apart agree, the table's corner shows the table's picture and each of
    // `shown` its own centre.
    QImage Grab(const std::vector<const platform::Window*>& shown = {}) {
        table->UpdateWindow();
        fixtures::Settle();
        const CRect area = OnScreen(main);
        const auto grabScreen = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, area.left, area.top, area.Width(), area.Height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QImage shot = grabScreen();
        fixtures::PumpUntil(
            [&] {
                platform::PumpOne(20);
                const QImage next = grabScreen();
                const bool still = next == shot;
                shot = next;
                if (!still || TableOnScreen(shot, CPoint(5, 5)) != TableAt(5, 5)) return false;
                for (const platform::Window* window : shown) {
                    const platform::WindowPicture face = window->Grab();
                    const CPoint centre{face.width / 2, face.height / 2};
                    if (At(shot, *window, centre) != face.At(centre.x, centre.y)) return false;
                }
                return true;
            },
            3000);
        return shot;
    }

    void Save(const QImage& shot, const std::string& scene) {
        const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR");
        if (dir && *dir)
            shot.save(QString::fromStdString(std::string(dir) + "/x11_table_" + scene + ".png"));
    }

    // A point of the table (or of another window) as the grab of the main window shows it.
    COLORREF TableOnScreen(const QImage& shot, CPoint p) const { return At(shot, *table, p); }
    COLORREF At(const QImage& shot, const platform::Window& window, CPoint p) const {
        const CRect area = OnScreen(main), place = OnScreen(window);
        return fixtures::PixelAt(shot, place.left - area.left + p.x, place.top - area.top + p.y);
    }

    // How many points of a 4-pixel grid over the rectangle show the table's own picture.
    double ShareOfTablePicture(const QImage& shot, const CRect& r) const {
        int same = 0, all = 0;
        for (int y = r.top; y < r.bottom; y += 4)
            for (int x = r.left; x < r.right; x += 4, ++all)
                same += TableOnScreen(shot, {x, y}) == TableAt(x, y);
        return all ? double(same) / all : 0;
    }

    // A skinned button shows its face on the screen: three points of its own picture.
    void ExpectButtonShown(const QImage& shot, const platform::Window& button,
                           const std::string& what) {
        ASSERT_TRUE(button.IsVisible()) << what;
        const platform::WindowPicture face = button.Grab();
        for (CPoint p : {CPoint(3, 3), CPoint(face.width / 2, face.height / 2),
                         CPoint(face.width - 4, face.height - 4)})
            EXPECT_EQ(At(shot, button, p), face.At(p.x, p.y)) << what << " " << p.x << "," << p.y;
    }

    int savedIcons_ = -1;
};

TEST_F(TableScreenshotX11, AHandInPlayAClaimOfferAndTheChowChooser) {
    ASSERT_NO_FATAL_FAILURE(OpenInTheMiddleOfAHand());
    QImage shot = Grab();
    Save(shot, "hand_in_play");
    EXPECT_GT(ShareOfTablePicture(shot, table_layout::kTableArea), 0.99);
    for (int seat = 0; seat < 4; ++seat) {
        // Every hand stands where the layout puts it: not the background there.
        const CRect hand = table_layout::kHandRect[seat];
        const CImage* background = table->Painter().CleanBackground();
        ASSERT_NE(background, nullptr);
        int drawn = 0;
        for (int y = hand.top; y < hand.bottom; y += 2)
            for (int x = hand.left; x < hand.right; x += 2)
                drawn += TableOnScreen(shot, {x, y}) != background->GetPixel(x, y);
        EXPECT_GT(drawn, 50) << "hand " << seat;
    }

    // The chow chooser over the table, its two runs on their buttons and Cancel beside them.
    {
        CEatSelectDlg chooser;
        const TileCode runs[] = {12, 13, 14, 13, 14, 15};
        std::copy(std::begin(runs), std::end(runs), chooser.m_byTiles);
        chooser.m_nSeconds = 10;
        ASSERT_TRUE(chooser.Create());
        chooser.Show(true);
        shot = Grab({chooser.GetChoiceButton(1)});
        Save(shot, "chow_choice");
        EXPECT_EQ(chooser.GetFailureMask(), 0u);
        const CRect place = OnScreen(chooser), area = OnScreen(main);
        EXPECT_TRUE(place.left >= area.left && place.right <= area.right && place.top >= area.top &&
                    place.bottom <= area.bottom);
        // Clear of the own hand the choice is made from.
        const CRect tableAt = OnScreen(*table);
        const CRect hand = table_layout::kOwnHandArea;
        EXPECT_TRUE(
            place.bottom <= tableAt.top + hand.top || place.top >= tableAt.top + hand.bottom ||
            place.right <= tableAt.left + hand.left || place.left >= tableAt.left + hand.right);
        ExpectButtonShown(shot, *chooser.GetChoiceButton(0), "first run");
        ExpectButtonShown(shot, *chooser.GetChoiceButton(1), "second run");
        ExpectButtonShown(shot, chooser.GetCancelButton(), "cancel");
        EXPECT_FALSE(chooser.GetChoiceButton(2)->IsVisible());
    }

    // A claim offer: the action bar at the bottom right of the table with win, pong and chow.
    ASSERT_TRUE(TableTestAccess::OpenActionBar(*table, 10,
                                               kClaimWinOnDiscard | kClaimPong | kClaimChow, 3018));
    CWaitActionDlg* bar = TableTestAccess::ActionBar(*table);
    ASSERT_NE(bar, nullptr);
    shot = Grab({&bar->GetCancelButton()});
    Save(shot, "claim_offer");
    EXPECT_EQ(bar->GetFailureMask(), 0u);
    const CRect barPlace = OnScreen(*bar), area = OnScreen(main);
    EXPECT_EQ(barPlace.right, area.left + 650);
    EXPECT_EQ(barPlace.top, area.top + 470);
    for (std::uint32_t bit : {kClaimWinOnDiscard, kClaimPong, kClaimChow})
        ExpectButtonShown(shot, *bar->GetActionButton(bit), "action " + std::to_string(bit));
    ExpectButtonShown(shot, bar->GetCancelButton(), "cancel");
}

// The result (3037) of a self-drawn win of the own seat: three payers, twelve patterns, a full
// hand with a kong, eight flowers.
Body SelfDrawnWinResult() {
    const std::uint16_t own = g_Users[0].m_wUserID;
    Body body(224 + 2 * 12);
    body.U16(8, 9).U8(12, 9).Text(62, "x");
    // A concealed kong, a chow and a pong, then two runs and the pair: seventeen places.
    const std::uint8_t hand[] = {11, 11, 11, 11, 22, 23, 24, 41, 41,
                                 41, 33, 34, 35, 17, 18, 19, 16, 16};
    for (std::size_t i = 0; i < sizeof hand; ++i)
        body.U8(25 + i, hand[i]);
    body.U8(48, kMeldConcealedKong).U8(49, kMeldChow).U8(50, kMeldPong);
    for (std::size_t k = 0; k < 8; ++k)
        body.U8(53 + k, static_cast<std::uint8_t>(kFirstFlower + k));
    body.U8(61, 12);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::uint16_t user = g_Users[k].m_wUserID;
        body.U32(96 + 32 * k, user).U8(100 + 32 * k, user == own ? 1 : 3);
        body.U32(104 + 32 * k, 1200).S64(112 + 32 * k, 50000 - 1200 * std::int64_t(k));
    }
    for (std::size_t i = 0; i < 12; ++i)
        body.U16(224 + 2 * i, static_cast<std::uint16_t>((1 + i % 6) << 8 | (1 + i % 4)));
    return body;
}

TEST_F(TableScreenshotX11, ADrawnHandAndAResultBoard) {
    ASSERT_NO_FATAL_FAILURE(OpenInTheMiddleOfAHand());

    // The drawn hand's words over the table while they stay.
    CRect words;
    QImage wordsShot;
    table->duringPause = [&] {
        if (!words.IsRectEmpty()) return;
        for (int id = 1; id < 1000 && words.IsRectEmpty(); ++id)
            if (table->Overlays().IsShown(id)) words = table->Overlays().Rect(id);
        if (!words.IsRectEmpty()) wordsShot = Grab();
    };
    // The recorded hand left a prompt open: the announcement comes after it is answered.
    TableTestAccess::SetPrompt(*table, kPromptIdle);
    TableTestAccess::SetHold(*table, 0);
    TableTestAccess::SetGameRunning(*table, true);
    ASSERT_TRUE(Deliver(3035, Body(16).U8(14, 2)));
    Replay();
    table->duringPause = nullptr;
    ASSERT_FALSE(words.IsRectEmpty());
    Save(wordsShot, "drawn_hand");
    EXPECT_EQ(words, CRect(233, 120, 407, 236));
    int wordPixels = 0;
    for (int y = words.top; y < words.bottom; y += 2)
        for (int x = words.left; x < words.right; x += 2)
            wordPixels += TableOnScreen(wordsShot, {x, y}) != TableAt(x, y);
    EXPECT_GT(wordPixels, 200) << "the words are not on the screen";

    // A self-drawn win: three payers, twelve patterns, a full hand with a kong, eight flowers.
    g_ConfigStore.WriteString("TaiName", "1", "\xAA\xF9\xB2\x4D");                 // 門清
    g_ConfigStore.WriteString("TaiName", "2", "@\xA6\xDB\xBA\x4E");                // 自摸, marked
    g_ConfigStore.WriteString("TaiName", "3", "\xB2\xF8\xAE\x61");                 // 莊家
    g_ConfigStore.WriteString("TaiName", "4", "\xAA\xE1\xB5\x50");                 // 花牌
    g_ConfigStore.WriteString("TaiName", "5", "\xA4\x54\xB7\x74\xA8\xE8");         // 三暗刻
    g_ConfigStore.WriteString("TaiName", "6", "\xAE\xFC\xA9\xB3\xBC\xB4\xA4\xEB"); // 海底撈月
    ASSERT_TRUE(Deliver(3037, SelfDrawnWinResult()));
    Replay();
    ASSERT_TRUE(table->IsResultShowing());
    const QImage shot = Grab();
    Save(shot, "result_board");

    using namespace result_board;
    EXPECT_GT(ShareOfTablePicture(shot, table_layout::kTableArea), 0.99);
    const CImage* board =
        theImageReader.GetImage(g_SkinIni.GetString("GamesScreen", "WinnerBmp", ""));
    ASSERT_NE(board, nullptr);
    // Pixels of the rectangle that the screen shows otherwise than the bare board.
    const auto written = [&](const CRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += TableOnScreen(shot, {x, y}) != board->GetPixel(x, y);
        return n;
    };
    for (int slot = 0; slot < 4; ++slot) {
        const CPoint o = kSlotOrigin[slot];
        EXPECT_GT(written(CRect(o.x + kSlotPicture.x, o.y + kSlotPicture.y,
                                o.x + kSlotPicture.x + 100, o.y + kSlotPicture.y + 100)),
                  3000)
            << "picture of slot " << slot;
    }
    for (const CRect& box : {kWinnerNameBox, kWinnerPointsBox, kTotalBox})
        EXPECT_GT(written(box), 10) << box.top;
    for (int line = 0; line < kTaiLines; ++line) {
        const CRect box = TaiBox(line);
        EXPECT_GT(written(CRect(box.left, box.top, box.left + 24, box.bottom)), 5) << line;
        EXPECT_GT(written(CRect(box.right - 14, box.top, box.right, box.bottom)), 5) << line;
    }
    const auto tile = [](int x, int y) { return CRect(x + 4, y + 4, x + 26, y + 40); };
    EXPECT_GT(written(tile(kMeldX + kTileWidth, kKongTopY)), 50) << "the kong's top tile";
    EXPECT_GT(written(tile(kConcealedX + kTileWidth * 16 + kLastTileGap, kHandY)), 50)
        << "the last tile";
    EXPECT_GT(written(tile(kFlowerX + kTileWidth * 3, kFlowerY + kFlowerRowHeight)), 50)
        << "the eighth flower";
    // The title band stays the board's.
    EXPECT_EQ(written(CRect(0, 0, 640, kSlotOrigin[0].y)), 0);
}

} // namespace
} // namespace tabletest
