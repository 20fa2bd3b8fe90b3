// The program's main dialog against the in-process test server with what the community and
// account tests need: the friend list's entries and chat windows, a restart of the program,
// and table countdowns short enough for a scripted player to play a few hands in a moment.
#pragma once

#include "e2e_fixture.h"

#include "lobby/friend_list.h"
#include "lobby/hot_chat_dlg.h"

namespace e2e {

// The text of a packet body from offset 8, up to its zero.
inline std::string TextAt(const std::string& body, std::size_t at) {
    return at < body.size() ? std::string(body.c_str() + at) : std::string();
}

struct CommunityEndToEnd : EndToEnd {
    // Countdowns the scripted table client meets at once, so a few hands take a moment.
    void ConfigureServer(ServerConfig& config) override {
        config.table.promptSeconds = 3;
        config.table.continueSeconds = 3;
        config.table.masterStartSeconds = 3;
        config.table.diceSeconds = 0;
        config.table.replyGraceMs = 2000;
    }
    // The program's entry for a name, once the server's answer has come.
    FriendEntry* Entry(const std::string& name) { return g_FriendList.FindEntry(name); }
    bool StateIs(const std::string& name, int state) {
        return PumpUntil([&] { return Entry(name) && Entry(name)->state == state; }, 5000);
    }
    CHotChatDlg* Chat(const std::string& name) { return g_FriendList.FindChat(name); }
    // The program ends and starts again, reading its stores from their files.
    void Restart() {
        std::unique_ptr<shelltest::BoxAnswerer> none;
        shelltest::EndDialog(dlg, none);
        testsupport::PumpFor(30);
        RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<WelcomeScreen>(); });
        RegisterScreenMaker(kScreenLobby, [] { return std::make_unique<CLobbyWnd>(); });
        dlg = std::make_unique<shelltest::TestDialog>();
        dlg->fullStart = true;
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
    }
    // The scripted player's next packet of this kind, the program running meanwhile.
    LobbyPacket Received(ScriptedLobbyClient& player, std::uint16_t command) {
        LobbyPacket packet;
        PumpUntil([&] { return (packet = player.WaitFor(command, 5)).ok; }, 5000);
        return packet;
    }
    std::string LogOf(const std::string& name) {
        CHotChatDlg* chat = Chat(name);
        return chat ? ChatText(chat->ChatLog()) : std::string();
    }
};

} // namespace e2e
