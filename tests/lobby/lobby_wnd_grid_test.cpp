// The lobby's grid: what DrawTable puts where (a synthetic sprite sheet with one colour per
// region, so a probe tells which picture was drawn), the cell numbers, cells past the highest
// table, the hit tests and numbering, the hover frame on the screen, the scroll row and the
// cost of one cell's redraw.
#include "lobby_wnd_fixture.h"

#include "media/image_cache.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace {

using namespace lobbywnd;

// The channels stay below 0x100 for the seats, flags and modes the tests draw.
constexpr COLORREF SeatColour(int k, int flags) {
    return RGB(static_cast<std::uint8_t>(0x10 + 0x20 * k),
               static_cast<std::uint8_t>(0x10 + 0x30 * flags), 0x05);
}
constexpr COLORREF TableColour(int mode, int started) {
    return RGB(static_cast<std::uint8_t>(0x80 + 0x10 * mode), 0x00,
               static_cast<std::uint8_t>(0x40 + 0x80 * started));
}
constexpr COLORREF kLock = RGB(1, 2, 250);
constexpr COLORREF kPlaying = RGB(3, 250, 4);
constexpr COLORREF kNote = RGB(250, 250, 5);
constexpr COLORREF kNumber = LobbyTableGrid::kNumberColour;

// Probes inside a cell (cell coordinates as drawn, the cell's top-left pixel at (1,1) of its
// hit rectangle): each lies where only one picture can be.
constexpr CPoint kShadeProbe{5, 5};
constexpr CPoint kSeatProbes[4] = {{10, 16}, {100, 16}, {100, 100}, {10, 100}};
constexpr CPoint kTableProbe{60, 85};
constexpr CPoint kMarkProbe{50, 50}; // lock or playing picture, else the table
constexpr CPoint kNoteProbe{55, 22};

struct Grid : LobbyFixture {
    testsupport::TempDir dir;

    void SetUp() override {
        LobbyFixture::SetUp();
        CImage sheet(576, 200);
        sheet.Fill(CLR_SKIN_KEY);
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 4; ++k)
                sheet.FillRect(29 * k + 116 * f, 121, 29, 48, SeatColour(k, f));
        for (int mode = 0; mode < 8; ++mode)
            for (int started = 0; started < 2; ++started)
                sheet.FillRect(72 * mode, 60 * started, 72, 60, TableColour(mode, started));
        sheet.FillRect(137, 169, 25, 25, kLock);
        sheet.FillRect(80, 169, 57, 30, kPlaying);
        sheet.FillRect(63, 178, 16, 16, kNote);
        const std::string path = dir.File("synthetic_stuff.bmp");
        ASSERT_NE(sheet.SaveBmp(path), 0);
        theImageReader.SetFileResolver([](const std::string& name) {
            return !name.empty() && name[0] == '/' ? name : g_Pack.GetFile(name);
        });
        OverrideSkin("LobbyScreen", "ImageStuff", path);
        Make();
        fixtures::Settle();
    }
    void TearDown() override {
        LobbyFixture::TearDown();
        theImageReader.SetFileResolver(nullptr);
    }

    // A pixel of the canvas inside the drawn cell (column, row).
    COLORREF At(int column, int row, CPoint inside) const {
        const CPoint p = CellPoint(column, row, CPoint(inside.x + 1, inside.y + 1));
        return lobby->GetCanvas().GetPixel(p.x, p.y);
    }
    // Whether any pixel of the number's place has the number's colour.
    bool HasNumber(int column, int row) const {
        for (int y = 0; y < 18; ++y)
            for (int x = 37; x < 73; ++x)
                if (At(column, row, CPoint(x, y)) == kNumber) return true;
        return false;
    }
};

// Users 11 (flags 1), 12 (flags 3), 13 (flags 2).
LobbyInfo Info(std::uint16_t highest, std::vector<TableEntry> tables) {
    LobbyInfo info;
    info.highest = highest;
    info.users = {{11, 1011, 1, -1, "ann"}, {12, 1012, 3, -1, "ben"}, {13, 1013, 2, -1, "cai"}};
    info.tables = std::move(tables);
    return info;
}

