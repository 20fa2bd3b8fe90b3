// Buying play time against the account's points, as the accounts file sets them: the points
// word and its limits, purchases with enough points and with too few, and the must-buy offer
// of an expired account that cannot pay, which stays a must until time is bought.
#include "lobby_fixture.h"

#include "testserver/account_desk.h"
#include "testserver/protocol.h"
#include "testserver/sample_texts.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lobbytest;

namespace {

std::int64_t S64(const std::string& body, std::size_t at) {
    std::int64_t value = 0;
    if (at + sizeof value <= body.size()) std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

std::string Option(std::uint8_t choice) {
    return std::string(1, static_cast<char>(choice)) + std::string(3, '\0');
}

// The offer the account gets when it asks for one: its balance and whether it must buy.
LobbyPacket AskForOffer(ScriptedLobbyClient& client) {
    client.Send(NET_BUY_TIME_REQ, Option(100));
    return client.WaitFor(NET_BUY_TIME_OFFER);
}

// Buys an option: true when the new term came, false when the points were too few.
bool Buy(ScriptedLobbyClient& client, std::uint8_t choice) {
    client.Send(NET_BUY_TIME_REQ, Option(choice));
    const LobbyPacket reply = client.WaitFor(NET_ACCOUNT_REPLY);
    EXPECT_TRUE(reply.ok);
    if (reply.body[0] == 0) {
        EXPECT_EQ(TextAt(reply.body, 8), sample::kNotEnoughPoints);
        return false;
    }
    EXPECT_EQ(reply.body[0], 103) << "the new expiry";
    return true;
}

} // namespace

TEST(PlayTime, ThePointsWordAndItsLimits) {
    const struct {
        const char* line;
        bool ok;
        std::int64_t points;
    } rows[] = {
        {"a a", true, AccountBook::kStartingPoints},
        {"a a points=0", true, 0},
        {"a a points=1000000000000000", true, 1000000000000000},
        {"a a points=1000000000000001", false, 0},
        {"a a points=-1000000000000000", true, -1000000000000000},
        {"a a points=-1000000000000001", false, 0},
        {"a a points=12x", false, 0},
        {"a a points=", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        AccountBook book;
        std::string error;
        EXPECT_EQ(book.Parse(std::string(row.line) + "\n", error), row.ok) << error;
        if (!row.ok) continue;
        ASSERT_NE(book.Find("a"), nullptr);
        EXPECT_EQ(book.Find("a")->points, row.points);
    }
}

TEST(PlayTime, BoughtWhileThePointsLastAndAMustUntilBought) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("accounts.txt"), "few few points=400 info=none\n"
                                                     "owing owing expired points=200 info=none\n"
                                                     "broke broke points=-5 info=none\n");
    ServerConfig config = Config();
    config.accountsFile = dir.File("accounts.txt");
    servertest::ServerThread server(config);
    const std::uint16_t port = server->GamePort();

    auto few = LogIn(port, "few");
    LobbyPacket offer = AskForOffer(*few);
    EXPECT_EQ(S64(offer.body, 16), 400);
    EXPECT_EQ(offer.body[24], 0);
    EXPECT_FALSE(Buy(*few, 1)) << "30 days cost 3000";
    EXPECT_FALSE(Buy(*few, 2)) << "7 days cost 1000";
    EXPECT_TRUE(Buy(*few, 3)) << "12 hours cost 300";
    EXPECT_EQ(S64(AskForOffer(*few).body, 16), 100);
    EXPECT_FALSE(Buy(*few, 3)) << "100 points left";

    // The must-buy offer follows the login, and every offer asked for keeps the must while
    // nothing could be bought.
    auto owing = LogIn(port, "owing");
    offer = owing->WaitFor(NET_BUY_TIME_OFFER);
    ASSERT_TRUE(offer.ok);
    EXPECT_EQ(S64(offer.body, 16), 200);
    EXPECT_EQ(offer.body[24], 1);
    EXPECT_FALSE(Buy(*owing, 3));
    EXPECT_EQ(AskForOffer(*owing).body[24], 1);
    owing.reset();
    owing = LogIn(port, "owing");
    EXPECT_EQ(owing->WaitFor(NET_BUY_TIME_OFFER).body[24], 1) << "again at the next login";

    // A negative balance buys nothing and shows as it is.
    auto broke = LogIn(port, "broke");
    EXPECT_FALSE(Buy(*broke, 3));
    std::string request(4, '\0');
    const std::uint16_t self = broke->UserId();
    std::memcpy(&request[0], &self, 2);
    broke->Send(NET_STATS_REQ, request);
    const LobbyPacket stats = broke->WaitFor(NET_STATS);
    ASSERT_TRUE(stats.ok);
    EXPECT_EQ(S64(stats.body, 24), -5);
}
