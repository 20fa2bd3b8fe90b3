// Stacked hands played end to end by clicks on the program's own table: the server deals walls
// the test stacked around the program's seat, so that the program meets a chow of two runs, a
// kong of two tiles, a declared ready hand won on a discard and a self-drawn win, each answered
// through the action bar and the choosers. The ready hand's result board is read by its pixels
// against the pattern names the test gave, and the month's game log against the results.
#include "table_e2e_fixture.h"

#include "foundation/ini_file.h"
#include "platform/core/text.h"
#include "rules/stacked_wall.h"
#include "table/game_log.h"
#include "table/result_board.h"
#include "testserver/rules/hand_notation.h"
#include "testserver/rules/tai_table.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace tablee2e;

// The computer players' hands: ready, in dots and bamboos only, so that they let pass every
// character and honour the program is given or may throw, and throw every honour they draw.
const std::array<std::string, 3> kComputerHands = {
    "123p 456p 789p 123s 55s 78s", "123p 456p 789p 456s 99s 23s", "234p 567p 111s 777s 88p 34s"};
// What a computer dealer throws first, and what the computers draw and throw before the
// program's turn comes.
const char kDealerThrows[] = "W";
const char* const kLoneHonours[] = {"E", "S", "P"};

struct StackedHand {
    const char* name;
    const char* own;      // the program's 16 tiles: characters and 中發 only
    const char* ownExtra; // its 17th when it deals
    const char* passed;   // what the seat before the program lets go ("" an honour)
    const char* ownDraw;  // the program's first draw ("" none)
    bool dealerDraws;     // whether it draws that too when it deals
    const char* nextDraw; // the first draw of the seat after the program ("" none)
};

// 0: ready after the first discard, the seat after it throws the winning 2m.
// 1: the seat before it throws 3m, which 245m takes as 234m or 345m.
// 2: 1111m and 999m with 9m drawn: a kong of two tiles.
// 3: the same ready hand draws its 2m.
const StackedHand kHands[] = {
    {"ready, won on a discard", "123m 456m 789m CCC FFF 2m", "N", "", "N", false, "2m"},
    {"a chow of two runs", "245m 777m 8m 999m CCC FFF", "N", "3m", "", false, ""},
    {"a kong of two tiles", "1111m 999m 25m 7m CCC FFF", "9m", "", "9m", false, ""},
    {"self-drawn", "123m 456m 789m CCC FFF 2m", "N", "", "2m", true, ""},
};
constexpr int kStacked = 4;
constexpr std::uint32_t kEat = 0x01, kGang = 0x04, kListen = 0x08, kHu = 0x10, kZhimo = 0x20;

// The wall of a stacked hand with the program `own` seats after the dealer.
std::vector<rules::Tile> StackAround(const StackedHand& h, int own) {
    std::array<std::string, 4> hands;
    for (int seat = 0, computer = 0; seat < 4; ++seat)
        hands[std::size_t(seat)] = seat == own ? std::string(h.own) : kComputerHands[computer++];
    if (own == 0)
        hands[0] += std::string(" ") + h.ownExtra;
    else
        hands[0] += std::string(" ") + (own == 1 && *h.passed ? h.passed : kDealerThrows);
    // The draws from the front after the deal, in turn: when the program deals, the three
    // others after its first discard, then its own; else the seats between the dealer and the
    // program, the program, and the seat after it.
    std::vector<std::string> draws;
    if (own == 0) {
        for (int i = 0; i < 3; ++i)
            draws.push_back(i == 0 && *h.nextDraw ? h.nextDraw
                            : i == 2 && *h.passed ? h.passed
                                                  : kLoneHonours[i]);
        if (*h.ownDraw && h.dealerDraws) draws.push_back(h.ownDraw);
    } else {
        for (int i = 0; i < own - 1; ++i)
            draws.push_back(i == own - 2 && *h.passed ? h.passed : kLoneHonours[i]);
        if (*h.ownDraw) draws.push_back(h.ownDraw);
        if (*h.nextDraw) draws.push_back(h.nextDraw);
    }
    std::string front;
    for (const std::string& tile : draws)
        front += tile + " ";
    return rules_test::StackWall(hands, front);
}

const char* const kWinds[] = {"E", "S", "W", "N"};