TEST_F(Grid, EachCellShowsItsTableFromTheSpriteSheet) {
    TableEntry open{2};
    open.mode = 3;
    open.players = 2;
    open.seats[0] = 11;  // flags 1
    open.seats[1] = 999; // not in the lobby: drawn as an empty seat
    open.seats[2] = 12;  // flags 3
    open.text = "pw";
    TableEntry playing{3};
    playing.mode = 5;
    playing.players = 3;
    playing.started = playing.inPlay = true;
    playing.seats[3] = 13; // flags 2
    playing.text = std::string("pw\x01") + "note";
    TableEntry noted{4};
    noted.players = 1;
    noted.text = std::string("\x01") + "hello";
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
    DeliverInfo(Info(40, {open, playing, noted}));
    ASSERT_FALSE(lobby->IsBusy());

    struct Case {
        int column;
        COLORREF shade;
        int seatFlags[4];
        COLORREF table;
        COLORREF mark;
        COLORREF note;
    } cases[] = {
        // Table 1: nobody opened it.
        {0, 0xFFFFFF, {0, 0, 0, 0}, TableColour(0, 0), TableColour(0, 0), 0xFFFFFF},
        {1, 0xBBBBBB, {1, 0, 3, 0}, TableColour(3, 0), kLock, 0xBBBBBB},
        // In play: the playing picture, no lock, the note shows.
        {2, 0x999999, {0, 0, 0, 2}, TableColour(5, 1), kPlaying, kNote},
        {3, 0xDDDDDD, {0, 0, 0, 0}, TableColour(0, 0), TableColour(0, 0), kNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("table " + std::to_string(c.column + 1));
        EXPECT_EQ(At(c.column, 0, kShadeProbe), c.shade);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(At(c.column, 0, kSeatProbes[k]), SeatColour(k, c.seatFlags[k])) << k;
        EXPECT_EQ(At(c.column, 0, kTableProbe), c.table);
        EXPECT_EQ(At(c.column, 0, kMarkProbe), c.mark);
        EXPECT_EQ(At(c.column, 0, kNoteProbe), c.note);
        EXPECT_TRUE(HasNumber(c.column, 0));
    }
}

TEST_F(Grid, CellsPastTheHighestTableStayEmptyAndTakeNoClick) {
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
    DeliverInfo(Info(6, {}));
    // Tables 1-6 drawn; the cells of 7-12 show the background only.
    for (int n = 1; n <= 12; ++n) {
        const int column = (n - 1) % 4, row = (n - 1) / 4;
        SCOPED_TRACE(n);
        EXPECT_EQ(HasNumber(column, row), n <= 6);
        EXPECT_EQ(At(column, row, kShadeProbe) == 0xFFFFFF, n <= 6);
        EXPECT_EQ(lobby->Grid().TableAt(column, row), n <= 6 ? n : 0);
    }
    EXPECT_FALSE(lobby->Controls().GetScrollBar().IsSliderEnabled());

    // A click on a seat of the cell of 12 starts nothing; one on table 6 starts a join.
    Click(CellPoint(3, 2, CPoint(10, 20)));
    EXPECT_FALSE(lobby->IsBusy());
    Click(CellPoint(1, 1, CPoint(10, 20)));
    EXPECT_TRUE(lobby->IsBusy());
}

TEST_F(Grid, HitTestsFindCellsAndSeatsButNotTheGaps) {
    struct {
        CPoint point;
        int column, row;
    } cells[] = {
        {{149, 6}, 0, 0},     {{258, 115}, 0, 0},
        {{259, 50}, -1, -1},  {{264, 50}, -1, -1},
        {{265, 6}, 1, 0},     {{149 + 116 * 3 + 109, 6 + 116 * 2 + 109}, 3, 2},
        {{200, 116}, -1, -1}, {{200, 122}, 0, 1},
        {{148, 10}, -1, -1},  {{608, 10}, -1, -1},
        {{400, 350}, -1, -1},
    };
    for (const auto& c : cells) {
        const LobbyTableGrid::CellHit hit = LobbyTableGrid::HitTestTable(c.point);
        EXPECT_EQ(hit.column, c.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.row, c.row) << c.point.x << "," << c.point.y;
    }
    const CRect cell(149, 6, 259, 116);
    struct {
        CPoint inside;
        int seat;
    } seats[] = {{{8, 13}, 0},   {{36, 60}, 0}, {{37, 13}, -1}, {{75, 13}, 1}, {{103, 66}, -1},
                 {{103, 67}, 2}, {{8, 109}, 3}, {{50, 50}, -1}, {{7, 20}, -1}};
    for (const auto& s : seats)
        EXPECT_EQ(LobbyTableGrid::HitTestSeat(CPoint(cell.left + s.inside.x, cell.top + s.inside.y),
                                              cell),
                  s.seat)
            << s.inside.x << "," << s.inside.y;
}

TEST_F(Grid, NumbersFollowTheScrollRowAndTheWheel) {
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
    DeliverInfo(Info(40, {}));
    EXPECT_EQ(lobby->Controls().GetScrollBar().GetRangeMax(), 7);
    EXPECT_TRUE(lobby->Controls().GetScrollBar().IsSliderEnabled());
    const CPoint over = CellPoint(1, 1, CPoint(50, 50));
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(fixtures::InTopLevel(*lobby, over)), QPointF(), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(fixtures::NativeOf(*lobby), &event);
        fixtures::Settle();
    };
    wheel(-120);
    EXPECT_EQ(lobby->Grid().ScrollRow(), 1);
    // Row 1: the first cell of the second visible row is table 9.
    EXPECT_EQ(lobby->Grid().TableAt(0, 1), 9);
    EXPECT_EQ(lobby->Grid().TableAt(3, 2), 16);
    for (int i = 0; i < 10; ++i)
        wheel(-120);
    EXPECT_EQ(lobby->Grid().ScrollRow(), 7);
    EXPECT_EQ(lobby->Grid().TableAt(3, 2), 40);
    wheel(120);
    EXPECT_EQ(lobby->Grid().ScrollRow(), 6);
}

