// The claim dialogs under the default skin. The action bar: which buttons it shows for an
// offer and in what order, its countdown and give-up on short timers, and that it reports
// exactly once whatever follows the first answer. The chow and kong choosers: the buttons for
// the offered ways, the tile pictures on them, what a choice leaves in the tiles, and the
// keys and the countdown that end them as cancelled.
#include "table/eat_select_dlg.h"
#include "table/gang_select_dlg.h"
#include "table/wait_action_dlg.h"

#include "media/image_cache.h"
#include "platform/core/loop.h"
#include "skin/default_skin.h"
#include "table/qinvar16_wnd.h"
#include "table_fixture.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace fixtures;

// Drives the dialogs by hand: messages, key clicks and timer ticks stand in for a player, so no
// test waits for real seconds. A bar's m_dwActionMask holds the offer going in and the answer
// coming out, and its report is a message counted in the main window once Settle has run. The
// choosers answer through DoModal and the front of m_byTiles, so their commands are posted before
// the modal loop starts. TableBar repeats the bar's path through the table, where reading a report
// may come later than the next offer.
constexpr std::uint32_t kContext = NET_T_CLAIM_OPTIONS;

struct ActionBar : skintest::DefaultSkin {
    // The offer, the seconds and the context are set before Create, so the bar is built from them.
    // The caller owns the bar, and destroying it is what closes it.
    std::unique_ptr<CWaitActionDlg> Open(std::uint32_t mask, int seconds) {
        auto bar = std::make_unique<CWaitActionDlg>(&main);
        bar->m_dwActionMask = mask;
        bar->m_nSeconds = seconds;
        bar->m_dwContext = kContext;
        EXPECT_TRUE(bar->Create());
        bar->Show(true);
        Settle();
        return bar;
    }

    // Matches the template id and the context as well as the message, so a report from another
    // popup or for another offer is not counted. Reports travel through the queue: call Settle
    // first.
    int Reports() const {
        return main.Count(WM_APP_TABLE_POPUP_DONE, CWaitActionDlg::kTemplateId, kContext);
    }

    // Hands the click straight to the bar instead of posting it, so m_dwActionMask can have
    // changed by the time this returns, while the report is still queued. Static, so the TableBar
    // tests use it too.
    static void Command(CWaitActionDlg& bar, int controlId) {
        bar.OnMessage(
            platform::Message{platform::WM_COMMAND, platform::MakeWParam(controlId, 0), 0});
    }

    // The shown buttons (action bits, 0 for Cancel) from left to right.
    static std::vector<std::uint32_t> ShownLeftToRight(CWaitActionDlg& bar) {
        // Pairs sort by their first member, the left edge on the screen, so the order comes from
        // where the buttons stand and not from the order of kActions.
        std::vector<std::pair<int, std::uint32_t>> shown;
        for (const auto& action : CWaitActionDlg::kActions) {
            CSkinButton* button = bar.GetActionButton(action.bit);
            if (button->IsVisible()) shown.emplace_back(button->GetWindowRect().left, action.bit);
        }
        if (bar.GetCancelButton().IsVisible())
            shown.emplace_back(bar.GetCancelButton().GetWindowRect().left, 0);
        std::sort(shown.begin(), shown.end());
        std::vector<std::uint32_t> bits;
        for (const auto& s : shown)
            bits.push_back(s.second);
        return bits;
    }
};

