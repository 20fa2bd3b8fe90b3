// The account's figures end to end: the statistics the program shows after hands played on
// the account, and play time bought from the offer that follows an expired account's login,
// with enough points and with too few, as the server keeps them for the next login.
#include "account_session_probe.h"
#include "community_e2e_fixture.h"

#include "support/scripted_table_client.h"

#include <chrono>

namespace {

using namespace e2e;

TEST_F(CommunityEndToEnd, TheStatisticsShowTheHandsPlayed) {
    // alice plays a few hands from a scripted client with computer players, then stands up.
    auto alice = Player("alice");
    ASSERT_EQ(alice->Join(7, 0), 12000);
    ASSERT_TRUE(alice->EnterWaitingRoom().ok);
    ASSERT_TRUE(alice->Start().ok);
    testsupport::ScriptedTableClient table(
        alice->UserId(), testsupport::ScriptedTableClient::Policy::kPlay, alice->AccountId());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (table.HandsEnded() < 4) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        const LobbyPacket packet = alice->Next(20);
        if (!packet.ok || packet.command < 3000) continue;
        table.Receive(FramePacketBytes(packet.command, packet.body));
        for (const std::string& reply : table.TakeReplies())
            ASSERT_TRUE(alice->Write(reply));
    }
    alice->Send(1518);
    std::string request(4, '\0');
    const std::uint16_t self = alice->UserId();
    std::memcpy(&request[0], &self, 2);
    alice->Send(1525, request);
    const LobbyPacket scripted = alice->WaitFor(1526);
    ASSERT_TRUE(scripted.ok);
    const std::uint32_t rounds = testsupport::BodyU32(scripted.body, 72);
    EXPECT_GE(rounds, 4u);
    alice.reset();

    // The program logs in to the same account and asks for its statistics from its menu.
    testsupport::PumpFor(300); // the server has seen the scripted session end
    LogIn("alice");
    dlg->menuChoice = 15; // 查看成績
    SendMessage(dlg->Handle(),
                platform::Message{platform::WM_COMMAND,
                                  platform::MakeWParam(CQinvar16Dlg::IDC_SYSTEMMENU, 0), 0});
    ASSERT_TRUE(PumpUntil([&] { return !dlg->stats.empty(); }));
    const PlayerStats& shown = dlg->stats.back();
    EXPECT_EQ(shown.account, "alice");
    EXPECT_EQ(shown.rounds, rounds);
    EXPECT_EQ(shown.wins, testsupport::BodyU32(scripted.body, 32));
    EXPECT_EQ(shown.selfDrawn, testsupport::BodyU32(scripted.body, 36));
    EXPECT_EQ(shown.dealIns, testsupport::BodyU32(scripted.body, 40));
    EXPECT_EQ(shown.losses, testsupport::BodyU32(scripted.body, 44));
    EXPECT_EQ(shown.taiWon, testsupport::BodyU32(scripted.body, 64));
    EXPECT_EQ(shown.taiLost, testsupport::BodyU32(scripted.body, 68));
    EXPECT_GT(shown.wins + shown.losses, 0u) << "someone won a hand in four";
}

// An expired account logs in and answers the offer with twelve hours. The next login shows what
// the server made of it.
void BuyTwelveHours(CommunityEndToEnd& test, const std::string& account, std::int64_t pointsAfter,
                    bool mustAgain) {
    test.dlg->buyResult = platform::IDOK;
    test.dlg->buyOption = 3;
    test.LogIn(account);
    EXPECT_EQ(test.dlg->buyTimeDialogs, 1) << "the offer came and was answered";
    EXPECT_EQ(test.dlg->CurrentScreen(), kScreenLobby) << "a purchase asked for stays in play";
    testsupport::PumpFor(200);
    EXPECT_FALSE(AccountFreeWithin(test, account, 50)) << "the program's session goes on";

    std::unique_ptr<shelltest::BoxAnswerer> none;
    shelltest::EndDialog(test.dlg, none);
    std::unique_ptr<ScriptedLobbyClient> again;
    ASSERT_TRUE(test.PumpUntil([&] {
        again = std::make_unique<ScriptedLobbyClient>(test.gamePort);
        return again->LogIn(account, account);
    })) << "the program's session has ended";
    EXPECT_EQ(again->Collect(1527).size(), mustAgain ? 1u : 0u) << "the offer after the login";
    again->Send(1528, std::string("\x64\0\0\0", 4));
    const LobbyPacket offer = again->WaitFor(1527);
    ASSERT_TRUE(offer.ok);
    std::int64_t balance = 0;
    std::memcpy(&balance, offer.body.data() + 16, sizeof balance);
    EXPECT_EQ(balance, pointsAfter);
    EXPECT_EQ(offer.body[24], mustAgain ? 1 : 0);
}

TEST_F(CommunityEndToEnd, PlayTimeBoughtWithEnoughPoints) {
    BuyTwelveHours(*this, "heidi", 100000 - 300, false);
}

TEST_F(CommunityEndToEnd, PlayTimeRefusedForTooFewPointsStaysAMust) {
    BuyTwelveHours(*this, "walt", 200, true);
}

} // namespace
