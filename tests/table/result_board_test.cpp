// The result board and the drawn-game words: which lines, names and colours the board shows,
// where the slots, the hand and the flowers land, what a hostile result leaves out, and the
// words of each drawn-game reason. Pixels are read from the table picture against the board
// picture it pastes first.
#include "body_bytes.h"
#include "foundation/ini_file.h"
#include "media/image_cache.h"
#include "net/packet_fields.h"
#include "skin/sound_effect.h"
#include "table/result_board.h"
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

class SoundTable : public TestTable {
public:
    std::vector<std::string> sounds;
    void PlayTableSound(SoundKind kind, const std::string& path) override {
        sounds.push_back(path);
        TestTable::PlayTableSound(kind, path);
    }
};

// A result body: the seats' entries, then the Tai items (pattern id, Tai).
struct ResultSpec {
    std::vector<std::pair<std::uint16_t, std::uint8_t>> entries; // user, kind
    std::vector<std::pair<int, int>> items;
    std::uint8_t seconds = 9;
    int declaredItems = -1; // the count field; -1 the items given
};

Body ResultBody(const ResultSpec& spec) {
    Body body(224 + 2 * spec.items.size());
    body.U16(8, 7).U8(12, spec.seconds).Text(62, "hand");
    body.U8(61, static_cast<std::uint8_t>(spec.declaredItems < 0 ? spec.items.size()
                                                                 : spec.declaredItems));
    for (std::size_t k = 0; k < spec.entries.size(); ++k)
        body.U32(96 + 32 * k, spec.entries[k].first)
            .U8(100 + 32 * k, spec.entries[k].second)
            .U32(104 + 32 * k, 300)
            .S64(112 + 32 * k, 1000 + static_cast<std::int64_t>(k));
    for (std::size_t i = 0; i < spec.items.size(); ++i)
        body.U16(224 + 2 * i,
                 static_cast<std::uint16_t>(spec.items[i].first << 8 | spec.items[i].second));
    return body;
}

class ResultBoardTest : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        if (HasFatalFailure()) return;
        g_ConfigStore.WriteString("TaiName", "5", "Plain");
        g_ConfigStore.WriteString("TaiName", "6", "@Marked");
        g_ConfigStore.WriteString("TaiName", "73", "Seventy-three");
        for (int seat = 1; seat <= 3; ++seat) {
            g_Users[seat].m_wUserID = static_cast<std::uint16_t>(10 + seat);
            g_Users[seat].m_dwAccountID = static_cast<std::uint32_t>(2000 + seat);
            g_Users[seat].m_strName = "s" + std::to_string(seat);
        }
        auto owned = std::make_unique<SoundTable>();
        sounds = owned.get();
        table = std::move(owned);
        ASSERT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        board = theImageReader.GetImage(g_SkinIni.GetString("GamesScreen", "WinnerBmp", ""));
        ASSERT_NE(board, nullptr);
    }

    void ShowResult(const ResultSpec& spec) {
        ASSERT_TRUE(Deliver(3037, ResultBody(spec)));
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
                if (c == board->GetPixel(x, y)) continue;
                bool near = true;
                for (int shift : {0, 8, 16})
                    near = near && std::abs(channel(c, shift) - channel(colour, shift)) < 90;
                count += near;
            }
        return count;
    }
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
    PacketPtr marked = ReceivedPacket(3037, ResultBody({{}, {{6, 3}, {5, 1}}}));
    const std::vector<TaiLine> lines = ReadTaiLines(PacketFields(*marked));
    EXPECT_EQ(lines[0].colour, kMarkedColour);
    EXPECT_EQ(lines[0].tai, 3);
    EXPECT_EQ(lines[1].colour, kBlack);
}

TEST_F(ResultBoardTest, BoardShowsTwelveLinesAndTheMarkedOneInItsColour) {
    std::vector<std::pair<int, int>> items(13, {5, 2});
    items[0] = {6, 8};
    ShowResult({{{kOwnUser, 1}, {11, 3}}, items});
    EXPECT_TRUE(table->IsResultShowing());
    EXPECT_GT(OfColour(TaiBox(0), kMarkedColour), 10);
    EXPECT_EQ(OfColour(TaiBox(1), kMarkedColour), 0);
    EXPECT_GT(OfColour(TaiBox(1), kBlack), 10);
    for (int line = 0; line < kTaiLines; ++line)
        EXPECT_GT(Changed(TaiBox(line)), 10) << line;
    // The board outside the slots, the lines and the hand stays the board.
    EXPECT_EQ(Changed(CRect(330, 40, 630, 140)), 0);
}

TEST_F(ResultBoardTest, NoItemsNameTheUnknownPatternInTheFirstBoxOnly) {
    ShowResult({{{kOwnUser, 1}}, {}});
    EXPECT_GT(Changed(TaiBox(0)), 10);
    EXPECT_EQ(Changed(TaiBox(1)), 0);
}

