// The result board and the drawn-game words: which lines, names and colours the board shows,
// where the slots, the hand and the flowers land, what a hostile result leaves out, and the
// words of each drawn-game reason. Pixels are read from the table picture against the board
// picture it pastes first.
#include "body_bytes.h"
#include "foundation/ini_file.h"
#include "media/draw_image.h"
#include "media/image_cache.h"
#include "net/packet_fields.h"
#include "room/seat_picture.h"
#include "skin/sound_effect.h"
#include "skin/stock_icons.h"
#include "table/result_board.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/tile_code.h"
#include "table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tabletest {
namespace {

using namespace result_board;

// A table that notes the path of each sound it is asked to play and then passes the call on to
// TestTable, so a test can check which sounds came and in what order.
class SoundTable : public TestTable {
public:
    std::vector<std::string> sounds;
    void PlayTableSound(SoundKind kind, const std::string& path) override {
        sounds.push_back(path);
        TestTable::PlayTableSound(kind, path);
    }
};

// A result body: the seats' entries, then the Tai items (pattern id, Tai).
struct ResultCase {
    // Entry k is written at byte 96 + 32 k, so there is room for four before the Tai items start
    // at 224. In these tests kinds 1 and 2 are winners, 3 and 4 payers, and 0 takes no part.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> entries; // user, kind
    std::vector<std::pair<int, int>> items;
    std::uint8_t seconds = 9;
    // A value other than -1 lets the count disagree with the items really in the packet; it is cut
    // to one byte when written.
    int declaredItems = -1; // the count field; -1 the items given
};

// Builds the body of command 3037. Entry k owes 300 and gets the new points 1000 + k, so a test
// can tell from a seat's points which entry reached it: 1002 can only be the third. The hand
// (bytes 25 to 47), melds (48 to 52) and flowers (53 to 60) are not written here; tests that need
// them add them to the returned body.
Body ResultBody(const ResultCase& shown) {
    Body body(224 + 2 * shown.items.size());
    body.U16(8, 7).U8(12, shown.seconds).Text(62, "hand");
    body.U8(61, static_cast<std::uint8_t>(shown.declaredItems < 0 ? shown.items.size()
                                                                  : shown.declaredItems));
    for (std::size_t k = 0; k < shown.entries.size(); ++k)
        body.U32(96 + 32 * k, shown.entries[k].first)
            .U8(100 + 32 * k, shown.entries[k].second)
            .U32(104 + 32 * k, 300)
            .S64(112 + 32 * k, 1000 + static_cast<std::int64_t>(k));
    // An item is one 16-bit field with the pattern id in the high byte and the Tai in the low one:
    // {6, 3} becomes 0x0603. Both must stay below 256, or the Tai would spill into the id and the
    // id would lose its top bits.
    for (std::size_t i = 0; i < shown.items.size(); ++i)
        body.U16(224 + 2 * i,
                 static_cast<std::uint16_t>(shown.items[i].first << 8 | shown.items[i].second));
    return body;
}

// Puts three players beside the own seat and swaps in a SoundTable. Its helpers compare the table
// picture with the board picture at the same coordinates, which works because the board is pasted
// at 0, 0.
class ResultBoardTest : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        // Pattern 5 has a plain name, 6 one with the leading @ that selects the marked colour and
        // is not shown, and 73 is the name expected when a result lists no items. Id 99 is left
        // without a name on purpose.
        g_ConfigStore.WriteString("TaiName", "5", "Plain");
        g_ConfigStore.WriteString("TaiName", "6", "@Marked");
        g_ConfigStore.WriteString("TaiName", "73", "Seventy-three");
        // Seats 1 to 3 get the user ids 11 to 13, the numbers the entries in the tests refer to.
        for (int seat = 1; seat <= 3; ++seat) {
            g_Users[seat].m_wUserID = static_cast<std::uint16_t>(10 + seat);
            g_Users[seat].m_dwAccountID = static_cast<std::uint32_t>(2000 + seat);
            g_Users[seat].m_strName = "s" + std::to_string(seat);
        }
        auto owned = std::make_unique<SoundTable>();
        // The pointer has to be taken before the move, which leaves owned empty. The table member
        // keeps ownership, so sounds is valid as long as that table is.
        sounds = owned.get();
        table = std::move(owned);
        ASSERT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        board = theImageReader.GetImage(g_SkinIni.GetString("GamesScreen", "WinnerBmp", ""));
        ASSERT_NE(board, nullptr);
    }

    // Delivers one result and runs the replay that draws it. The ASSERT here ends this helper, not
    // the calling test, which would go on to its own checks.
    void ShowResult(const ResultCase& shown) {
        ASSERT_TRUE(Deliver(3037, ResultBody(shown)));
        Replay();
    }

    // Pixels of the rectangle that differ from the board picture, and those of one colour.
    int Changed(const CRect& r) const {
        int changed = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                changed += TableAt(x, y) != board->GetPixel(x, y);
        return changed;
    }
    // Changed pixels near a colour (text is smoothed: its edges blend with the board).
    int OfColour(const CRect& r, COLORREF colour) const {
        const auto channel = [](COLORREF c, int shift) { return int(c >> shift & 0xFF); };
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = TableAt(x, y);
                // Pixels the table left alone are skipped first, so parts of the board that
                // already have the wanted colour are not taken for text.
                if (c == board->GetPixel(x, y)) continue;
                bool near = true;
                // Red, green and blue must each be less than 90 away from the wanted colour. For
                // black text, a smoothed pixel counts while its three channels are all 89 or
                // lower.
                for (int shift : {0, 8, 16})
                    near = near && std::abs(channel(c, shift) - channel(colour, shift)) < 90;
                count += near;
            }
        return count;
    }
    // The whole frame of a slot in board coordinates; the last index, kWinnerSlot, is the
    // winner's.
    CRect Slot(int slot) const {
        const CPoint o = kSlotOrigin[slot];
        return {o.x, o.y, o.x + kSlotFrame.cx, o.y + kSlotFrame.cy};
    }

    SoundTable* sounds = nullptr;
    CImage* board = nullptr;
};

