// The table end to end with two people: the program and bob, a scripted player on his own
// socket, at a table with two computer players. bob sits first and is the table's master.
#pragma once

#include "table_e2e_fixture.h"

#include "support/scripted_table_client.h"
#include "testserver/body_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace tablee2e {

using testsupport::ScriptedTableClient;

inline std::string Le16(std::uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// bob: plays by the scripted client's policy, pumped by a short timer of the main loop, until
// told to hold his next discard prompt once the pool has `holdAtPool` tiles.
class Bob : public platform::Window {
public:
    explicit Bob(std::unique_ptr<ScriptedLobbyClient> lobby) : lobby_(std::move(lobby)) {
        table = std::make_unique<ScriptedTableClient>(
            lobby_->UserId(), ScriptedTableClient::Policy::kPlay, lobby_->AccountId());
        CreateTopLevel(CRect(0, 0, 4, 4));
        SetTimer(1, 3);
    }
    ScriptedLobbyClient& Lobby() { return *lobby_; }
    std::unique_ptr<ScriptedTableClient> table;
    std::size_t holdAtPool = 0; // 0: never hold
    bool holding = false;
    std::uint16_t heldSerial = 0;
    // The picture changes (2252) he was handed at the table, in order.
    std::vector<testsupport::LobbyPacket> pictures;

    // Answers the held prompt with a tile of his hand and plays on.
    bool Release() {
        if (!holding || table->Hand().empty()) return false;
        const std::uint8_t tile = static_cast<std::uint8_t>(table->Hand().back());
        holding = false;
        table->SetPolicy(ScriptedTableClient::Policy::kPlay);
        return lobby_->Send(3015, Le16(heldSerial) + Le16(lobby_->UserId()) +
                                      std::string(1, static_cast<char>(tile)));
    }

    void OnTimer(std::uint32_t) override {
        while (true) {
            const testsupport::LobbyPacket packet = lobby_->Next(0);
            if (!packet.ok) return;
            if (packet.command == 2252) pictures.push_back(packet);
            if (packet.command < 3000) continue;
            const bool ownDiscardPrompt =
                packet.command == 3014 && U16At(packet.body, 2) == lobby_->UserId();
            if (ownDiscardPrompt && holdAtPool && !holding &&
                table->View().pool.size() >= holdAtPool) {
                holding = true;
                holdAtPool = 0;
                heldSerial = U16At(packet.body, 0);
                table->SetPolicy(ScriptedTableClient::Policy::kSilent);
            }
            table->Receive(FramePacketBytes(packet.command, packet.body));
            for (const std::string& reply : table->TakeReplies())
                if (!lobby_->Write(reply)) return;
        }
    }

private:
    std::unique_ptr<ScriptedLobbyClient> lobby_;
};

struct TwoPeopleEndToEnd : TableEndToEnd {
    std::unique_ptr<ScriptedLobbyClient> waiting; // bob in the waiting room
    std::unique_ptr<Bob> bob;

    // bob sits first and is master; the program sits beside him; bob starts with two computer
    // players.
    void StartWithBob() {
        ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
        ASSERT_NO_FATAL_FAILURE(SitBesideBob());
        ASSERT_NO_FATAL_FAILURE(BobStarts());
    }
    // bob sits first and is master; the program, logged in, sits beside him and sees the
    // waiting room. bob is `waiting` until he starts.
    void SitBesideBob() {
        waiting = Player("bob");
        ASSERT_EQ(waiting->Join(kTable, 0), 12000);
        ASSERT_TRUE(waiting->EnterWaitingRoom().ok);
        ClickSeat(kTable, 1);
        ASSERT_TRUE(PumpUntil([&] { return Wait() != nullptr; }));
        ASSERT_TRUE(PumpUntil([&] { return Sent(1521) >= 1; })) << "the seat list came";
        player = std::make_unique<TablePlayer>(*dlg, 1);
    }
    void BobStarts() {
        ASSERT_TRUE(waiting->Start().ok);
        bob = std::make_unique<Bob>(std::move(waiting));
        ASSERT_TRUE(PumpUntil([&] { return Table() != nullptr; })) << "the table screen";
    }
    bool Settled() const {
        CQinvar16Wnd* table = Table();
        return table && table->Replay().QueueLength() == 0 &&
               table->Prompts().Prompt() == kPromptIdle && table->Replay().Hold() <= 0 &&
               !table->IsResultShowing();
    }
    // Logs in again through the welcome screen's form; the server's snapshot takes the
    // program to its table.
    void LogInAgain(const std::string& account) {
        ASSERT_TRUE(PumpUntil([&] {
            WelcomeScreen* welcome = Welcome();
            return welcome && welcome->GetConnectButton().IsVisible() &&
                   welcome->GetConnectButton().IsEnabled() &&
                   welcome->GetServerList().GetCount() > 0;
        })) << "the welcome screen after the loss";
        WelcomeScreen* welcome = Welcome();
        welcome->GetServerList().SetCurSel(0);
        welcome->GetAccountEdit().SetText(account);
        welcome->GetPasswordEdit().SetText(account);
        ClickMiddle(welcome->GetConnectButton());
    }
};

} // namespace tablee2e
