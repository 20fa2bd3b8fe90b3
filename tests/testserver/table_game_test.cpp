// One table's game in-process, scripted clients on its human seats: determinism, silent and
// hostile seats, a player who leaves and returns, the last player leaving. (Whole games over
// the wire: table_game_play_test.cpp.)
#include "testserver/table_commands.h"
#include "testserver/table_game_fixture.h"

#include "rules/stacked_wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using Policy = TableFixture::Policy;
const Policy kPlay = Policy::kPlay;
const Policy kSilent = Policy::kSilent;
const Policy kHostile = Policy::kHostile;

// Where two transcripts part, instead of both (each holds whole games of bytes).
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return "the transcripts (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           " bytes) differ from byte " + std::to_string(at);
}

void ExpectZeroSum(const TableFixture& table) {
    EXPECT_EQ(std::accumulate(table.points.begin(), table.points.end(), std::int64_t(0)),
              4 * 100000);
}

TEST(TableGame, SameSeedSameGame) {
    std::string transcripts[2];
    for (std::string& transcript : transcripts) {
        TableFixture table;
        table.Build(99, {&kPlay, nullptr, &kPlay, nullptr});
        table.Play(12);
        ASSERT_FALSE(table.stalled);
        EXPECT_EQ(table.stats.tableTimeouts, 0u);
        transcript = table.clients[0]->Transcript();
    }
    EXPECT_EQ(FirstDifference(transcripts[0], transcripts[1]), "");
}

// A silent client is played for after the server's time-out; a hostile one sends nothing but
// garbage and is played for the same way. The other seats cannot tell the two apart.
TEST(TableGame, HostileClientChangesNothingForTheOthers) {
    TableTimings timings;
    timings.replyTimeoutMs = 2;
    std::string transcripts[2];
    std::size_t ignored[2] = {};
    const Policy* second[2] = {&kSilent, &kHostile};
    for (int run = 0; run < 2; ++run) {
        TableFixture table;
        table.Build(5, {&kPlay, second[run], nullptr, nullptr}, timings);
        table.Play(10);
        ASSERT_FALSE(table.stalled);
        EXPECT_TRUE(table.clients[0]->Errors().empty()) << table.clients[0]->ErrorText();
        EXPECT_EQ(table.clients[0]->HandsEnded(), 10);
        transcripts[run] = table.clients[0]->Transcript();
        ignored[run] = table.game->IgnoredRequests();
    }
    EXPECT_EQ(FirstDifference(transcripts[0], transcripts[1]), "");
    EXPECT_EQ(ignored[0], 0u);
    EXPECT_GT(ignored[1], 50u);
}

// The player comes back in the middle of a hand, as a new hand begins (before its deal has
// gone out when the other human deals and the table waits for its roll) or between games.
TEST(TableGame, LeavingPlayerIsReplacedAndReturnsWithTheSnapshot) {
    const std::uint16_t kReturnedUser = 20;
    const struct {
        std::uint16_t command; // seen by the other player after the leaving
        int count;
        int hands; // played in all
    } returns[] = {{NET_T_DISCARD_SHOW, 30, 12},
                   {NET_T_NEW_HAND, 1, 12},
                   {NET_T_NEW_HAND, 2, 12},
                   {NET_T_NEW_HAND, 3, 12},
                   {NET_T_NEW_HAND, 4, 12},
                   // Between games, while the master's start is awaited.
                   {NET_T_CHANGE_SEATS, 1, 40}};
    for (const auto& at : returns) {
        SCOPED_TRACE(std::to_string(at.command) + " #" + std::to_string(at.count));
        TableFixture table;
        table.Build(21, {&kPlay, nullptr, &kPlay, nullptr});
        enum { kPlaying, kGone, kBack } state = kPlaying;
        int seen = 0;
        table.onCommand = [&](int seat, std::uint16_t command) {
            if (state == kPlaying && seat == 0 && command == NET_T_DISCARD_SHOW &&
                table.handsSettled >= 2) {
                state = kGone;
                table.loop.Defer([&] { table.Leave(0); });
            }
            if (state == kGone && seat == 2 && command == at.command && ++seen == at.count) {
                state = kBack;
                // A new connection brings a new user id. After the seat change the master's
                // answer is already on its way: the return goes first.
                auto back = [&] {
                    table.Return(0, std::make_unique<testsupport::ScriptedTableClient>(
                                        kReturnedUser, kPlay, 1001));
                };
                if (command == NET_T_CHANGE_SEATS) return back();
                table.loop.Defer(back);
            }
        };
        table.Play(at.hands);
        ASSERT_FALSE(table.stalled);
        ASSERT_EQ(state, kBack);
        const auto& other = *table.clients[2];
        EXPECT_TRUE(other.Errors().empty()) << other.ErrorText();
        EXPECT_EQ(other.Count(NET_T_PLAYER_LEFT), 1);
        EXPECT_EQ(other.Count(NET_T_PLAYER_JOINED), 1);
        const auto& back = *table.clients[0];
        EXPECT_TRUE(back.Errors().empty()) << back.ErrorText();
        EXPECT_EQ(back.Count(NET_T_RESTORE), 1);
        EXPECT_GT(back.HandsEnded(), 0);
        EXPECT_EQ(table.game->Seat(0).userId, kReturnedUser);
        EXPECT_EQ(table.stats.tableTimeouts, 0u);
        ExpectZeroSum(table);
    }
}