TEST_F(ResultBoardTest, TaiLinesAreNamedFromTheStoreAndCappedAtTwelve) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> items;
        int declared;
        std::vector<std::string> names;
    };
    // Thirteen items give twelve lines, the cap. Id 99 has no stored name and gets the fallback
    // text, while an empty list still gives one line, named by pattern 73. A count of 200 with two
    // items in the packet gives two lines: reading must stop at the packet's end and not trust the
    // count.
    const std::vector<Case> cases = {
        {"13 items", std::vector<std::pair<int, int>>(13, {5, 2}), -1,
         std::vector<std::string>(12, "Plain")},
        {"marked and unnamed",
         {{6, 1}, {99, 4}},
         -1,
         {"Marked", "\xA4\xA3\xA9\xFA\xB5\x50\xAB\xAC"}},
        {"none", {}, -1, {"Seventy-three"}},
        {"count past the packet", {{5, 1}, {6, 2}}, 200, {"Plain", "Marked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacketPtr packet = ReceivedPacket(3037, ResultBody({{}, c.items, 9, c.declared}));
        const std::vector<TaiLine> lines = ReadTaiLines(PacketFields(*packet));
        ASSERT_EQ(lines.size(), c.names.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].name, c.names[i]) << i;
    }
    // Here the colour and the Tai are checked: item {6, 3} must come out marked with 3 Tai, and
    // {5, 1} in black.
    PacketPtr marked = ReceivedPacket(3037, ResultBody({{}, {{6, 3}, {5, 1}}}));
    const std::vector<TaiLine> lines = ReadTaiLines(PacketFields(*marked));
    EXPECT_EQ(lines[0].colour, kMarkedColour);
    EXPECT_EQ(lines[0].tai, 3);
    EXPECT_EQ(lines[1].colour, kBlack);
}

TEST_F(ResultBoardTest, BoardShowsTwelveLinesAndTheMarkedOneInItsColour) {
    // Thirteen items again, one more than there are boxes. The marked one goes first, so its
    // colour belongs in box 0 and must not carry over to the plain line in box 1.
    std::vector<std::pair<int, int>> items(13, {5, 2});
    items[0] = {6, 8};
    ShowResult({{{kOwnUser, 1}, {11, 3}}, items});
    EXPECT_TRUE(table->IsResultShowing());
    EXPECT_GT(OfColour(TaiBox(0), kMarkedColour), 10);
    EXPECT_EQ(OfColour(TaiBox(1), kMarkedColour), 0);
    EXPECT_GT(OfColour(TaiBox(1), kBlack), 10);
    for (int line = 0; line < kTaiLines; ++line)
        EXPECT_GT(Changed(TaiBox(line)), 10) << line;
    // The board outside the slots in use, the lines and the hand stays the board: the title
    // band and the two paying slots no one took.
    EXPECT_EQ(Changed(CRect(0, 0, 640, kSlotOrigin[0].y)), 0);
    // The paying slots run from right to left, slot 0 being the rightmost. The span from the left
    // edge of slot 2 to that of slot 0 therefore covers slots 2 and 1 with the gaps beside them,
    // while slot 0, taken by user 11, stays outside.
    EXPECT_EQ(Changed(CRect(kSlotOrigin[2].x, kSlotOrigin[2].y, kSlotOrigin[0].x,
                            kSlotOrigin[2].y + kSlotFrame.cy)),
              0);
}