TEST_F(ActionBar, ShowsTheOfferedButtonsInOrderThenCancel) {
    struct Case {
        std::uint32_t mask;
        std::vector<std::uint32_t> order;
    };
    // The higher bit stands further left: 0x14 is 0x10 and 0x04, shown in that order. Cancel comes
    // last and is there even when nothing is offered.
    const Case cases[] = {
        {0x00, {0}},
        {0x03, {0x02, 0x01, 0}},
        {0x3F, {0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0}},
        {0x28, {0x20, 0x08, 0}},
        {0x14, {0x10, 0x04, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto bar = Open(c.mask, 10);
        EXPECT_EQ(bar->GetFailureMask(), 0u);
        EXPECT_EQ(ShownLeftToRight(*bar), c.order);

        // Each shown button is on the bar's picture where it stands, and the bar ends where
        // the skin puts its right edge.
        const platform::WindowPicture picture = bar->Grab();
        // Button and bar rectangles are both in screen coordinates, so a button's place in the
        // bar's picture is the difference of their left and top edges.
        const CRect barRect = bar->GetWindowRect();
        int lastRight = 0;
        for (std::uint32_t bit : c.order) {
            CSkinButton& button = bit ? *bar->GetActionButton(bit) : bar->GetCancelButton();
            const CRect r = button.GetWindowRect();
            // An empty button would put the sample points below at negative coordinates, so the
            // test stops here first.
            ASSERT_GT(r.Width(), 0);
            EXPECT_GE(r.left, lastRight);
            lastRight = r.right;
            const platform::WindowPicture face = button.Grab();
            // Two opposite corners, each 2 pixels in, and the centre: a face that is shifted,
            // clipped or covered by its neighbour is likely to differ at one of them.
            for (CPoint p : {CPoint(2, 2), CPoint(r.Width() / 2, r.Height() / 2),
                             CPoint(r.Width() - 3, r.Height() - 3)}) {
                EXPECT_EQ(picture.At(r.left - barRect.left + p.x, r.top - barRect.top + p.y),
                          face.At(p.x, p.y));
            }
        }
        EXPECT_LE(lastRight, barRect.right);
        // The same right edge and top are expected for each mask, so the number of buttons must
        // not move them.
        const CRect mainRect = main.GetWindowRect();
        EXPECT_EQ(barRect.right, mainRect.left + 650);
        EXPECT_EQ(barRect.top, mainRect.top + 470);
        bar.reset();
        Settle();
    }
    // Five bars were shown and destroyed without an answer, and none of that may count as a
    // report.
    EXPECT_EQ(Reports(), 0);
}

TEST_F(ActionBar, ShortTimersCountFromThreeAndGiveUpOneTickAfterZero) {
    struct Case {
        int seconds;
        int ticksToZero; // ticks until the label shows "0"
    };
    // Timers below 3 count as 3, so 0, 1 and 3 all need three ticks, while 5 needs its own five.
    const Case cases[] = {{0, 3}, {1, 3}, {3, 3}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The main window outlives the bar, so the last case's report has to go before this one is
        // counted.
        main.seen.clear();
        auto bar = Open(0x02, c.seconds);
        // The label starts with the seconds as given, not the raised count: a timer of 0 shows "0"
        // at once and still has three ticks to go before the one that gives up.
        EXPECT_EQ(bar->GetTimerLabel().GetText(), std::to_string(c.seconds));
        for (int i = 0; i < c.ticksToZero; ++i)
            bar->OnTimer(CWaitActionDlg::kCountdownTimer);
        EXPECT_EQ(bar->GetTimerLabel().GetText(), "0");
        Settle();
        EXPECT_EQ(Reports(), 0) << "gave up on showing 0";
        // The tick after zero is the one that gives up: it clears the offer and reports. A further
        // tick must add no second report.
        bar->OnTimer(CWaitActionDlg::kCountdownTimer);
        Settle();
        EXPECT_EQ(Reports(), 1);
        EXPECT_EQ(bar->m_dwActionMask, 0u);
        EXPECT_EQ(bar->GetTimerLabel().GetText(), "0");
        bar->OnTimer(CWaitActionDlg::kCountdownTimer);
        Settle();
        EXPECT_EQ(Reports(), 1);
    }
}

TEST_F(ActionBar, ReportsOnceWhateverFollowsTheFirstAnswer) {
    auto bar = Open(0x03, 10);
    // The mask 0x03 offers 0x02 and 0x01. A command for a button outside it is ignored, leaving
    // the offer whole and the bar still waiting for its answer.
    Command(*bar, 1059); // Gang, not offered
    Settle();
    EXPECT_EQ(Reports(), 0);
    EXPECT_EQ(bar->m_dwActionMask, 0x03u);

    Command(*bar, 1060); // Pon
    Command(*bar, 1061); // Eat, after the answer
    QTest::keyClick(WidgetOf(*bar), Qt::Key_Escape);
    bar->OnTimer(CWaitActionDlg::kCountdownTimer);
    // With the tick above this makes 21, well past the 11 that a ten-second bar needs to give up,
    // so a countdown still running after the answer would show as a second report.
    for (int i = 0; i < 20; ++i)
        bar->OnTimer(CWaitActionDlg::kCountdownTimer);
    Settle();
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(bar->m_dwActionMask, 0x02u) << "a later click changed the reported choice";
    EXPECT_TRUE(bar->IsCreated()) << "the bar never closes itself";
}

TEST_F(ActionBar, EnterDoesNothingAndEscapeCancels) {
    auto bar = Open(0x3F, 10);
    // Focus is put on an offered button, where Enter would be most likely to press it.
    bar->GetActionButton(0x10)->SetFocus();
    QTest::keyClick(WidgetOf(*bar), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Reports(), 0);
    EXPECT_EQ(bar->m_dwActionMask, 0x3Fu);

    QTest::keyClick(WidgetOf(*bar), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(bar->m_dwActionMask, 0u);
}

TEST_F(ActionBar, ACancelWithNoOfferReportsMaskZero) {
    auto bar = Open(0x00, 10);
    Command(*bar, platform::IDCANCEL);
    Settle();
    // The mask is 0 before and after, so the report count is the one sign that the cancel was
    // taken.
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(bar->m_dwActionMask, 0u);
}

// The table's side of the bar: a report read after a newer offer opened its own bar is no
// choice, and a bar left open goes with the table.
struct TableBar : tabletest::TableWindow {
    // Reads the waiting report and returns the chosen action bit, or 0 when there is no choice to
    // read.
    std::uint8_t Take() { return TableTestAccess::TakeActionBarChoice(*table); }
    bool IsOpen() const { return TableTestAccess::IsActionBarOpen(*table); }
    CWaitActionDlg& Bar() const { return *TableTestAccess::ActionBar(*table); }
};

TEST_F(TableBar, AReportReadAfterANewerOfferIsNoChoice) {
    Open();
    ASSERT_TRUE(TableTestAccess::OpenActionBar(*table, 10, 0x02, static_cast<int>(kContext)));
    ActionBar::Command(Bar(), 1060); // Pon: the report waits in the table's queue
    // The second bar opens while the first one's report is still unread. Both share one context,
    // so the context alone cannot tell the old report from a new one.
    ASSERT_TRUE(TableTestAccess::OpenActionBar(*table, 10, 0x03, static_cast<int>(kContext)));
    EXPECT_EQ(Take(), 0) << "the newer bar's offer read as a choice";
    EXPECT_TRUE(IsOpen());

    ActionBar::Command(Bar(), 1061); // Eat
    // Reading a real choice also closes the bar, and a second read finds nothing.
    EXPECT_EQ(Take(), 0x01);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Take(), 0);

    // Leaves a bar open and unanswered while its table is destroyed; Settle then runs whatever is
    // still queued, which must not reach either of them.
    ASSERT_TRUE(TableTestAccess::OpenActionBar(*table, 0, 0x3F, static_cast<int>(kContext)));
    table.reset();
    Settle();
}

TEST(TileSheet, CellsOfEveryKindAndNoneForCodesThatNameNoTile) {
    struct Case {
        int tile;
        bool valid;
        int column, row;
    };
    // Codes 11 to 39 give the row by their tens and the column by their units less one. From 41 on
    // the groups follow each other nine to a row: 62 ends row 3 and 63 starts row 4. Codes just
    // past a group, such as 45, 54 and 69, are refused.
    const Case cases[] = {
        {11, true, 0, 0},  {19, true, 8, 0},  {21, true, 0, 1},   {39, true, 8, 2},
        {41, true, 0, 3},  {44, true, 3, 3},  {51, true, 4, 3},   {53, true, 6, 3},
        {61, true, 7, 3},  {62, true, 8, 3},  {63, true, 0, 4},   {68, true, 5, 4},
        {0, false, 0, 0},  {10, false, 0, 0}, {45, false, 0, 0},  {54, false, 0, 0},
        {69, false, 0, 0}, {99, false, 0, 0}, {111, false, 0, 0}, {255, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        // No cell has -1, so a call that returns true without filling these in fails below.
        int column = -1, row = -1;
        ASSERT_EQ(tile_choice::SheetCell(static_cast<TileCode>(c.tile), column, row), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

struct Choosers : skintest::DefaultSkin {
    void SetUp() override {
        DefaultSkin::SetUp();
        // Skin pictures come out of g_Pack. The resolver is set once the base fixture is up and
        // removed before it goes down, because the image reader outlasts the test.
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
    }
    void TearDown() override {
        theImageReader.SetFileResolver(nullptr);
        DefaultSkin::TearDown();
    }

    static COLORREF PixelOf(const CImage& image, int x, int y) {
        const std::uint8_t* p = image.PixelAddress(x, y);
        // The image keeps its bytes as blue, green, red.
        return RGB(p[2], p[1], p[0]);
    }

    // The sheet's pixel of the tile at (x, y) of its cell, magenta shown black.
    static COLORREF TilePixel(TileCode tile, int x, int y) {
        // Cells are 30 by 44, so tile 12 at (3, 3) is the sheet's pixel (33, 3). A missing sheet
        // is reported and then returned from by hand, as an ASSERT cannot be used in a function
        // that returns a value.
        const CImage* sheet = theImageReader.GetImage(g_SkinIni.GetString("Image", "CardDown", ""));
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return 0;
        int column = 0, row = 0;
        EXPECT_TRUE(tile_choice::SheetCell(tile, column, row));
        const COLORREF c = PixelOf(*sheet, column * 30 + x, row * 44 + y);
        return c == RGB(0xFF, 0x00, 0xFF) ? RGB(0, 0, 0) : c;
    }

    static std::vector<bool> Shown(CTileChoiceDlg& dialog, int buttons) {
        std::vector<bool> shown;
        for (int k = 0; k < buttons; ++k)
            shown.push_back(dialog.GetChoiceButton(k)->IsVisible());
        return shown;
    }

    static void Post(CTileChoiceDlg& dialog, int controlId) {
        // Queued rather than handled at once, so a command posted before DoModal is what ends its
        // loop; without one the test would wait for a player.
        platform::PostMessage(
            dialog.Handle(),
            platform::Message{platform::WM_COMMAND, platform::MakeWParam(controlId, 0), 0});
    }
};

TEST_F(Choosers, ChowWithTwoRunsShowsTwoPicturedButtons) {
    CEatSelectDlg dialog;
    const TileCode runs[] = {12, 13, 14, 13, 14, 15};
    std::copy(std::begin(runs), std::end(runs), dialog.m_byTiles);
    dialog.m_nSeconds = 10;
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    Settle();
    EXPECT_EQ(dialog.GetFailureMask(), 0u);
    EXPECT_EQ(Shown(dialog, 3), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dialog.GetWindowRect().Width(), 220);

    // Every tile of the picture from its sheet cell, the third slice left plain.
    const CImage& picture = dialog.GetPicture();
    // Three tiles of 30 make a slice of 90 for each way: tile 3 starts at x 90, the second
    // button's slice.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        for (CPoint p : {CPoint(3, 3), CPoint(15, 22), CPoint(26, 40)})
            EXPECT_EQ(PixelOf(picture, 30 * i + p.x, p.y), TilePixel(runs[i], p.x, p.y));
    }
    // The third slice covers x 180 to 269. With no third run, a point where a tile would be has
    // the same colour as the corner.
    EXPECT_EQ(PixelOf(picture, 200, 22), PixelOf(picture, 269, 0));

    // The second button shows the second slice centred on it.
    CTileChoiceButton& second = *dialog.GetChoiceButton(1);
    const platform::WindowPicture face = second.Grab();
    const int x0 = (face.width - 90) / 2, y0 = (face.height - 44) / 2;
    for (CPoint p : {CPoint(15, 22), CPoint(45, 10), CPoint(75, 30)})
        EXPECT_EQ(face.At(x0 + p.x, y0 + p.y), PixelOf(picture, 90 + p.x, p.y));
}

TEST_F(Choosers, AChoiceEndsWithItsTilesAndAMissingOneDoesNothing) {
    {
        CEatSelectDlg dialog;
        const TileCode runs[] = {22, 23, 24, 23, 24, 25, 24, 25, 26};
        std::copy(std::begin(runs), std::end(runs), dialog.m_byTiles);
        ASSERT_TRUE(dialog.Create());
        // 1052 picks the third run, which is moved to the front of m_byTiles for the caller to
        // read.
        Post(dialog, 1052);
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(std::vector<int>(dialog.m_byTiles, dialog.m_byTiles + 3),
                  (std::vector<int>{24, 25, 26}));
    }
    {
        // Seven bytes: the run cut short is no choice.
        CEatSelectDlg dialog;
        const TileCode runs[] = {22, 23, 24, 23, 24, 25, 24};
        std::copy(std::begin(runs), std::end(runs), dialog.m_byTiles);
        ASSERT_TRUE(dialog.Create());
        dialog.Show(true);
        EXPECT_EQ(Shown(dialog, 3), (std::vector<bool>{true, true, false}));
        // The third run has one tile, so this command must be passed over and the cancel behind it
        // end the loop. Had it been taken, DoModal would return IDOK and 24 would stand first.
        Post(dialog, 1052);
        Post(dialog, platform::IDCANCEL);
        EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
        EXPECT_EQ(dialog.m_byTiles[0], 22);
    }
    {
        CGangSelectDlg dialog;
        const TileCode tiles[] = {41, 17, 63};
        std::copy(std::begin(tiles), std::end(tiles), dialog.m_byTiles);
        ASSERT_TRUE(dialog.Create());
        dialog.Show(true);
        EXPECT_EQ(Shown(dialog, 4), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(dialog.GetWindowRect().Width(), 320);
        // Three tiles side by side 10 down, the fourth on the middle one at the top.
        const CImage& picture = dialog.GetPicture();
        // Each slice is 90 wide. The lower tiles start at y 10, so picture row 50 is tile row 40;
        // at y 3 there is just the fourth tile, 30 in from the slice's left.
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(PixelOf(picture, 90 * k + 15, 50), TilePixel(tiles[k], 15, 40));
            EXPECT_EQ(PixelOf(picture, 90 * k + 75, 50), TilePixel(tiles[k], 15, 40));
            EXPECT_EQ(PixelOf(picture, 90 * k + 45, 3), TilePixel(tiles[k], 15, 3));
        }
        // 1065 is the fourth button, which three tiles leave without a kong. 1063 is the second,
        // so the result is its tile 17 four times.
        Post(dialog, 1065);
        Post(dialog, 1063);
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(std::vector<int>(dialog.m_byTiles, dialog.m_byTiles + 4),
                  (std::vector<int>{17, 17, 17, 17}));
    }
}

TEST_F(Choosers, EnterDoesNothingEscapeAndTheCountdownCancel) {
    CGangSelectDlg dialog;
    dialog.m_byTiles[0] = 11;
    dialog.m_byTiles[1] = 12;
    dialog.m_nSeconds = 1;
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    Settle();
    EXPECT_EQ(dialog.GetTimerLabel().GetText(), "1");
    QTest::keyClick(WidgetOf(dialog), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(dialog.IsVisible()) << "Enter ended the chooser";

    // Raised to 3: 2, 1, 0 and then it gives up.
    for (const char* shown : {"2", "1", "0"}) {
        // The label goes up from "1" to "2" on the first tick, because the count behind it started
        // at 3.
        dialog.OnTimer(CTileChoiceDlg::kCountdownTimer);
        EXPECT_EQ(dialog.GetTimerLabel().GetText(), shown);
    }
    Settle();
    EXPECT_TRUE(dialog.IsVisible());
    // This tick comes before DoModal is entered, and DoModal must still return the cancellation
    // instead of waiting. The offered tiles stay as they were.
    dialog.OnTimer(CTileChoiceDlg::kCountdownTimer);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(dialog.m_byTiles[0], 11);
}

} // namespace