// Every client follows every seat's hand by the packets alone (the pool, each hand's concealed
// tiles, melds and flowers, the wall's two ends); at every prompt and at every hands show it
// must hold what the server holds. Hundreds of seeded hands, four clients at the table, two
// of them asking for tips, passes and auto-play and taking every kong and ready hand.
TEST(TableGame, EveryClientHoldsTheServersPoolHandsAndWall) {
    int hands = 0;
    std::vector<std::string> differences;
    for (std::uint64_t seed : {14u, 29u, 41u, 57u, 73u, 88u}) {
        TableFixture table;
        table.Build(seed, {&kPlay, &kPlay, &kPlay, &kPlay});
        table.clients[1]->SetRequests(true);
        table.clients[3]->SetRequests(true);
        table.onCommand = [&](int seat, std::uint16_t command) {
            // (Not at the draw prompt: the client has taken its tile by the time it is asked.)
            const bool prompt = command == NET_T_DISCARD_PROMPT || command == NET_T_CLAIM_OPTIONS ||
                                command == NET_T_LISTEN_OFFER;
            if (!prompt && command != NET_T_HANDS_SHOW) return;
            // A flower robbed by seven moves between seats without a command for it.
            for (const std::string& d : table.ViewDifferences(seat, prompt))
                if (differences.size() < 20)
                    differences.push_back("seed " + std::to_string(seed) + " hand " +
                                          std::to_string(table.handsSettled + 1) + " seat " +
                                          std::to_string(seat) + " at " + std::to_string(command) +
                                          ": " + d);
        };
        table.Play(60);
        ASSERT_FALSE(table.stalled) << seed;
        for (const auto& client : table.clients)
            EXPECT_TRUE(client->Errors().empty()) << "seed " << seed << "\n" << client->ErrorText();
        hands += table.handsSettled;
    }
    EXPECT_GE(hands, 300);
    std::string all;
    for (const std::string& d : differences)
        all += d + "\n";
    EXPECT_TRUE(differences.empty()) << all;
}

TEST(TableGame, LastPlayerLeavingEndsTheGame) {
    TableFixture table;
    table.Build(3, {&kPlay, nullptr, nullptr, nullptr});
    table.onCommand = [&](int seat, std::uint16_t command) {
        if (seat == 0 && command == NET_T_DISCARD_PROMPT)
            table.loop.Defer([&] {
                if (table.connected[0]) table.Leave(0);
            });
    };
    table.Play(1000);
    EXPECT_FALSE(table.stalled);
    EXPECT_TRUE(table.gameOver);
    EXPECT_TRUE(table.game->Over());
}

} // namespace

