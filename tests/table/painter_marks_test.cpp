// The marks the painter puts over the table: countdown, round indicator, seat panels, seat
// winds, flowers, the last-discard panel, the turn mark and the listen marks.
#include "coded_sheets.h"
#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tabletest;

namespace {

using MarkPainter = PainterFixture;

// A count above 99 is cut to 99, so 100 and 5000 must look like 99. Zero is no number to show but
// the order to take the box away, and "00" must not appear.
TEST_F(MarkPainter, TheCountdownShowsTwoDigitsUpToNinetyNineAndZeroErases) {
    const std::pair<int, const char*> cases[] = {
        {5, "05"}, {42, "42"}, {99, "99"}, {100, "99"}, {5000, "99"}};
    // The box is not erased between the cases, so each draw also has to cover the digits of the
    // one before.
    for (const auto& c : cases) {
        painter.Panels().DrawCountdown(c.first);
        // This 8 by 10 piece is the corner of the countdown's own back, which must be there beside
        // the digits.
        EXPECT_TRUE(Shows(393, 265, kStuff, {168, 122, 168 + 8, 122 + 10})) << c.first;
        for (int i = 0; i < 2; ++i) {
            const int digit = c.second[i] - '0';
            // The digit cells are 14 by 19 px and stacked by value at x 430. For 42 the 4 is read
            // from rows 76 to 95 and drawn at x 401, and the 2 comes from rows 38 to 57 and goes
            // to x 415.
            EXPECT_TRUE(Shows(401 + 14 * i, 275, kStuff, {430, 19 * digit, 444, 19 * digit + 19}))
                << c.first << " digit " << i;
        }
    }
    // The draws above have reported areas of their own; without this the size check below would
    // count them too.
    host.invalidated.clear();
    painter.Panels().DrawCountdown(0);
    EXPECT_TRUE(IsBackground(table_layout::kCountdownBox));
    // Erasing reports the whole countdown box once, so the host repaints just what has changed.
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_EQ(host.invalidated[0], table_layout::kCountdownBox);
}

TEST_F(MarkPainter, TheRoundIndicatorShowsTheWindAndTheHand) {
    painter.Panels().ShowRoundIndicator(23);
    EXPECT_TRUE(painter.Panels().IsRoundIndicatorShown());
    EXPECT_EQ(At(591, 343), (SheetPixel{kStuff, 63, 53}));
    // The characters are cells of 18 by 14 px in a row from x 57. The value 23 gives cells 1 and
    // 2, counted from zero, the second drawn 20 px below the first.
    EXPECT_TRUE(Shows(595, 349, kStuff, {57 + 18, 100, 57 + 36, 114}));
    EXPECT_TRUE(Shows(595, 369, kStuff, {57 + 36, 100, 57 + 54, 114}));
}

class PanelPainter : public PainterFixture {
protected:
    // Top-left corner of the seat's panel in the picture; the checks below add offsets inside the
    // panel to it.
    CPoint Panel(int seat) const { return table_layout::kPanelPos[seat]; }
};

// One stay count and the marks the panel must show for it. An empty digit list means that no
// number is looked for.
struct StayCase {
    int stay;
    bool dealer, repeat;
    std::vector<std::pair<int, int>> digits; // x in the panel, digit
};

// The number shown is the stay count less one, modulo 100: 12 gives 11, 101 gives 100 and so 0,
// and 255 gives 254 and so 54. A count of 1 marks the dealer without a repeat, and 0 shows neither
// mark.
TEST_F(PanelPainter, TheStayCountShowsTheDealerAndTheRepeatsModuloAHundred) {
    const StayCase cases[] = {
        {0, false, false, {}},        {1, true, false, {}},
        {2, true, true, {{71, 1}}},   {12, true, true, {{68, 1}, {74, 1}}},
        {101, true, true, {{71, 0}}}, {255, true, true, {{68, 5}, {74, 4}}},
    };
    for (const StayCase& c : cases) {
        SCOPED_TRACE("stay " + std::to_string(c.stay));
        // The count is held in one byte, so 255 is the largest case there can be.
        seats[2].m_byStayCount = static_cast<std::uint8_t>(c.stay);
        painter.Panels().DrawSeatPanel(2);
        const CPoint p = Panel(2);
        // Where no mark is, the panel's own background shows.
        EXPECT_EQ(At(p.x + 38, p.y + 106),
                  c.dealer ? (SheetPixel{kStuff, 81, 21}) : (SheetPixel{kStuff, 322 + 38, 106}));
        // The repeat mark lies at (62,107) in the panel and comes from (131,22) of the sheet, so
        // the pixel two columns in is (133,22).
        EXPECT_EQ(At(p.x + 64, p.y + 107),
                  c.repeat ? (SheetPixel{kStuff, 133, 22}) : (SheetPixel{kStuff, 322 + 64, 107}));
        // Digits are 6 by 9 px cells at y 42 of the sheet. A single digit stands at x 71, two
        // digits at 68 and 74, which keeps both forms centred on the same spot.
        for (const auto& d : c.digits)
            EXPECT_TRUE(
                Shows(p.x + d.first, p.y + 111, kStuff, {6 * d.second, 42, 6 * d.second + 6, 51}));
        // A single digit leaves the place of the tens free, and the repeat mark must be seen
        // there. Since 101 is drawn straight after 12, this also shows that the old tens digit has
        // gone.
        if (c.digits.size() == 1) {
            EXPECT_EQ(At(p.x + 68, p.y + 111), (SheetPixel{kStuff, 131 + 68 - 62, 22 + 111 - 107}));
        }
    }
}

// Each mark is looked for twice at the same place: first with a value that has a picture, then
// with one that has none.
TEST_F(PanelPainter, WindsAndMasterShowOnlyForValuesThatHaveThem) {
    seats[0].m_bySeatWind = 2;
    seats[0].m_byHandWind = 3;
    seats[0].m_byMaster = 1;
    painter.Panels().DrawSeatPanel(0);
    const CPoint p = Panel(0);
    EXPECT_TRUE(Shows(p.x, p.y + 165, kStuff, {214, 165, 214 + 108, 170})); // the own panel's back
    // The seat winds are 36 px wide cells, so wind 2 begins at x 72. The hand winds below are 20
    // px wide, and wind 3 begins at x 60.
    EXPECT_TRUE(Shows(p.x + 2, p.y + 106, kStuff, {72, 0, 108, 20}));
    EXPECT_TRUE(Shows(p.x + 87, p.y + 106, kStuff, {60, 21, 80, 41}));
    EXPECT_TRUE(Shows(p.x + 82, p.y + 87, kStuff, {108, 22, 129, 39}));
    seats[0].m_bySeatWind = CQinvarUser::kUnknownWind;
    // Hand winds run from 0 to 3, which makes 4 the first value without a picture.
    seats[0].m_byHandWind = 4;
    seats[0].m_byMaster = 0;
    painter.Panels().DrawSeatPanel(0);
    // The panel's back must be drawn again before the marks, or the wind of the first call would
    // still stand here.
    EXPECT_EQ(At(p.x + 2, p.y + 106), (SheetPixel{kStuff, 214 + 2, 106}));
    EXPECT_EQ(At(p.x + 90, p.y + 110), (SheetPixel{kStuff, 214 + 90, 110}));
    // This tells only that the master mark has gone, not which pixel takes its place.
    EXPECT_NE(At(p.x + 82, p.y + 87), (SheetPixel{kStuff, 108, 22}));
    // -1 and any other value draw all four panels; a panel of seat 1 uses the others' back.
    host.invalidated.clear();
    painter.Panels().DrawSeatPanel(-1);
    // One reported area for each of the four panels, not one large area for the whole table.
    EXPECT_EQ(host.invalidated.size(), 4u);
    EXPECT_EQ(At(Panel(1).x + 50, Panel(1).y + 110), (SheetPixel{kStuff, 322 + 50, 110}));
}

// While the host is being destroyed, neither the call for all panels nor the call for one seat may
// touch the picture or report an area to it.
TEST_F(PanelPainter, NothingIsDrawnWhileTheTableGoes) {
    host.destroying = true;
    painter.Panels().DrawSeatPanel(-1);
    painter.Panels().DrawSeatPanel(1);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_TRUE(IsBackground(painter.Panels().PanelRect(seat)));
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(PanelPainter, TheNameAndThePointsAreWrittenOnThePanel) {
    seats[3].m_strName = "abc";
    seats[3].m_llPoints = -12345;
    painter.Panels().DrawSeatPanel(3);
    const CPoint p = Panel(3);
    // Looks for text in a box given in panel coordinates. The panel's back decodes to the stuff
    // sheet, so a pixel that does not must belong to the writing; the shapes of the letters are
    // not compared.
    auto written = [&](const CRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(p.x + x, p.y + y).sheet != kStuff) return true;
        return false;
    };
    EXPECT_TRUE(written({4, 128, 104, 145}));
    EXPECT_TRUE(written({4, 147, 104, 164}));
    // A computer player shows no points.
    seats[3].m_wUserID = kFirstComputerUserId;
    // The second draw has to wipe the points written by the first. The name stays, while the box
    // of the points must be bare panel again.
    painter.Panels().DrawSeatPanel(3);
    EXPECT_TRUE(written({4, 128, 104, 145}));
    EXPECT_FALSE(written({4, 147, 104, 164}));
}

TEST_F(PanelPainter, SeatWindsAreStoredShownAndAnnouncedSeatBySeat) {
    host.sounds.homeFormat = "home%d.wav";
    // The high half of a value names the user and the low half the wind. The order in the array
    // does not follow the seats: 11, the user of seat 0, comes second, and 13, the user of seat 2,
    // comes last.
    const std::uint32_t values[4] = {12u << 16 | 1, 11u << 16 | 0, 14u << 16 | 3, 13u << 16 | 7};
    EXPECT_TRUE(painter.Panels().SetSeatWinds(values));
    EXPECT_EQ(seats[0].m_bySeatWind, 0);
    EXPECT_EQ(seats[1].m_bySeatWind, 1);
    EXPECT_EQ(seats[3].m_bySeatWind, 3);
    EXPECT_EQ(seats[2].m_bySeatWind, CQinvarUser::kUnknownWind); // wind 7 has no tile
    // The tile is 41 plus the wind: seat 0 with wind 0 shows 41, seat 1 with wind 1 shows 42 and
    // seat 3 with wind 3 shows 44. Seat 2 keeps a bare place.
    EXPECT_TRUE(Shows(475, 232, kCardDown, CTablePainter::GetTileSourceRect(0, 41, true)));
    EXPECT_TRUE(Shows(475, 62, kCardDown, CTablePainter::GetTileSourceRect(0, 42, true)));
    EXPECT_TRUE(IsBackground({135, 62, 165, 106}));
    EXPECT_TRUE(Shows(135, 232, kCardDown, CTablePainter::GetTileSourceRect(0, 44, true)));
    // The call pauses five times, one more than there are values, while just three sounds are
    // played, as many as there are valid winds.
    EXPECT_EQ(host.pauses, std::vector<std::uint32_t>(5, 500u));
    ASSERT_EQ(host.played.size(), 3u);
    for (const auto& sound : host.played)
        EXPECT_EQ(sound.first, kSoundAssist);
    // The table gone during the first pause: the later seats are left alone.
    seats[1].m_bySeatWind = CQinvarUser::kUnknownWind;
    // The host now reports after a pause that the table has gone. A pause can let the table be
    // closed, so the painter has to ask again before it goes on.
    host.goneAfterPause = true;
    host.pauses.clear();
    // False tells the caller that the table has gone and that it must stop as well.
    EXPECT_FALSE(painter.Panels().SetSeatWinds(values));
    EXPECT_EQ(host.pauses.size(), 1u);
    EXPECT_EQ(seats[1].m_bySeatWind, CQinvarUser::kUnknownWind);
}

// Nine flowers are given to a seat with eight places. The codes run from 61 to 68 and then start
// again with 61.
TEST_F(MarkPainter, FlowersFillEightSlotsAndTheRightSeatsEarlierOnesLieOnTop) {
    for (int i = 0; i < 9; ++i)
        painter.Discards().AddFlower(kSeatIds[1], static_cast<TileCode>(61 + i % 8));
    // The ninth flower is dropped: the count stays at 8 and the last entry is still 68. Entries
    // are counted from 1, so index 8 is the eighth flower.
    EXPECT_EQ(seats[1].m_byFlowerCount, 8);
    EXPECT_EQ(seats[1].m_byFlowers[8], 68);
    // Flower 0 at the bottom, whole; flower 1 14 px above it, showing its upper 14 rows.
    const CPoint f0 = table_layout::FlowerSlot(1, 0), f1 = table_layout::FlowerSlot(1, 1);
    EXPECT_TRUE(Shows(f0.x, f0.y, kSmallRight, CTablePainter::GetTileSourceRect(1, 61, false)));
    const CRect source62 = CTablePainter::GetTileSourceRect(1, 62, false);
    // A side tile is 20 px high and the step is 14, so flower 0, lying on top, hides the lower 6
    // rows of flower 1. The order of drawing decides this.
    EXPECT_TRUE(Shows(f1.x, f1.y, kSmallRight,
                      {source62.left, source62.top, source62.right, source62.top + 14}));
    // The other seats draw in order, in their own orientation.
    painter.Discards().AddFlower(kSeatIds[3], 61);
    // On the left the flowers run downward and the later one lies on top, so here it is flower 0
    // that shows 14 rows and flower 1 that is whole.
    painter.Discards().AddFlower(kSeatIds[3], 62);
    const CPoint l0 = table_layout::FlowerSlot(3, 0), l1 = table_layout::FlowerSlot(3, 1);
    const CRect left61 = CTablePainter::GetTileSourceRect(3, 61, false);
    EXPECT_TRUE(
        Shows(l0.x, l0.y, kSmallLeft, {left61.left, left61.top, left61.right, left61.top + 14}));
    EXPECT_TRUE(Shows(l1.x, l1.y, kSmallLeft, CTablePainter::GetTileSourceRect(3, 62, false)));
    painter.Discards().AddFlower(kSeatIds[2], 65);
    const CPoint t0 = table_layout::FlowerSlot(2, 0);
    EXPECT_TRUE(Shows(t0.x, t0.y, kSmallUp, CTablePainter::GetTileSourceRect(2, 65, false)));
    // Unknown users: nothing.
    const std::unique_ptr<CImage> before(painter.Picture().Clone());
    painter.Discards().AddFlower(999, 61);
    painter.Panels().MarkListening(999);
    // Every second pixel in both directions is compared, which is enough to find a stray tile or
    // mark.
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2)
            ASSERT_EQ(painter.Picture().GetPixel(x, y), before->GetPixel(x, y));
}