TEST_F(ResultBoardTest, AnUnknownUserEndsTheEntriesAndTheirSlots) {
    g_Users[2].m_llPoints = 77;
    ShowResult({{{11, 3}, {99, 3}, {12, 4}, {kOwnUser, 1}}, {{5, 1}}});
    EXPECT_EQ(g_Users[1].m_llPoints, 1000);
    EXPECT_EQ(g_Users[1].m_byResultKind, 3);
    EXPECT_EQ(g_Users[2].m_llPoints, 77);
    EXPECT_EQ(g_Users[0].m_byResultKind, 0);
    EXPECT_GT(Changed(Slot(0)), 1000);
    EXPECT_EQ(Changed(Slot(1)), 0);
    EXPECT_EQ(Changed(kWinnerNameBox), 0);
    // The own seat's entry was never reached: no win sound.
    EXPECT_TRUE(sounds->sounds.empty());
}

TEST_F(ResultBoardTest, PayersFillTheSlotsInOrderAndTheWinnerHisOwn) {
    ShowResult({{{11, 3}, {kOwnUser, 2}, {12, 4}}, {{5, 1}}});
    EXPECT_GT(Changed(Slot(0)), 1000);
    EXPECT_GT(Changed(Slot(1)), 1000);
    EXPECT_EQ(Changed(Slot(2)), 0);
    EXPECT_GT(Changed(kWinnerNameBox), 10);
    EXPECT_GT(Changed(kTotalBox), 10);
    EXPECT_EQ(g_Users[0].m_llPoints, 1001);
    EXPECT_EQ(g_Users[2].m_llPoints, 1002);
    ASSERT_FALSE(sounds->sounds.empty());
    EXPECT_EQ(sounds->sounds.back(), table->Sounds().win);
}

TEST_F(ResultBoardTest, CountdownIsAThirdInAutoPlay) {
    struct Case {
        bool autoPlay;
        std::uint8_t seconds;
        std::uint32_t shown;
    } const cases[] = {{false, 10, 10}, {true, 10, 3}, {true, 11, 3}, {true, 12, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TableTestAccess::SetAutoPlayFlag(*table, c.autoPlay);
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        table->StopCountdown(kPromptContinue);
        ShowResult({{{kOwnUser, 3}}, {}, c.seconds});
        const std::vector<std::uint32_t>& countdowns = table->GetCountdowns();
        ASSERT_FALSE(countdowns.empty());
        EXPECT_EQ(countdowns.back(), std::uint32_t(kPromptContinue) << 16 | c.shown);
    }
}

TEST_F(ResultBoardTest, WinningHandPutsKongsOnTopAndTheLastTileApart) {
    // No seat entry: no picture in the winner's slot, which the hand row crosses.
    Body body = ResultBody({{}, {{5, 1}}});
    // A kong of 1 dots, a pong of 2 dots, then four concealed tiles; one flower.
    const std::uint8_t hand[] = {11, 11, 11, 11, 12, 12, 12, 13, 14, 15, 16};
    for (std::size_t i = 0; i < sizeof hand; ++i)
        body.U8(25 + i, hand[i]);
    body.U8(48, kMeldExposedKong).U8(49, kMeldPong).U8(53, 61);
    ASSERT_TRUE(Deliver(3037, body));
    Replay();
    const auto tile = [](int x, int y) { return CRect(x + 4, y + 4, x + 26, y + 40); };
    EXPECT_GT(Changed(tile(kMeldX + kTileWidth, kKongTopY)), 50); // the fourth of the kong
    // Concealed tiles at 30 + 30 n (n = 6 after two melds), the last 10 px further.
    EXPECT_GT(Changed(tile(kConcealedX + kTileWidth * 8, kHandY)), 50);
    EXPECT_GT(Changed(tile(kConcealedX + kTileWidth * 9 + kLastTileGap, kHandY)), 50);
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
    EXPECT_EQ(Changed(CRect(kFlowerX, kFlowerY, 639, kFlowerY + 44)), 0);
}

TEST_F(ResultBoardTest, AbortiveDrawShowsItsWordsPlaysItsSoundAndWaits) {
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
        table->duringPause = [&] {
            for (int id = 1; id < 1000 && shown.IsRectEmpty(); ++id)
                if (table->Overlays().IsShown(id)) shown = table->Overlays().Rect(id);
        };
        TableTestAccess::SetGameRunning(*table, true);
        ASSERT_TRUE(Deliver(3035, Body(16).U8(14, static_cast<std::uint8_t>(c.reason))));
        Replay();
        table->duringPause = nullptr;
        EXPECT_NE(std::find(table->pauses.begin(), table->pauses.end(), 1500u),
                  table->pauses.end());
        if (c.width == 0) {
            EXPECT_TRUE(shown.IsRectEmpty());
            EXPECT_TRUE(sounds->sounds.empty());
            continue;
        }
        EXPECT_EQ(shown, CRect((640 - c.width) / 2, 120, (640 + c.width) / 2, 236));
        EXPECT_NE(
            std::find(sounds->sounds.begin(), sounds->sounds.end(), SkinSoundPath(c.soundKey)),
            sounds->sounds.end());
        EXPECT_TRUE(table->Overlays().Empty());
    }
}

} // namespace
} // namespace tabletest
