// A player's statistics: each settled hand read from the seats' points (who won, how, who
// paid and for how many Tai), and over the wire the figures NET_STATS gives after a dozen
// hands, with play time bought in the middle of the game staying paid for.
#include "table_wire_fixture.h"

#include "testserver/account_desk.h"
#include "testserver/player_statistics.h"
#include "testserver/protocol.h"
#include "testserver/table_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace wiretest;

namespace {

constexpr std::int64_t kBase = 50, kPerTai = 100;

std::int64_t S64(const std::string& body, std::size_t at) {
    std::int64_t value = 0;
    if (at + sizeof value <= body.size()) std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

} // namespace

TEST(PlayerStatistics, EachHandIsReadFromThePoints) {
    const struct {
        const char* name;
        std::array<std::int64_t, 4> change;
        int winner, payers;
        std::array<std::uint32_t, 4> tai;
    } rows[] = {
        // Seat 1 draws its own winning tile for 3 Tai; seat 0, the dealer, pays 1 Tai more.
        {"self-drawn", {-450, 1100, -350, -350}, 1, 3, {4, 4, 3, 3}},
        {"on a discard", {0, 0, 550, -550}, 2, 1, {0, 0, 5, 5}},
        {"drawn", {0, 0, 0, 0}, -1, 0, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::array<std::int64_t, 4> start{1000, 2000, 3000, 4000};
        GameTally tally(start, kBase, kPerTai);
        std::array<std::int64_t, 4> after = start;
        for (std::size_t i = 0; i < 4; ++i)
            after[i] += row.change[i];
        const HandTally hand = tally.Settle(after);
        EXPECT_EQ(hand.winner, row.winner);
        EXPECT_EQ(hand.payers, row.payers);
        EXPECT_EQ(hand.tai, row.tai);
        EXPECT_EQ(hand.change, row.change);
    }

    // The same player over four hands: wins self-drawn, pays a discard, wins on a discard,
    // and sits out a drawn hand. The tally follows from the last settlement on.
    GameTally tally({0, 0, 0, 0}, kBase, kPerTai);
    ServerPlayerStats stats;
    const std::array<std::int64_t, 4> hands[] = {{1050, -350, -350, -350},
                                                 {800, -350, -350, 150},
                                                 {1350, -350, -350, -400},
                                                 {1350, -350, -350, -400}};
    for (const auto& points : hands)
        CountHand(stats, 0, tally.Settle(points));
    EXPECT_EQ(stats.rounds, 4u);
    EXPECT_EQ(stats.hu, 2u);
    EXPECT_EQ(stats.zimo, 1u);
    EXPECT_EQ(stats.lose, 1u);
    EXPECT_EQ(stats.gun, 1u);
    EXPECT_EQ(stats.winTai, 3u + 5u);
    EXPECT_EQ(stats.loseTai, 2u);
}

TEST(PlayerStatistics, HandsPlayedOverTheWireAndTimeBoughtDuringThem) {
    servertest::ServerThread server(GameConfig(3));
    WirePlayer alice{"alice"};
    ASSERT_TRUE(StartTable(server->GamePort(), 7, {&alice}, {0}));

    // Alice's points as the last result showed them. The reply to her request comes after
    // every hand the server had settled for her when it read the request.
    std::int64_t shownPoints = 0;
    bool bought = false, asked = false;
    std::string stats;
    int handsSeen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (stats.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << alice.table->HandsEnded();
        if (!asked && alice.table->HandsEnded() >= 12) {
            std::string request(4, '\0');
            const std::uint16_t self = alice.lobby->UserId();
            std::memcpy(&request[0], &self, 2);
            alice.lobby->Send(NET_STATS_REQ, request);
            asked = true;
        }
        const testsupport::LobbyPacket packet = alice.lobby->Next(20);
        if (!packet.ok) continue;
        if (packet.command == NET_STATS) {
            stats = packet.body;
            handsSeen = alice.table->HandsEnded();
        }
        if (packet.command < 3000) continue;
        if (packet.command == NET_T_RESULT) {
            for (std::size_t seat = 0; seat < 4; ++seat) {
                const std::size_t at = 88 + 32 * seat;
                if (testsupport::BodyU32(packet.body, at) == alice.lobby->UserId())
                    shownPoints = S64(packet.body, at + 16);
            }
        }
        alice.table->Receive(FramePacketBytes(packet.command, packet.body));
        for (const std::string& reply : alice.table->TakeReplies())
            ASSERT_TRUE(alice.lobby->Write(reply));
        if (!bought && alice.table->HandsEnded() == 3) {
            alice.lobby->Send(NET_BUY_TIME_REQ, std::string("\x03\0\0\0", 4));
            bought = true;
        }
    }
    EXPECT_EQ(lobbytest::TextAt(stats, 0), "alice");
    EXPECT_EQ(S64(stats, 24), shownPoints - AccountDesk::kPrices[2])
        << "the points the game showed, less the time bought";
    const std::uint32_t hu = testsupport::BodyU32(stats, 32),
                        zimo = testsupport::BodyU32(stats, 36),
                        gun = testsupport::BodyU32(stats, 40),
                        lose = testsupport::BodyU32(stats, 44),
                        winTai = testsupport::BodyU32(stats, 64),
                        loseTai = testsupport::BodyU32(stats, 68),
                        rounds = testsupport::BodyU32(stats, 72);
    EXPECT_EQ(rounds, static_cast<std::uint32_t>(handsSeen));
    EXPECT_GT(hu + lose, 0u);
    EXPECT_LE(hu + lose, rounds);
    EXPECT_LE(zimo, hu);
    EXPECT_LE(gun, lose);
    EXPECT_GE(winTai, hu) << "every win is worth a Tai at least";
    EXPECT_GE(loseTai, lose);
    float winRate = 0;
    std::memcpy(&winRate, stats.data() + 48, sizeof winRate);
    EXPECT_FLOAT_EQ(winRate, static_cast<float>(hu) / static_cast<float>(rounds));
}