// Tiles thrown while the panel is shown are drawn into the area it covers. Putting back a copy
// made when the panel appeared would wipe them out, so the pool has to be drawn anew when the
// panel goes.
TEST_F(MarkPainter, TheLastDiscardPanelGoesWithoutTakingThePoolTilesDrawnUnderIt) {
    seats[0].m_bySeatWind = 2;
    for (int k = 0; k < 60; ++k)
        painter.Discards().AddToDiscardPool(11);
    // Keeps the table with its first 60 pool tiles and no panel, for the comparison at the end.
    const std::unique_ptr<CImage> before(painter.Picture().Clone());
    painter.Discards().ShowLastDiscard(kSeatIds[0], 33);
    const CPoint at = table_layout::kLastDiscardPos[0];
    EXPECT_EQ(At(at.x, at.y), (SheetPixel{kStuff, 0, 86}));
    EXPECT_TRUE(
        Shows(at.x + 13, at.y + 26, kCardDown, CTablePainter::GetTileSourceRect(0, 33, true)));
    // The wind on the panel is a cell 17 px high, so seat wind 2 is found 34 px below the first.
    EXPECT_TRUE(Shows(at.x + 5, at.y + 3, kStuff, {149, 53 + 34, 164, 53 + 51}));
    EXPECT_EQ(painter.Discards().LastDiscardUser(), kSeatIds[0]);
    EXPECT_EQ(painter.Discards().LastDiscardTile(), 33);
    // Discards while it shows, then it goes: the picture is the table with the new tiles.
    for (int k = 60; k < 90; ++k)
        painter.Discards().AddToDiscardPool(19);
    // User 0 with tile 0 takes the panel away without showing a new one.
    painter.Discards().ShowLastDiscard(0, 0);
    for (int k = 60; k < 90; ++k) {
        const CPoint p = table_layout::PoolSlot(k);
        // A pool row holds 12 tiles, and the next row covers the lower 6 of a tile's 24 px. With
        // 90 tiles, number 77 has number 89 below it and shows 18 rows, while number 78 has none
        // and shows all 24.
        const int rows = k + 12 < 90 ? 18 : 24;
        EXPECT_TRUE(Shows(p.x, p.y, kSmallBottom, {144, 0, 162, rows})) << k;
    }
    // Clearing keeps what was shown last (a listen shows it again).
    EXPECT_EQ(painter.Discards().LastDiscardUser(), kSeatIds[0]);
    // These rows lie above the pool, which starts at y 112, so they must equal the copy made
    // before the panel.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(painter.Picture().GetPixel(x, y), before->GetPixel(x, y));
}