namespace {

using rules_test::StackWall;

std::vector<int> Codes(const std::string& text) {
    const std::vector<rules::Tile> tiles = rules_test::Tiles(text);
    return std::vector<int>(tiles.begin(), tiles.end());
}

int Action(const testsupport::ScriptedTableClient& client, int action) {
    const auto found = client.Actions().find(action);
    return found == client.Actions().end() ? 0 : found->second;
}

struct StackedHand {
    const char* name;
    std::array<std::string, 4> hands; // dealer (seat 0) first
    std::string front, back;
    std::array<const Policy*, 4> humans;
    int watcher;                     // the seat whose commands are checked
    int action;                      // the ending's action kind
    std::vector<std::uint16_t> tail; // the watcher's last commands, in order
    int winner, payer;
    void (*plan)(TableFixture&); // the human seats' scripted choices, or null
};

// The rare endings' hands (see the test below).
std::vector<StackedHand> RareEndings() {
    return {
        {"eight flowers on the deal",
         {"f1 f2 f3 f4 f5 f6 f7 f8 123m 456m 789m", "123p 456p 789p 123s 456s E",
          "S S S W W W N N N C C C F F F P", "789s 1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p"},
         "",
         "11s 22s 33s 44s 55s 66s 77s 88s",
         {&kPlay, nullptr, &kPlay, nullptr},
         2,
         71,
         {NET_T_DEAL_FLOWERS, NET_T_ACTION, NET_T_HANDS_SHOW, NET_T_RESULT},
         0,
         -1,
         nullptr},
        {"seven rob one on the deal",
         {"EEE SSS WWW NNN CCC PP", "f1 f2 f3 f4 f5 f6 f7 123m 456m 789m",
          "f8 123p 456p 789p 123s 456s", "789s 11m 22m 33m 44m 55m 666m"},
         "",
         "1s 2s 3s 4s 5s 6s 7s 8s",
         {&kPlay, nullptr, &kPlay, nullptr},
         2,
         72,
         {NET_T_DEAL_FLOWERS, NET_T_ACTION, NET_T_HANDS_SHOW, NET_T_RESULT},
         1,
         2,
         nullptr},
        {"seven rob one on a draw",
         {"EEE SSS WWW NNN CCC PP", "f1 f2 f3 f4 f5 f6 f7 123m 456m 789m",
          "123p 456p 789p 123s 456s 9m", "789s 11m 22m 33m 44m 55m 666m"},
         "8p f8",
         "1s 2s 3s 4s 5s 6s 7s",
         {&kPlay, &kPlay, &kPlay, nullptr},
         2,
         72,
         // The robbed flower is replaced (its 3023) before the win, as the clients' walls
         // take a back tile for every flower shown.
         {NET_T_DRAW_PROMPT, NET_T_FLOWER, NET_T_TILE_DRAWN, NET_T_ACTION, NET_T_HANDS_SHOW,
          NET_T_RESULT},
         1,
         2,
         // The dealer passes on the win it was dealt and lets P go; seat 1 its drawn 8p.
         [](TableFixture& t) { t.clients[0]->PlanClaims({0}); }},
        {"a kong robbed",
         {"5p EEE SSS WWW NNN 19m 19s", "55p 147m 258m 369m 147s 25s",
          "123m 456m 789m 123s 46p 99s", "111p 234s 567s 789s 777p 8p"},
         "C C C 5p",
         "7m",
         {&kPlay, &kPlay, &kPlay, &kPlay},
         2,
         16,
         // The robbed tile is shown as the robbed player's discard, the tile the win takes.
         {NET_T_CLAIM_OPTIONS, NET_T_DISCARD_SHOW, NET_T_ACTION, NET_T_HANDS_SHOW, NET_T_RESULT},
         2,
         1,
         // The dealer lets 5p go, seat 1 pongs it and later adds the fourth, which seat 2
         // (who let the same tile pass on the dealer's discard and has declared ready) robs.
         [](TableFixture& t) {
             t.clients[0]->PlanDiscards(Codes("5p"));
             t.clients[1]->PlanClaims({2, 4});
             t.clients[1]->PlanDiscards(Codes("1m"));
             t.clients[2]->PlanClaims({0, 8, 16});
         }},
    };
}

// Hands stacked for the rare endings: eight flowers, seven flowers robbing the eighth (on the
// deal and on a draw) and a kong robbed. Every seat's client checks what it gets; the
// watcher's last commands show the order, and the points who won and who paid.
TEST(TableGame, StackedHandsEndInEveryRareWay) {
    for (const StackedHand& c : RareEndings()) {
        SCOPED_TRACE(c.name);
        TableFixture table;
        table.Build(1, c.humans);
        const std::vector<rules::Tile> wall = StackWall(c.hands, c.front, c.back);
        table.game->SetWalls(
            [wall](int hand) { return hand == 0 ? wall : std::vector<rules::Tile>(); });
        if (c.plan) c.plan(table);
        std::vector<std::uint16_t> seen;
        std::vector<std::string> differences;
        table.onCommand = [&](int seat, std::uint16_t command) {
            if (seat == c.watcher) seen.push_back(command);
            // Every client holds the server's pool, hands and wall at the end (a flower robbed
            // by seven moves without a command for it).
            if (command == NET_T_HANDS_SHOW)
                for (const std::string& d : table.ViewDifferences(seat, false))
                    differences.push_back("seat " + std::to_string(seat) + ": " + d);
        };
        table.Play(1);
        ASSERT_FALSE(table.stalled);
        EXPECT_EQ(differences, std::vector<std::string>());
        for (int seat = 0; seat < 4; ++seat) {
            if (!table.clients[std::size_t(seat)]) continue;
            const auto& client = *table.clients[std::size_t(seat)];
            EXPECT_TRUE(client.Errors().empty()) << "seat " << seat << "\n" << client.ErrorText();
        }
        const auto& watcher = *table.clients[std::size_t(c.watcher)];
        EXPECT_EQ(Action(watcher, c.action), 1);
        EXPECT_EQ(Action(watcher, 4), 0); // a robbed kong is never shown made
        EXPECT_EQ(Action(watcher, 8), c.action == 16 ? 1 : 0);
        ASSERT_GE(seen.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::uint16_t>(seen.end() - long(c.tail.size()), seen.end()), c.tail);
        for (int seat = 0; seat < 4; ++seat) {
            const std::int64_t points = table.points[std::size_t(seat)];
            if (seat == c.winner)
                EXPECT_GT(points, 100000) << seat;
            else if (seat == c.payer || c.payer < 0)
                EXPECT_LT(points, 100000) << seat;
            else
                EXPECT_EQ(points, 100000) << seat;
        }
        EXPECT_EQ(table.game->IgnoredRequests(), 0u);
        EXPECT_EQ(table.stats.tableTimeouts, 0u);
    }
}

// The last tile that may be drawn is a flower: its replacement comes from the dead wall with
// its 3023, then the drawn hand; every client's wall ends where the server's does.
TEST(TableGame, ALastDrawnFlowerIsReplacedBeforeTheDrawnHand) {
    // Hands no drawn tile completes and no discard can be claimed from: the tiles drawn go out
    // again until the flower comes.
    const std::array<std::string, 4> hands = {
        "1m 4m 7m 2p 5p 8p 3s 6s 9s E S W N C F P 9p", "1m 4m 7m 2p 5p 8p 3s 6s 9s E S W N C F P",
        "1m 4m 7m 2p 5p 8p 3s 6s 9s E S W N C F P", "1m 4m 7m 2p 5p 8p 3s 6s 9s E S W N C F P"};
    std::vector<rules::Tile> rest = rules::Wall::FullSet();
    for (const std::string& hand : hands)
        for (rules::Tile t : rules_test::Tiles(hand))
            rest.erase(std::find(rest.begin(), rest.end(), t));
    rest.erase(std::remove_if(rest.begin(), rest.end(), rules::IsFlower), rest.end());
    const int drawable = rules::Wall::kSize - 65 - rules::Wall::kDeadWall;
    std::string front;
    for (int i = 0; i < drawable - 1; ++i)
        front += rules::TileName(rest[std::size_t(i)]) + " ";
    front += "f1";
    const std::string back = rules::TileName(rest[std::size_t(drawable - 1)]);

    TableFixture table;
    table.Build(1, {&kPlay, &kPlay, &kPlay, &kPlay});
    const std::vector<rules::Tile> wall = StackWall(hands, front, back);
    table.game->SetWalls(
        [wall](int hand) { return hand == 0 ? wall : std::vector<rules::Tile>(); });
    std::vector<std::uint16_t> seen;
    std::vector<std::string> differences;
    table.onCommand = [&](int seat, std::uint16_t command) {
        if (seat == 0) seen.push_back(command);
        if (command == NET_T_HANDS_SHOW)
            for (const std::string& d : table.ViewDifferences(seat))
                differences.push_back("seat " + std::to_string(seat) + ": " + d);
    };
    table.Play(1);
    ASSERT_FALSE(table.stalled);
    EXPECT_EQ(differences, std::vector<std::string>());
    for (const auto& client : table.clients)
        EXPECT_TRUE(client->Errors().empty()) << client->ErrorText();
    const std::vector<std::uint16_t> tail{NET_T_FLOWER, NET_T_TILE_DRAWN, NET_T_DRAWN_GAME,
                                          NET_T_HANDS_SHOW};
    ASSERT_GE(seen.size(), tail.size());
    EXPECT_EQ(std::vector<std::uint16_t>(seen.end() - long(tail.size()), seen.end()), tail);
    EXPECT_EQ(table.clients[0]->Count(NET_T_RESULT), 0);
    EXPECT_EQ(table.game->IgnoredRequests(), 0u);
}

} // namespace
