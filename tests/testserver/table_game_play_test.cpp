// Whole games at one table: scripted clients against the server's TableGame, in-process.
#include "testserver/table_game_fixture.h"
#include "testserver/table_commands.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Policy = TableFixture::Policy;
const Policy kPlay = Policy::kPlay;
const Policy kSilent = Policy::kSilent;
const Policy kHostile = Policy::kHostile;

std::string Errors(const testsupport::ScriptedTableClient& client) {
    std::string all;
    for (const std::string& e : client.Errors())
        all += e + "\n";
    return all;
}

void ExpectZeroSum(const TableFixture& table) {
    EXPECT_EQ(std::accumulate(table.points.begin(), table.points.end(), std::int64_t(0)),
              4 * 100000);
}

TEST(TableGamePlay, OneClientPlaysHundredsOfHandsWithoutProtocolError) {
    std::map<std::uint16_t, int> seen;
    int hands = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        TableFixture table;
        table.Build(seed, {&kPlay, nullptr, nullptr, nullptr});
        table.Play(45);
        ASSERT_FALSE(table.stalled) << "seed " << seed;
        ASSERT_FALSE(table.gameOver);
        const auto& client = *table.clients[0];
        EXPECT_TRUE(client.Errors().empty()) << "seed " << seed << "\n" << Errors(client);
        EXPECT_EQ(table.game->IgnoredRequests(), 0u);
        EXPECT_EQ(client.HandsEnded(), table.handsSettled);
        ExpectZeroSum(table);
        hands += table.handsSettled;
        for (const auto& [command, count] : client.Counts())
            seen[command] += count;
    }
    EXPECT_GE(hands, 200);
    // Every command a hand can bring came at least once.
    for (std::uint16_t command :
         {NET_T_RESET, NET_T_ROLL_PROMPT, NET_T_DICE, NET_T_NEW_HAND, NET_T_ROLL_AGAIN,
          NET_T_NEW_DEAL, NET_T_DEAL, NET_T_DEAL_FLOWERS, NET_T_FLOWER, NET_T_DISCARD_PROMPT,
          NET_T_DISCARD_SHOW, NET_T_DRAW_PROMPT, NET_T_TILE_DRAWN, NET_T_CLAIM_OPTIONS,
          NET_T_ACTION, NET_T_DRAWN_GAME, NET_T_HANDS_SHOW, NET_T_RESULT, NET_T_CHANGE_SEATS})
        EXPECT_GT(seen[command], 0) << command;
}

TEST(TableGamePlay, TwoAndFourClientsAtOneTable) {
    const std::array<std::array<const Policy*, 4>, 2> tables{{
        {&kPlay, nullptr, &kPlay, nullptr},
        {&kPlay, &kPlay, &kPlay, &kPlay},
    }};
    for (const auto& humans : tables) {
        TableFixture table;
        table.Build(11, humans);
        table.Play(30);
        ASSERT_FALSE(table.stalled);
        for (int seat = 0; seat < 4; ++seat) {
            if (!table.clients[std::size_t(seat)]) continue;
            const auto& client = *table.clients[std::size_t(seat)];
            EXPECT_TRUE(client.Errors().empty()) << "seat " << seat << "\n" << Errors(client);
            EXPECT_EQ(client.HandsEnded(), table.handsSettled);
        }
        EXPECT_EQ(table.game->IgnoredRequests(), 0u);
        ExpectZeroSum(table);
    }
}

TEST(TableGamePlay, SameSeedSameGame) {
    std::string transcripts[2];
    for (std::string& transcript : transcripts) {
        TableFixture table;
        table.Build(99, {&kPlay, nullptr, &kPlay, nullptr});
        table.Play(12);
        transcript = table.clients[0]->Transcript();
    }
    EXPECT_EQ(transcripts[0], transcripts[1]);
}

// A silent client is played for after the server's time-out; a hostile one sends nothing but
// garbage and is played for the same way. The other seats cannot tell the two apart.
TEST(TableGamePlay, HostileClientChangesNothingForTheOthers) {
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
        EXPECT_TRUE(table.clients[0]->Errors().empty()) << Errors(*table.clients[0]);
        EXPECT_EQ(table.clients[0]->HandsEnded(), 10);
        transcripts[run] = table.clients[0]->Transcript();
        ignored[run] = table.game->IgnoredRequests();
    }
    EXPECT_EQ(transcripts[0], transcripts[1]);
    EXPECT_EQ(ignored[0], 0u);
    EXPECT_GT(ignored[1], 50u);
}

TEST(TableGamePlay, LeavingPlayerIsReplacedAndReturnsWithTheSnapshot) {
    TableFixture table;
    table.Build(21, {&kPlay, nullptr, &kPlay, nullptr});
    enum { kPlaying, kGone, kBack } state = kPlaying;
    int discardsSinceLeaving = 0;
    table.onCommand = [&](int seat, std::uint16_t command) {
        if (state == kPlaying && seat == 0 && command == NET_T_DISCARD_SHOW &&
            table.handsSettled >= 2) {
            state = kGone;
            table.loop.Defer([&] { table.Leave(0); });
        }
        if (state == kGone && seat == 2 && command == NET_T_DISCARD_SHOW &&
            ++discardsSinceLeaving == 30) {
            state = kBack;
            table.loop.Defer([&] {
                table.Return(0, std::make_unique<testsupport::ScriptedTableClient>(
                                    TableFixture::UserOf(0), kPlay));
            });
        }
    };
    table.Play(12);
    ASSERT_FALSE(table.stalled);
    ASSERT_EQ(state, kBack);
    const auto& other = *table.clients[2];
    EXPECT_TRUE(other.Errors().empty()) << Errors(other);
    EXPECT_EQ(other.Count(NET_T_PLAYER_LEFT), 1);
    EXPECT_EQ(other.Count(NET_T_PLAYER_JOINED), 1);
    const auto& back = *table.clients[0];
    EXPECT_TRUE(back.Errors().empty()) << Errors(back);
    EXPECT_EQ(back.Count(NET_T_RESTORE), 1);
    EXPECT_GT(back.HandsEnded(), 0);
    EXPECT_EQ(table.game->Seat(0).userId, TableFixture::UserOf(0));
    ExpectZeroSum(table);
}

TEST(TableGamePlay, LastPlayerLeavingEndsTheGame) {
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