TEST_F(MarkPainter, TheTurnMarkMovesAndUnknownUsersOnlyClearIt) {
    // The arrows on the sheet in seat order: 16 by 31 px for seats 0 and 2, 31 by 16 px for seats
    // 1 and 3.
    const CRect arrows[4] = {{0, 53, 16, 84}, {32, 53, 63, 69}, {16, 53, 32, 84}, {32, 69, 63, 85}};
    for (int seat = 0; seat < 4; ++seat) {
        painter.Panels().MarkTurnSeat(kSeatIds[seat]);
        EXPECT_EQ(painter.Panels().TurnSeat(), seat);
        const CRect& r = table_layout::kTurnMark[seat];
        // The place must have the size of its arrow, since the arrow is copied pixel for pixel and
        // has to fit the box that is cleared later.
        EXPECT_EQ(r.Width(), arrows[seat].Width());
        EXPECT_EQ(r.Height(), arrows[seat].Height());
        EXPECT_TRUE(Shows(r.left, r.top, kStuff, arrows[seat]));
        // One mark exists at a time; moving it must give back the background at the places of the
        // seats before.
        for (int other = 0; other < seat; ++other)
            EXPECT_TRUE(IsBackground(table_layout::kTurnMark[other]));
    }
    // An unknown user, and then 0: the mark goes, nothing new is drawn.
    painter.Discards().ShowLastDiscard(kSeatIds[1], 11);
    // An unknown user takes away the panel of seat 1 and brings none of his own. The pool is empty
    // here, so bare background must come back.
    painter.Discards().ShowLastDiscard(999, 12);
    EXPECT_TRUE(IsBackground({360, 150, 417, 227}));
    painter.Panels().MarkTurnSeat(999);
    // -1 stands for no seat. It must be set when the mark is cleared, or the next move would start
    // from a mark that is no longer there.
    EXPECT_EQ(painter.Panels().TurnSeat(), -1);
    for (const CRect& r : table_layout::kTurnMark)
        EXPECT_TRUE(IsBackground(r));
    painter.Panels().MarkTurnSeat(0);
    EXPECT_EQ(painter.Panels().TurnSeat(), -1);
}