// The ready hand's patterns as the server scores them: "<id> <name> <tai>" lines in id order.
std::vector<std::pair<int, int>> ReadyHandPatterns(int own) {
    std::istringstream in(std::string("123m 456m 789m CCC FFF 2m win=2m by=discard readyfirst") +
                          " seat=" + kWinds[own] + " from=" + kWinds[(own + 1) % 4]);
    std::ostringstream out;
    EXPECT_EQ(rules::ScoreText(in, out), 0);
    std::vector<std::pair<int, int>> items;
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("total", 0) == 0 || line.empty()) continue;
        std::istringstream fields(line);
        int id = 0, tai = 0;
        std::string name;
        fields >> id >> name >> tai;
        items.emplace_back(id, tai);
    }
    return items;
}

struct StackedEndToEnd : TableEndToEnd {
    // The program's place after the dealer in each stacked hand, as the server dealt it.
    std::shared_ptr<std::array<std::atomic<int>, kStacked>> places =
        std::make_shared<std::array<std::atomic<int>, kStacked>>();
    // What the choosers were given and what was taken, by hand.
    std::vector<std::pair<int, std::vector<TileCode>>> chosen;

    void SetUp() override {
        TableEndToEnd::SetUp();
        if (HasFatalFailure()) return;
        for (auto& place : *places)
            place = -1;
        const auto where = places;
        walls->Set([where](int hand, const std::array<std::uint16_t, 4>& users) {
            if (hand >= kStacked) return std::vector<rules::Tile>();
            int own = 0;
            while (own < 3 && users[std::size_t(own)] >= 0xFFFC)
                ++own;
            (*where)[std::size_t(hand)] = own;
            return StackAround(kHands[hand], own);
        });
    }

    int HandInPlay() const { return static_cast<int>(Hands()); }

    // The program throws the north it holds or drew, takes what each stacked hand is about and
    // lets everything else go; a win is always taken.
    void ScriptChoices() {
        player->choices.discard = [](const CQinvarUser& own) {
            for (int s = own.m_byLastConcealed; s >= own.m_byFirstConcealed; --s)
                if (own.m_byHand[s] == 44) return s;
            return int(own.m_byLastConcealed);
        };
        player->choices.action = [this](std::uint32_t mask) -> std::uint32_t {
            const int hand = HandInPlay();
            const std::uint32_t wanted = hand == 0   ? kListen | kHu
                                         : hand == 1 ? kEat
                                         : hand == 2 ? kGang
                                                     : kZhimo;
            for (std::uint32_t bit : {kZhimo, kHu})
                if (mask & bit) return bit;
            return hand < kStacked ? mask & wanted : 0;
        };
        player->choices.choice = [this](bool chow, int count, const TileCode* tiles) {
            const int k =
                count > 1 ? 1 : 0; // the second way, so that a reply naming the first would show
            const std::vector<TileCode> way =
                chow ? std::vector<TileCode>(tiles + 3 * k, tiles + 3 * k + 3)
                     : std::vector<TileCode>{tiles[k]};
            chosen.emplace_back(HandInPlay(), way);
            return k;
        };
    }

    // Tiles of the own melds, as the table holds them.
    static std::vector<TileCode> OwnMeldTiles() {
        const CQinvarUser& own = g_Users[0];
        std::vector<TileCode> tiles;
        for (int s = 1; s < own.m_byFirstConcealed && s < CQinvarUser::kHandSlots; ++s)
            tiles.push_back(static_cast<TileCode>(own.m_byHand[s] % 100));
        return tiles;
    }
};

// A list of two-digit codes joined by ",", sorted, in parentheses.
std::string SortedCodes(const std::string& list) {
    std::vector<std::string> codes;
    std::stringstream in(list);
    for (std::string code; std::getline(in, code, ',');)
        codes.push_back(code);
    std::sort(codes.begin(), codes.end());
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : ",") + code;
    return "(" + out + ")";
}

// Pixels of a box of the table's screen that are text of one colour: the glyphs are smoothed
// into the board, so only their cores come near the colour; a dark grey counts as black, a
// strong blue as the marked colour (COLORREF 0xFF0000).
int CountInk(const QImage& image, const CQinvar16Wnd& table, const CRect& box, COLORREF colour) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const QPoint p = fixtures::InTopLevel(table, CPoint(x, y));
            const COLORREF c = fixtures::PixelAt(image, p.x(), p.y());
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            if (colour == result_board::kBlack)
                n += high < 110 && high - low < 40;
            else
                n += b > 120 && b - std::max(r, g) > 60;
        }
    return n;
}

