// A whole hand as the test server plays it, replayed into the table: the server's game with
// the local player's seat and three computer players is recorded from the server's own seed,
// then every command goes to the table on its virtual clock with the own seat playing
// automatically. The replay must never stall, the table must answer exactly the prompts the
// server sent it, and when the hands are shown its seats, wall and pool must be the server's.
#include "body_bytes.h"
#include "hand_recording.h"
#include "table_fixture.h"

#include "table/seat_lookup.h"
#include "table/table_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabletest {
namespace {

std::uint16_t U16At(const std::string& packet, std::size_t offset) {
    return std::uint16_t(std::uint8_t(packet[offset]) | std::uint8_t(packet[offset + 1]) << 8);
}

// The table's answers the server waits for, in order: each prompt the own seat gets, answered
// as an automatic player answers it, with the prompt's serial (the master's start carries
// none).
std::vector<Sent> ExpectedAnswers(const HandRecording& recording) {
    std::vector<Sent> expected;
    const auto answer = [&](std::uint16_t command, std::uint16_t serial) {
        expected.push_back(
            {command, Body().U16(8, serial).U16(10, recording.ownUser).str().substr(0, 4)});
    };
    for (const std::string& packet : recording.packets) {
        const std::uint16_t command = U16At(packet, 4);
        const bool own = packet.size() >= 12 && U16At(packet, 10) == recording.ownUser;
        const std::uint16_t serial = packet.size() >= 10 ? U16At(packet, 8) : 0;
        switch (command) {
        case 3001:
            if (recording.ownMaster) answer(3003, 0);
            break;
        case 3004:
            if (own) answer(3005, serial);
            break;
        case 3007:
            if (own) answer(3008, serial);
            break;
        case 3014:
        case 3018:
        case 3026:
            if (own) answer(3034, serial);
            break;
        case 3020:
            if (own) answer(3021, serial);
            break;
        case 3037:
            answer(3038, serial);
            break;
        default:
            break;
        }
    }
    return expected;
}

std::string Describe(const std::vector<Sent>& sent) {
    std::string out;
    for (const Sent& s : sent)
        out += std::to_string(s.command) + "(" +
               std::to_string(s.body.size() >= 2 ? U16At("........" + s.body, 8) : 0) + ") ";
    return out;
}

class HandReplay : public TableWindow, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    bool RunToIdle() { return ReplayToIdle(*table); }

    // The seats and pool (and, with `wall`, the wall's two ends) against the server's hand
    // when it showed the hands.
    void ExpectServersHand(const TableGame::HandView& server, bool wall) {
        const CTablePainter& painter = table->Painter();
        if (wall) {
            EXPECT_EQ(painter.Wall().FrontCounter(), server.frontTaken);
            EXPECT_EQ(143 - painter.Wall().BackCounter(), server.backTaken);
        }
        ASSERT_EQ(painter.Pool().Count(), int(server.pool.size()));
        for (int i = 0; i < painter.Pool().Count(); ++i)
            EXPECT_EQ(int(painter.Pool().At(i)), int(server.pool[std::size_t(i)]))
                << "pool slot " << i;
        for (const auto& s : server.seats) {
            SCOPED_TRACE("user " + std::to_string(s.userId));
            const int seat = SeatOfUser(g_Users, s.userId);
            ASSERT_GE(seat, 0);
            const CQinvarUser& user = g_Users[seat];
            int melds = 0;
            for (std::uint8_t kind : user.m_byMeldKinds)
                melds += kind != kMeldNone;
            EXPECT_EQ(int(user.m_byLastConcealed) - int(user.m_byFirstConcealed) + 1, s.concealed);
            EXPECT_EQ(int(user.m_byFirstConcealed) - 1, s.meldTiles);
            EXPECT_EQ(melds, s.melds);
            EXPECT_EQ(int(user.m_byFlowerCount), s.flowers);
        }
    }
};

TEST_P(HandReplay, TheTableFollowsTheServersHandToItsEnd) {
    const HandRecording recording = RecordOneHand(GetParam());
    ASSERT_TRUE(recording.complete) << "the server's hand did not end";
    ASSERT_TRUE(recording.shown) << "the server showed no hands";

    g_wUserID = recording.ownUser;
    g_Users[0].m_wUserID = recording.ownUser;
    g_Users[0].m_dwAccountID = recording.ownAccount;
    Open();
    TableTestAccess::SetAutoPlayFlag(*table, true);

    bool checkedAtShow = false;
    for (const std::string& packet : recording.packets) {
        const std::uint16_t command = U16At(packet, 4);
        if (command == 3036) {
            ASSERT_TRUE(RunToIdle()) << "stalled before the hands were shown";
            {
                SCOPED_TRACE("before the hands are shown");
                ExpectServersHand(recording.atShow, true);
            }
            EXPECT_EQ(table->Painter().Wall().TilesLeft(), recording.wallLeftAtShow);
            checkedAtShow = true;
        }
        Deliver(command, packet.substr(8));
        ASSERT_TRUE(TableTestAccess::Alive(*table));
    }
    ASSERT_TRUE(RunToIdle()) << "the replay stalled: queue " << table->Replay().QueueLength()
                             << ", prompt " << table->Prompts().Prompt() << ", hold "
                             << table->Replay().Hold();
    ASSERT_TRUE(checkedAtShow);

    // Shown: every hand revealed as the server held it, the wall's rest laid out.
    {
        SCOPED_TRACE("after the hands are shown");
        ExpectServersHand(recording.atShow, false);
    }
    EXPECT_EQ(table->Painter().Wall().TilesLeft(), 0);
    EXPECT_EQ(table->Round().m_nGames, 1);

    const std::vector<Sent> expected = ExpectedAnswers(recording);
    ASSERT_EQ(table->sent.size(), expected.size())
        << "sent " << Describe(table->sent) << "\nexpected " << Describe(expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table->sent[i].command, expected[i].command) << "request " << i;
        EXPECT_EQ(table->sent[i].body.substr(0, 4), expected[i].body) << "request " << i;
    }
}

constexpr std::uint64_t kSeeds[] = {1, 2, 3, 5, 8, 13};
INSTANTIATE_TEST_SUITE_P(Seeds, HandReplay, ::testing::ValuesIn(kSeeds));

// The seeds keep covering both ends of a hand, flowers drawn in play and claims made.
TEST(HandReplaySeeds, CoverAResultADrawnGameFlowersAndClaims) {
    int results = 0, drawnGames = 0, flowers = 0, claims = 0;
    for (std::uint64_t seed : kSeeds) {
        for (const std::string& packet : RecordOneHand(seed).packets) {
            const std::uint16_t command = U16At(packet, 4);
            results += command == 3037;
            drawnGames += command == 3035;
            flowers += command == 3013;
            claims += command == 3028;
        }
    }
    EXPECT_GT(results, 0);
    EXPECT_GT(drawnGames, 0);
    EXPECT_GT(flowers, 0);
    EXPECT_GT(claims, 0);
}

} // namespace
} // namespace tabletest