TEST_F(MarkPainter, ANewBackgroundDropsWhatTheMarksSavedOfTheOldOne) {
    painter.Panels().MarkTurnSeat(kSeatIds[2]);
    painter.Discards().ShowLastDiscard(kSeatIds[1], 11);
    // Rebuilding the background wipes the marks from the picture, so whatever the painter
    // remembers of them must go with it.
    painter.MakeTableBackground();
    EXPECT_EQ(painter.Panels().TurnSeat(), -1);
    // Moving a mark first clears the old one. If the pixels saved before the rebuild were still
    // used, they would now be pasted over the new table.
    painter.Panels().MarkTurnSeat(kSeatIds[0]);
    painter.Discards().ShowLastDiscard(kSeatIds[3], 12);
    EXPECT_TRUE(IsBackground(table_layout::kTurnMark[2]));
    EXPECT_TRUE(IsBackground({360, 150, 417, 227}));
    EXPECT_EQ(painter.Discards().LastDiscardUser(), kSeatIds[3]);
}

TEST_F(MarkPainter, ListenMarksLieAcrossOrAlongTheSeat) {
    // All four marks are set before the first check: unlike the turn mark, a listen mark stays
    // when another seat gets one.
    for (int seat = 0; seat < 4; ++seat)
        painter.Panels().MarkListening(kSeatIds[seat]);
    // Seats 0 and 2 share a flat strip of 67 by 12 px, and seats 1 and 3 an upright one of 10 by
    // 58 px.
    EXPECT_TRUE(Shows(325, 292, kStuff, {107, 41, 174, 53}));
    EXPECT_TRUE(Shows(251, 81, kStuff, {107, 41, 174, 53}));
    EXPECT_TRUE(Shows(455, 122, kStuff, {204, 52, 214, 110}));
    EXPECT_TRUE(Shows(175, 202, kStuff, {204, 52, 214, 110}));
}