// The result board's pattern boxes: the first `patterns` lines written, every second one in the
// marked colour, nothing below them.
void ExpectTaiLines(const CQinvar16Wnd& table, std::size_t patterns) {
    const QImage image = fixtures::ScreenImage(table);
    for (int line = 0; line < result_board::kTaiLines; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        const CRect box = result_board::TaiBox(line);
        const int black = CountInk(image, table, box, result_board::kBlack);
        const int red = CountInk(image, table, box, result_board::kMarkedColour);
        const bool shown = std::size_t(line) < patterns;
        const bool marked = line % 2 == 1;
        EXPECT_EQ(black > 0, shown && !marked) << black;
        EXPECT_EQ(red > 0, shown && marked) << red;
    }
}

TEST_F(StackedEndToEnd, ChowKongReadyAndWinsAreAnsweredThroughTheBarAndChoosers) {
    g_ConfigStore.WriteInt("Record", "Games", 1);
    ASSERT_NO_FATAL_FAILURE(StartGame("alice", 7));
    ScriptChoices();
    player->holdContinue = true;

    // The ready hand: each of its patterns gets its name, every second one marked red.
    ASSERT_TRUE(PumpUntil([&] { return (*places)[0] >= 0; }));
    const std::vector<std::pair<int, int>> items = ReadyHandPatterns((*places)[0]);
    ASSERT_FALSE(items.empty());
    ASSERT_LE(items.size(), std::size_t(result_board::kTaiLines));
    for (std::size_t k = 0; k < items.size(); ++k)
        g_ConfigStore.WriteString("TaiName", std::to_string(items[k].first),
                                  std::string(k % 2 ? "@" : "") +
                                      rules::TaiPatternOf(items[k].first).name);
    // Its board: the lines in the pattern boxes, in the names' colours, nothing below them.
    ASSERT_TRUE(
        PumpUntil([&] { return Table() && Table()->Prompts().Prompt() == kPromptContinue; }, 40000))
        << "hands " << Hands() << "; " << Faults();
    ASSERT_TRUE(Table()->IsResultShowing());
    testsupport::PumpFor(50); // painted
    EXPECT_EQ(player->log.barAnswers, (std::vector<std::uint32_t>{kListen, kHu}));
    ExpectTaiLines(*Table(), items.size());
    Screenshot("e2e_ready_hand_result");
    player->holdContinue = false;

    // The chow and the kong: the first meld the own hand shows after each choice is the way
    // chosen (the program replays a little behind the server's count of hands).
    std::map<std::size_t, std::vector<TileCode>> melds;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::vector<TileCode> tiles = OwnMeldTiles();
            std::sort(tiles.begin(), tiles.end());
            const std::size_t choices = chosen.size();
            if (choices > 0 && !tiles.empty() && !melds.count(choices - 1) &&
                (choices == 1 || tiles != melds[0]))
                melds[choices - 1] = tiles;
            return Hands() >= kStacked || !Table();
        },
        60000))
        << "hands " << Hands() << "; " << Faults();
    EXPECT_EQ(Faults(), "");
    EXPECT_EQ(player->log.chowChoices, std::vector<int>{2});
    EXPECT_EQ(player->log.kongChoices, std::vector<int>{2});
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].first, 1);
    EXPECT_EQ(melds[0], chosen[0].second) << "the run taken";
    EXPECT_EQ(chosen[1].first, 2);
    ASSERT_EQ(chosen[1].second.size(), 1u);
    EXPECT_EQ(std::count(melds[1].begin(), melds[1].end(), chosen[1].second[0]), 4)
        << "the kong made";
    EXPECT_EQ(player->log.barAnswers.back(), kZhimo);

    // The month's game log: one line a result board, the first and the last the ready hand
    // with no flowers.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const CIniFile gameLog(GameLogPath(g_strProgramDir, local));
    const std::string readyHand = "(11,12,12,12,13,14,15,16,17,18,19,51,51,51,52,52,52)";
    const auto entry = [&](int n) { return gameLog.GetString("Record", std::to_string(n), ""); };
    int count = 0;
    // (The self-drawn hand's board may still be on its way.)
    EXPECT_TRUE(PumpUntil([&] {
        count = gameLog.GetInt("Record", "Count", 0);
        return count >= 2 && count == player->log.results &&
               SortedCodes(entry(count).substr(entry(count).rfind(' ') + 1)) == readyHand;
    })) << "Count "
        << count << ", boards " << player->log.results;
    for (int n : {1, count}) {
        SCOPED_TRACE("entry " + std::to_string(n));
        const std::string line = entry(n);
        EXPECT_EQ(line.size() > 22 ? line.substr(0, 1) + line.substr(20, 3) : line, "[], ");
        EXPECT_NE(line.find(platform::Utf8ToBig5("台, () ")), std::string::npos) << line;
        EXPECT_EQ(SortedCodes(line.substr(line.rfind(' ') + 1)), readyHand) << line;
    }
}

} // namespace