TEST_F(ResultBoardTest, NoItemsNameTheUnknownPatternInTheFirstBoxOnly) {
    ShowResult({{{kOwnUser, 1}}, {}});
    EXPECT_GT(Changed(TaiBox(0)), 10);
    EXPECT_EQ(Changed(TaiBox(1)), 0);
}

TEST_F(ResultBoardTest, AnUnknownUserEndsTheEntriesAndTheirSlots) {
    // A value no entry sends. If reading went on past the unknown user 99, the third entry would
    // turn it into 1002.
    g_Users[2].m_llPoints = 77;
    ShowResult({{{11, 3}, {99, 3}, {12, 4}, {kOwnUser, 1}}, {{5, 1}}});
    EXPECT_EQ(g_Users[1].m_llPoints, 1000);
    EXPECT_EQ(g_Users[1].m_byResultKind, 3);
    EXPECT_EQ(g_Users[2].m_llPoints, 77);
    // The own entry stands last, behind the unknown user, so the own seat must get no result kind
    // although the packet names it as the winner.
    EXPECT_EQ(g_Users[0].m_byResultKind, 0);
    EXPECT_GT(Changed(Slot(0)), 1000);
    EXPECT_EQ(Changed(Slot(1)), 0);
    EXPECT_EQ(Changed(kWinnerNameBox), 0);
    // The own seat's entry was never reached: no win sound.
    EXPECT_TRUE(sounds->sounds.empty());
}

TEST_F(ResultBoardTest, PayersFillTheSlotsInOrderAndTheWinnerHisOwn) {
    // The winner stands between the two payers to show that he uses up no paying slot: the third
    // entry still lands in slot 1, and slot 2 stays bare.
    ShowResult({{{11, 3}, {kOwnUser, 2}, {12, 4}}, {{5, 1}}});
    EXPECT_GT(Changed(Slot(0)), 1000);
    EXPECT_GT(Changed(Slot(1)), 1000);
    EXPECT_EQ(Changed(Slot(2)), 0);
    EXPECT_GT(Changed(kWinnerNameBox), 10);
    EXPECT_GT(Changed(kTotalBox), 10);
    EXPECT_EQ(g_Users[0].m_llPoints, 1001);
    EXPECT_EQ(g_Users[2].m_llPoints, 1002);
    ASSERT_FALSE(sounds->sounds.empty());
    // The own seat won, and the win sound is the last one played.
    EXPECT_EQ(sounds->sounds.back(), table->Sounds().win);
}