TEST_F(Grid, ScrollRangeReachesEveryTable) {
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
    struct {
        std::uint16_t highest;
        int last;
        bool enabled;
    } cases[] = {{12, 0, false}, {16, 1, true}, {14, 1, true}, {13, 1, true}, {5, 0, false}};
    for (const auto& c : cases) {
        DeliverInfo(Info(c.highest, {}));
        SCOPED_TRACE(c.highest);
        EXPECT_EQ(lobby->Controls().GetScrollBar().GetRangeMax(), c.last);
        EXPECT_EQ(lobby->Controls().GetScrollBar().IsSliderEnabled(), c.enabled);
    }
    // Highest 14: the last row shows 13 and 14, and nothing past them.
    DeliverInfo(Info(14, {}));
    lobby->Controls().GetScrollBar().SetPos(1);
    lobby->Grid().RedrawTableGrid();
    EXPECT_EQ(lobby->Grid().TableAt(0, 2), 13);
    EXPECT_EQ(lobby->Grid().TableAt(1, 2), 14);
    EXPECT_EQ(lobby->Grid().TableAt(2, 2), 0);
}

TEST_F(Grid, AutoScrollStartsAtTheFirstRowWithARoomTable) {
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 1);
    std::vector<TableEntry> tables;
    for (std::uint16_t n = 1; n <= 8; ++n) {
        TableEntry t{n};
        t.inPlay = t.started = true;
        tables.push_back(t);
    }
    DeliverInfo(Info(40, tables));
    EXPECT_EQ(lobby->Grid().ScrollRow(), 2);
    EXPECT_EQ(lobby->Grid().TableAt(0, 0), 9);
}

TEST_F(Grid, OneTableCostsItsCellAndTheGridTwelve) {
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
    DeliverInfo(Info(40, {}));
    const int before = lobby->Grid().GetCellsDrawn();
    lobby->RedrawTable(5);
    EXPECT_EQ(lobby->Grid().GetCellsDrawn(), before + 1);
    lobby->RedrawTable(13); // not shown at row 0
    EXPECT_EQ(lobby->Grid().GetCellsDrawn(), before + 1);
    lobby->Grid().RedrawTableGrid(); // the same row: nothing
    EXPECT_EQ(lobby->Grid().GetCellsDrawn(), before + 1);
    lobby->Grid().RedrawTableGrid(true);
    EXPECT_EQ(lobby->Grid().GetCellsDrawn(), before + 13);

    // A seat taken at table 5 shows at once.
    Deliver(1754, Body().U16(5).Pad(2).U32(100).U32(20).U8(1 << 3).U8(2).Pad(2).U16(12).Bytes());
    EXPECT_EQ(At(0, 1, kSeatProbes[2]), SeatColour(2, 3));
}

TEST_F(Grid, HoverFrameFollowsTheMouseOverCellsOnly) {
    g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
    DeliverInfo(Info(40, {}));
    lobby->UpdateWindow();
    const CPoint inCell = CellPoint(1, 0, CPoint(50, 50));
    fixtures::MoveMouse(*lobby, inCell);
    fixtures::Settle();
    ASSERT_EQ(lobby->Grid().GetHoverCell(), 1);
    const CRect frame = lobby->Grid().GetHoverFrame();
    EXPECT_EQ(frame, CRect(149 + 116 - 1, 5, 149 + 116 + 111, 6 + 111));
    WindowPicture picture = lobby->Grab();
    const COLORREF outer = picture.At(frame.left, frame.top + 20);
    const COLORREF inner = picture.At(frame.left + 1, frame.top + 20);
    EXPECT_EQ(outer, RGB(0xFF, 0xE7, 0xA3));
    EXPECT_EQ(inner, RGB(0xD8, 0xA9, 0x4A));

    // Into a gap: the frame goes and the canvas shows there again.
    fixtures::MoveMouse(*lobby, CPoint(149 + 112, 60));
    fixtures::Settle();
    EXPECT_EQ(lobby->Grid().GetHoverCell(), LobbyTableGrid::kNoCell);
    picture = lobby->Grab();
    EXPECT_EQ(picture.At(frame.left, frame.top + 20),
              lobby->GetCanvas().GetPixel(frame.left, frame.top + 20));
}

} // namespace