// The places the layout chooses keep clear of the places the drawing rules fix, and of each
// other, so that no mark drawn over one erases another when it goes.
TEST(TableLayout, ChosenPlacesOverlapNothingTheRulesPlace) {
    using namespace table_layout;
    // Right and bottom edges lie outside a box, so boxes that only touch do not overlap: one
    // ending at x 169 and one starting there share no pixel.
    auto overlap = [](const CRect& a, const CRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // Places written here as numbers repeat what the drawing does and must be changed along with
    // it. The pool is 12 columns of 18 px, 212 + 216 = 428, and eight rows in steps of 18 with the
    // last one whole, 112 + 126 + 24 = 262.
    std::vector<std::pair<std::string, CRect>> fixed = {{"round", kRoundIndicator},
                                                        {"dice total", kDiceTotalBox},
                                                        {"countdown", kCountdownBox},
                                                        {"prompt mark", {435, 320, 528, 351}},
                                                        {"prompt icon", {543, 367, 590, 414}},
                                                        {"pool", {212, 112, 428, 262}},
                                                        {"wall 0", {171, 309, 495, 339}},
                                                        {"wall 1", {471, 44, 495, 308}},
                                                        {"wall 2", {145, 44, 469, 74}},
                                                        {"wall 3", {145, 76, 169, 340}},
                                                        {"listen 0", {325, 292, 392, 304}},
                                                        {"listen 1", {455, 122, 465, 180}},
                                                        {"listen 2", {251, 81, 318, 93}},
                                                        {"listen 3", {175, 202, 185, 260}}};
    for (int seat = 0; seat < 4; ++seat)
        fixed.push_back({"wind " + std::to_string(seat),
                         {kWindTilePos[seat].x, kWindTilePos[seat].y, kWindTilePos[seat].x + 30,
                          kWindTilePos[seat].y + 44}});
    std::vector<std::pair<std::string, CRect>> chosen;
    for (int seat = 0; seat < 4; ++seat) {
        const std::string s = std::to_string(seat);
        chosen.push_back({"turn " + s, kTurnMark[seat]});
        chosen.push_back({"panel " + s,
                          {kPanelPos[seat].x, kPanelPos[seat].y, kPanelPos[seat].x + kPanelWidth,
                           kPanelPos[seat].y + kPanelHeight}});
        // Starts inside out, with the left edge at 640 and the right at 0, so that the first slot
        // sets all four edges and the later ones widen them.
        CRect flowers = {640, 480, 0, 0};
        for (int i = 0; i < kFlowerSlots; ++i) {
            const CPoint p = FlowerSlot(seat, i);
            // Small tiles lie on their side for seats 1 and 3, 24 by 20 px, and stand upright for
            // seats 0 and 2, 18 by 24 px.
            const int w = seat % 2 ? 24 : 18, h = seat % 2 ? 20 : 24;
            flowers = {std::min(flowers.left, p.x), std::min(flowers.top, p.y),
                       std::max(flowers.right, p.x + w), std::max(flowers.bottom, p.y + h)};
        }
        chosen.push_back({"flowers " + s, flowers});
        chosen.push_back({"hand " + s, kHandRect[seat]});
    }
    for (const auto& c : chosen) {
        EXPECT_LE(c.second.bottom, kTableArea.bottom) << c.first;
        for (const auto& f : fixed)
            // The rules put the right seat's tiles 2 px into a wind tile's place, and the left
            // seat's laid-down tiles 6 px into the left wall (its restore draws the wall again).
            if ((f.first.rfind("wind", 0) != 0 || c.first.rfind("hand", 0) != 0) &&
                (f.first.rfind("wall", 0) != 0 || c.first != "hand 3")) {
                EXPECT_FALSE(overlap(c.second, f.second)) << c.first << " over " << f.first;
            }
        // A place is told from the others by its address, so it is not compared with itself.
        for (const auto& o : chosen)
            if (&o != &c) {
                EXPECT_FALSE(overlap(c.second, o.second)) << c.first << " over " << o.first;
            }
    }
    // The last-discard panels lie over the pool only (it is drawn again when they go).
    for (int seat = 0; seat < 4; ++seat) {
        const CRect r{kLastDiscardPos[seat].x, kLastDiscardPos[seat].y,
                      kLastDiscardPos[seat].x + kLastDiscardWidth,
                      kLastDiscardPos[seat].y + kLastDiscardHeight};
        // The pool is left out because these panels are meant to cover it; nothing else may lie
        // under them.
        for (const auto& f : fixed)
            if (f.first != "pool") {
                EXPECT_FALSE(overlap(r, f.second))
                    << "last discard " << seat << " over " << f.first;
            }
        for (const auto& o : chosen)
            EXPECT_FALSE(overlap(r, o.second)) << "last discard " << seat << " over " << o.first;
    }
    // Slots run from 0 to 7 and seats from 0 to 3. The first value past either end gives the empty
    // point instead of a place outside the table.
    EXPECT_EQ(FlowerSlot(0, 8), CPoint());
    EXPECT_EQ(FlowerSlot(4, 0), CPoint());
}

} // namespace