// The amount counts in full when the payer held more than it before the hand; otherwise his new
// points count, and never less than zero. With 300 owed, 1000 before gives 300, but 100 before and
// 40 after gives 40, and 100 before and -200 after gives 0.
TEST_F(ResultBoardTest, TheTotalCountsThePayersNewPointsWhenTheyCannotCoverTheAmount) {
    // The payer owes 300; the total box must read exactly what the board writes for `counted`.
    struct Case {
        const char* what;
        std::int64_t oldPoints, newPoints;
        std::uint64_t counted;
    } const cases[] = {{"more than the amount", 1000, 700, 300},
                       {"just the amount", 300, 0, 0},
                       {"less than the amount", 100, 40, 40},
                       {"less, and below zero after", 100, -200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the continue prompt open with its countdown, and queued packets
        // wait behind that prompt. Both are cleared so that the next result is replayed at once.
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        TableTestAccess::Prompts(*table).StopCountdown(kPromptContinue);
        g_Users[1].m_llPoints = c.oldPoints;
        g_Users[2].m_llPoints = 4321;
        // User 12 has kind 0. The entry carries 1002 as his new points, which must not replace the
        // 4321 he holds.
        Body body = ResultBody({{{11, 3}, {kOwnUser, 1}, {12, 0}}, {{5, 1}}});
        // Overwrites the first entry, the payer's: 104 is the amount owed and 112 his points after
        // the hand.
        body.U32(104, 300).S64(112, c.newPoints);
        ASSERT_TRUE(Deliver(3037, body));
        Replay();
        EXPECT_EQ(g_Users[1].m_llPoints, c.newPoints);
        // A seat that neither won nor paid keeps its points.
        EXPECT_EQ(g_Users[2].m_llPoints, 4321);

        // The expected picture is the same board with the total written by the board's own
        // DrawTotal in the same font, so the pixels can be compared exactly, without knowing the
        // shape of any digit.
        CDrawImage expected;
        ASSERT_TRUE(expected.Create(table_layout::kWidth, table_layout::kHeight));
        expected.Paste(board, 0, 0);
        CResultBoard(expected, table->Painter(), nullptr, table->Painter().Panels().TextFont())
            .DrawTotal(c.counted);
        int differing = 0;
        for (int y = kTotalBox.top; y < kTotalBox.bottom; ++y)
            for (int x = kTotalBox.left; x < kTotalBox.right; ++x)
                differing += TableAt(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ResultBoardTest, CountdownIsAThirdInAutoPlay) {
    // In automatic play the seconds are divided by three and rounded down: 10 and 11 both give 3,
    // and 12 gives 4. Without it the 10 stays as sent.
    struct Case {
        bool autoPlay;
        std::uint8_t seconds;
        std::uint32_t shown;
    } const cases[] = {{false, 10, 10}, {true, 10, 3}, {true, 11, 3}, {true, 12, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TableTestAccess::SetAutoPlayFlag(*table, c.autoPlay);
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        TableTestAccess::Prompts(*table).StopCountdown(kPromptContinue);
        ShowResult({{{kOwnUser, 3}}, {}, c.seconds});
        const std::vector<std::uint32_t>& countdowns = table->Prompts().Countdowns();
        ASSERT_FALSE(countdowns.empty());
        // A countdown is recorded as one number, the prompt in the upper 16 bits and the seconds
        // in the lower, so this checks both at once.
        EXPECT_EQ(countdowns.back(), std::uint32_t(kPromptContinue) << 16 | c.shown);
    }
}

TEST_F(ResultBoardTest, WinningHandPutsKongsOnTopAndTheLastTileApart) {
    // No seat entry: nothing but the hand and the flowers is drawn.
    Body body = ResultBody({{}, {{5, 1}}});
    // A kong of 1 dots, a pong of 2 dots, then four concealed tiles; one flower.
    const std::uint8_t hand[] = {11, 11, 11, 11, 12, 12, 12, 13, 14, 15, 16};
    for (std::size_t i = 0; i < sizeof hand; ++i)
        body.U8(25 + i, hand[i]);
    // The meld kinds tell how the hand bytes are divided: the kong takes the first four tiles and
    // the pong the next three, which leaves 13, 14, 15 and 16 concealed.
    body.U8(48, kMeldExposedKong).U8(49, kMeldPong).U8(53, 61);
    ASSERT_TRUE(Deliver(3037, body));
    Replay();
    // The inside of a tile at x, y, 4 pixels in from its left and top edges, so that a neighbour's
    // border is not counted as this tile.
    const auto tile = [](int x, int y) { return CRect(x + 4, y + 4, x + 26, y + 40); };
    EXPECT_GT(Changed(tile(kMeldX + kTileWidth, kKongTopY)), 50); // the fourth of the kong
    // Concealed tiles at 30 + 30 n (n = 6 after two melds), the last 10 px further.
    EXPECT_GT(Changed(tile(kConcealedX + kTileWidth * 8, kHandY)), 50);
    EXPECT_GT(Changed(tile(kConcealedX + kTileWidth * 9 + kLastTileGap, kHandY)), 50);
    // The third concealed tile ends where this strip begins and the last tile starts where it
    // ends. Any change here means the last tile was not set apart.
    EXPECT_EQ(Changed(CRect(kConcealedX + kTileWidth * 9, kHandY + 4,
                            kConcealedX + kTileWidth * 9 + kLastTileGap, kHandY + 40)),
              0);
    EXPECT_GT(Changed(tile(kFlowerX, kFlowerY)), 50);
    EXPECT_EQ(Changed(tile(kFlowerX + kTileWidth, kFlowerY)), 0);
}

TEST_F(ResultBoardTest, HostileHandBytesLeaveTheirPlacesEmpty) {
    Body body = ResultBody({{}, {{5, 1}}});
    // Five kongs of 23 slots, every second code naming no tile; eight flowers naming none.
    for (std::size_t i = 0; i < 23; ++i)
        body.U8(25 + i, i % 2 ? 250 : 11);
    // Five kongs claim 20 of the 23 slots. The first kong reads 11, 250, 11, 250, so its first
    // place shows a tile and its second must stay empty; a tile there would mean that the later
    // ones had moved up.
    for (std::size_t i = 0; i < 5; ++i)
        body.U8(48 + i, kMeldConcealedKong);
    for (std::size_t i = 0; i < 8; ++i)
        body.U8(53 + i, 200);
    ASSERT_TRUE(Deliver(3037, body));
    Replay();
    EXPECT_TRUE(table->IsResultShowing());
    const auto tile = [](int x, int y) { return CRect(x + 4, y + 4, x + 26, y + 40); };
    EXPECT_GT(Changed(tile(kMeldX, kHandY)), 50);
    EXPECT_EQ(Changed(tile(kMeldX + kTileWidth, kHandY)), 0);
    EXPECT_EQ(Changed(CRect(kFlowerX, kFlowerY, kFlowerX + kTileWidth * kFlowersPerRow,
                            kFlowerY + kFlowerRowHeight + 44)),
              0);
}

// Every place the board writes into, in board coordinates: the slots, the winner's fields,
// the fullest hand row, the flowers' two rows and the pattern boxes.
std::vector<std::pair<std::string, CRect>> BoardPlaces() {
    std::vector<std::pair<std::string, CRect>> places;
    // The bound is inclusive because the winner's slot is numbered right after the paying ones.
    for (int slot = 0; slot <= kWinnerSlot; ++slot) {
        const CPoint o = kSlotOrigin[slot];
        places.push_back({"slot " + std::to_string(slot),
                          CRect(o.x, o.y, o.x + kSlotFrame.cx, o.y + kSlotFrame.cy)});
    }
    places.push_back({"winner name", kWinnerNameBox});
    places.push_back({"winner points", kWinnerPointsBox});
    places.push_back({"total", kTotalBox});
    // The rectangle starts at kKongTopY to take in the fourth tile of a kong, and ends after the
    // gap before the last tile, so it holds the widest row that can be drawn.
    places.push_back(
        {"hand", CRect(kMeldX, kKongTopY, kConcealedX + kTileWidth * kHandPlaces + kLastTileGap,
                       kHandY + kTileHeight)});
    places.push_back({"flowers", CRect(kFlowerX, kFlowerY, kFlowerX + kTileWidth * kFlowersPerRow,
                                       kFlowerY + kFlowerRowHeight + kTileHeight)});
    for (int line = 0; line < kTaiLines; ++line)
        places.push_back({"tai " + std::to_string(line), TaiBox(line)});
    return places;
}

// Works on the layout constants alone and needs no table, hence TEST and not TEST_F.
TEST(ResultBoardLayout, EveryPlaceIsOnTheBoardAndNoneCoversAnother) {
    const std::vector<std::pair<std::string, CRect>> places = BoardPlaces();
    const CRect board(0, 0, 640, 416);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const CRect& a = places[i].second;
        EXPECT_TRUE(a.left >= board.left && a.top >= board.top && a.right <= board.right &&
                    a.bottom <= board.bottom)
            << places[i].first;
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const CRect& b = places[j].second;
            // Right and bottom edges lie outside a rectangle, so two places that merely touch
            // count as apart.
            const bool apart =
                a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << places[i].first << " covers " << places[j].first;
        }
    }
    // The paying slots stand as far apart as the last one from the board's right edge, the
    // winner's slot as far from the left one.
    const int gap = kSlotOrigin[0].x - (kSlotOrigin[1].x + kSlotFrame.cx);
    EXPECT_EQ(kSlotOrigin[1].x - (kSlotOrigin[2].x + kSlotFrame.cx), gap);
    EXPECT_EQ(board.right - (kSlotOrigin[0].x + kSlotFrame.cx), kSlotOrigin[kWinnerSlot].x);
    EXPECT_GT(gap, 0);
}

TEST_F(ResultBoardTest, EveryTextPlaceLiesOnALightField) {
    // Black, red and blue text must read: no pixel under a text box is dark.
    const auto light = [](COLORREF c) {
        // Blue may be a little lower than red and green, so a cream or pale yellow field still
        // counts as light.
        return GetRValue(c) >= 0xC0 && GetGValue(c) >= 0xC0 && GetBValue(c) >= 0xB0;
    };
    const auto darkPixels = [&](const CImage& picture, const CRect& r) {
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                dark += !light(picture.GetPixel(x, y));
        return dark;
    };
    std::vector<std::pair<std::string, CRect>> fields = {
        {"winner name", kWinnerNameBox}, {"winner points", kWinnerPointsBox}, {"total", kTotalBox}};
    for (int line = 0; line < kTaiLines; ++line)
        fields.push_back({"tai " + std::to_string(line), TaiBox(line)});
    for (const auto& field : fields)
        EXPECT_EQ(darkPixels(*board, field.second), 0) << field.first;
    // A paying slot's boxes on its frame in the sprite sheet.
    const CImage* stuff =
        theImageReader.GetImage(g_SkinIni.GetString("GamesScreen", "ImageStuff", ""));
    ASSERT_NE(stuff, nullptr);
    for (const CRect& box : {kPayerFirstBox, kPayerNameBox, kPayerPointsBox}) {
        // The payer boxes are measured from the corner of their slot, so they are moved by the
        // frame's position in the sprite sheet before its pixels are read.
        const CRect onSheet(box.left + kSlotFrameSource.x, box.top + kSlotFrameSource.y,
                            box.right + kSlotFrameSource.x, box.bottom + kSlotFrameSource.y);
        EXPECT_EQ(darkPixels(*stuff, onSheet), 0) << box.top;
    }
}

TEST_F(ResultBoardTest, SlotPicturesAreTheComputersOwnAndTheStripPlaceholder) {
    const CImage* strip = StockIconStrip();
    ASSERT_NE(strip, nullptr);
    // The icon count is a global shared with other tests and is put back at the end. The checks
    // after this point are EXPECTs, which do not leave the test early, so the last line is
    // reached.
    const int savedIcons = g_nIconCount;
    // Takes the last nine cells of the strip as the ones after the N ordinary icons, which keeps N
    // + 6 and the placeholder inside the strip.
    g_nIconCount = strip->GetWidth() / kSeatPictureSize - 9;
    g_Users[1].m_wUserID = 0xFFFD;           // a computer player: its own cell N + 6
    g_Users[2].m_byIconType = 200;           // a type no picture has: the placeholder N + 4
    g_Users[0].m_byIconType = kIconTypeJpeg; // picture bytes that never came: the same
    ShowResult({{{0xFFFD, 3}, {12, 4}, {kOwnUser, 2}}, {{5, 1}}});
    // Compares four points of a slot's picture with one cell of the strip. They must match
    // exactly, so the picture has to be copied without scaling or blending.
    const auto shows = [&](int slot, int cell) {
        const CPoint at{kSlotOrigin[slot].x + kSlotPicture.x, kSlotOrigin[slot].y + kSlotPicture.y};
        for (CPoint p : {CPoint(0, 0), CPoint(50, 50), CPoint(10, 90), CPoint(99, 99)})
            if (TableAt(at.x + p.x, at.y + p.y) !=
                strip->GetPixel(cell * kSeatPictureSize + p.x, p.y))
                return false;
        return true;
    };
    EXPECT_TRUE(shows(0, g_nIconCount + 6));
    EXPECT_TRUE(shows(1, g_nIconCount + kPlaceholderOther));
    EXPECT_TRUE(shows(kWinnerSlot, g_nIconCount + kPlaceholderOther));
    g_nIconCount = savedIcons;
}

TEST_F(ResultBoardTest, ALongNameStopsBeforeItsTaiAndEightFlowersTakeTwoRows) {
    // Eighty wide letters overflow the name column. The two items give it a one-digit and a
    // two-digit Tai, since the longer count comes closer to the name.
    g_ConfigStore.WriteString("TaiName", "7", std::string(80, 'W'));
    Body body = ResultBody({{}, {{7, 2}, {7, 12}}});
    for (std::size_t k = 0; k < 8; ++k)
        body.U8(53 + k, static_cast<std::uint8_t>(kFirstFlower + k));
    ASSERT_TRUE(Deliver(3037, body));
    Replay();
    for (int line : {0, 1}) {
        SCOPED_TRACE(line);
        const CRect box = TaiBox(line);
        // The name up to its column's end, the count at the box's right edge, nothing between.
        EXPECT_GT(Changed(CRect(box.right - kTaiCountWidth - 20, box.top,
                                box.right - kTaiCountWidth, box.bottom)),
                  3);
        // The first 4 pixels of the count column must stay bare: a name running over its column
        // would show here, and so would a count that starts too far left.
        EXPECT_EQ(Changed(CRect(box.right - kTaiCountWidth, box.top, box.right - kTaiCountWidth + 4,
                                box.bottom)),
                  0);
        EXPECT_GT(Changed(CRect(box.right - 14, box.top, box.right, box.bottom)), 5);
    }
    const auto tile = [](int x, int y) { return CRect(x + 4, y + 4, x + 26, y + 40); };
    for (int k = 0; k < 8; ++k)
        EXPECT_GT(Changed(tile(kFlowerX + kTileWidth * (k % kFlowersPerRow),
                               kFlowerY + kFlowerRowHeight * (k / kFlowersPerRow))),
                  50)
            << k;
}

TEST_F(ResultBoardTest, AHandListedPastThePanelStopsAtItsLastPlace) {
    // Five chows take fifteen places; the eight concealed tiles after them would run three
    // places past the panel.
    Body body = ResultBody({{}, {{5, 1}}});
    // Fifteen places for the chows and eight for the concealed tiles make 23, where the panel has
    // 20. Place 19, the last, must be drawn and nothing to the right of it.
    for (std::size_t i = 0; i < 23; ++i)
        body.U8(25 + i, 15);
    for (std::size_t i = 0; i < 5; ++i)
        body.U8(48 + i, kMeldChow);
    ASSERT_TRUE(Deliver(3037, body));
    Replay();
    const auto tile = [](int x, int y) { return CRect(x + 4, y + 4, x + 26, y + 40); };
    EXPECT_GT(Changed(tile(kConcealedX + kTileWidth * (kHandPlaces - 1), kHandY)), 50);
    EXPECT_EQ(Changed(CRect(kConcealedX + kTileWidth * kHandPlaces, kKongTopY, 640, kHandY + 44)),
              0);
}

TEST_F(ResultBoardTest, AbortiveDrawShowsItsWordsPlaysItsSoundAndWaits) {
    // Reasons 1, 2 and 4 have words and a sound. Reasons 9 and 0 have neither, but the table must
    // still make the pause of 1500.
    struct Case {
        int reason;
        int width; // 0: nothing shown
        const char* soundKey;
    } const cases[] = {{1, 232, "SiFengLianDa"},
                       {2, 174, "SiGangHe"},
                       {4, 232, "JiuYaoJiuHe"},
                       {9, 0, nullptr},
                       {0, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        sounds->sounds.clear();
        table->pauses.clear();
        CRect shown;
        // The words are gone once the replay ends, so they are looked for during the pauses, by
        // trying the overlay ids from 1 to 999 and keeping the first one shown.
        table->duringPause = [&] {
            for (int id = 1; id < 1000 && shown.IsRectEmpty(); ++id)
                if (table->Overlays().IsShown(id)) shown = table->Overlays().Rect(id);
        };
        TableTestAccess::SetGameRunning(*table, true);
        ASSERT_TRUE(Deliver(3035, Body(16).U8(14, static_cast<std::uint8_t>(c.reason))));
        Replay();
        // The callback holds a reference to shown, which lives for one round of the loop, so it
        // must be removed before that round ends.
        table->duringPause = nullptr;
        EXPECT_NE(std::find(table->pauses.begin(), table->pauses.end(), 1500u),
                  table->pauses.end());
        if (c.width == 0) {
            EXPECT_TRUE(shown.IsRectEmpty());
            EXPECT_TRUE(sounds->sounds.empty());
            continue;
        }
        // The words are centred on the 640 wide table: a width of 232 runs from 204 to 436, and
        // 174 from 233 to 407.
        EXPECT_EQ(shown, CRect((640 - c.width) / 2, 120, (640 + c.width) / 2, 236));
        EXPECT_NE(
            std::find(sounds->sounds.begin(), sounds->sounds.end(), SkinSoundPath(c.soundKey)),
            sounds->sounds.end());
        EXPECT_TRUE(table->Overlays().Empty());
    }
}

} // namespace
} // namespace tabletest
