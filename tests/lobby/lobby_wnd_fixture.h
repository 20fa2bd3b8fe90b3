// The lobby screen alone under the default skin's recording main dialog and a fake screen host:
// lobby command bodies built field by field, a lobby whose boxes, prompt and menu are recorded
// (and can run a step while they are "open"), and a scripted game server on 127.0.0.1 that
// logs the session in, answers the request for the lobby's contents and keeps what the client
// sends. Received packets reach the lobby through a small router window, as the main dialog
// routes them.
#pragma once

#include "friend_services_fake.h"
#include "lobby/lobby_wnd.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "room/friend_services.h"
#include "skin/default_skin.h"
#include "skin/menu_xp.h"
#include "skin/screen_host.h"
#include "support/net_frames.h"
#include "support/pump.h"
#include "support/screen_fakes.h"
#include "support/test_login.h"
#include "support/wire_body.h"
#include "window/window_fixtures.h"

#include "foundation/crypt_ini_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lobbywnd {

using namespace platform;

// ---- Bodies (bytes from offset 8 of the packet) ----

using Body = testsupport::WireBody;

struct UserEntry {
    std::uint16_t id;
    std::uint32_t account;
    std::uint32_t flags;
    std::int16_t table;
    std::string name;
};

struct TableEntry {
    explicit TableEntry(std::uint16_t n) : number(n) {}
    std::uint16_t number;
    std::uint32_t base = 100, tai = 20;
    std::uint8_t mode = 0, players = 0;
    bool started = false, inPlay = false;
    std::uint16_t seats[4] = {0, 0, 0, 0};
    std::string text; // "" or "password\x01note"
};

struct LobbyInfo {
    std::uint8_t idleMinutes = 5;
    std::uint16_t highest = 40;
    std::uint32_t base = 50, tai = 10;
    std::int64_t points = 12345;
    std::vector<UserEntry> users;
    std::vector<TableEntry> tables;

    std::string Bytes() const {
        Body b;
        b.U8(idleMinutes).Pad(1).U16(highest).U32(base).U32(tai);
        b.U16(static_cast<std::uint16_t>(users.size()))
            .U16(static_cast<std::uint16_t>(tables.size()));
        b.I64(points);
        for (const UserEntry& u : users) {
            Body e;
            e.Pad(2).U16(u.id).U32(u.account).U32(u.flags).U16(static_cast<std::uint16_t>(u.table));
            e.Text(u.name);
            std::string bytes = e.Bytes();
            bytes[0] = static_cast<char>(bytes.size());
            Append(b, bytes);
        }
        for (const TableEntry& t : tables) {
            Body e;
            const std::uint8_t bits =
                static_cast<std::uint8_t>((t.mode & 7) | ((t.players & 3) << 3) |
                                          (t.started ? 0x20 : 0) | (t.inPlay ? 0x40 : 0));
            e.Pad(2).U16(t.number).U32(t.base).U32(t.tai).Pad(1).U8(bits);
            for (std::uint16_t s : t.seats)
                e.U16(s);
            e.Text(t.text);
            std::string bytes = e.Bytes();
            bytes[0] = static_cast<char>(bytes.size());
            Append(b, bytes);
        }
        return b.Bytes();
    }

private:
    static void Append(Body& b, const std::string& bytes) {
        for (char c : bytes)
            b.U8(static_cast<std::uint8_t>(c));
    }
};

struct JoinResult {
    std::uint16_t code = 12000;
    std::uint32_t value = 138;
    std::int64_t points = 777;
    std::uint8_t idleMinutes = 2;
    std::uint8_t chair = 1;
    std::uint8_t master = 0;
    std::uint16_t table = 5;
    std::uint32_t base = 100, tai = 20;
    std::uint8_t option = 0, mode = 2;
    std::string text;

    std::string Bytes() const {
        Body b;
        b.U16(code).Pad(2).U32(value).I64(points).F32(1.5f).F32(2.5f).U8(idleMinutes);
        b.U8(1).U8(2).U8(3).Pad(1).U8(chair).U8(master).Pad(1).U16(table).Pad(2).U32(base);
        b.U32(tai).U8(option).U8(mode).Pad(1).Text(text);
        return b.Bytes();
    }
};

// A received packet as the session hands it over.
inline Packet* MakePacket(std::uint16_t command, const std::string& body) {
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    Packet* packet = AllocPacket(length);
    packet->header = length;
    packet->command = command;
    if (!body.empty()) std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    return packet;
}

// ---- The screen's surroundings ----

class FakeHost : public testsupport::FakeScreenHost {
public:
    FakeHost() : FakeScreenHost(kScreenLobby) {}

    int mhz = 2400;
    std::uint64_t flags = 0;
    int expiryReminder = -99; // -99: never set

    int ProcessorMhz() const override { return mhz; }
    std::string AccountName() const override { return "alice"; }
    std::uint32_t AccountId() const override { return 4242; }
    std::string ServerName() const override { return "Test Hall"; }
    std::uint64_t AccountFlags() const override { return flags; }
    void SetExpiryReminder(int hours) override { expiryReminder = hours; }
};

struct Box {
    std::string title, text;
    bool okCancel;
    int autoClose;
};

struct MenuEntry {
    unsigned id;
    bool grayed;
};

class TestLobby : public CLobbyWnd {
public:
    std::vector<Box> boxes;
    int boxAnswer = IDOK;
    std::function<void()> duringBox;

    int prompts = 0;
    bool realPrompt = false; // the program's own prompt, answered by the test
    bool promptConfirmed = true;
    std::string typed;
    std::function<void()> duringPrompt;

    std::vector<std::vector<MenuEntry>> menus;
    int menuCommand = 0;
    std::function<void()> duringMenu;

    void Tick() { OnTimer(kTimerIdle); }

protected:
    int ShowMessageBox(const std::string& title, const std::string& text, bool okCancel,
                       int autoCloseSeconds) override {
        boxes.push_back({title, text, okCancel, autoCloseSeconds});
        if (duringBox) duringBox();
        return boxAnswer;
    }
    bool AskPassword(std::string& out) override {
        ++prompts;
        if (realPrompt) return CLobbyWnd::AskPassword(out);
        if (duringPrompt) duringPrompt();
        out = typed;
        return promptConfirmed;
    }
    int TrackPlayerMenu(CMenuXP& menu, CPoint) override {
        std::vector<MenuEntry> entries;
        for (const CMenuXP::Entry& e : menu.Entries())
            if (e.id != 0) entries.push_back({e.id, (e.flags & MF_GRAYED) != 0});
        menus.push_back(entries);
        if (duringMenu) duringMenu();
        return menuCommand;
    }
};

// What the session posts, handed to the lobby the way the main dialog does.
class Router : public Window {
public:
    CLobbyWnd* lobby = nullptr;
    std::intptr_t OnMessage(const Message& message) override {
        if (message.id == WM_APP_NETWORK && message.wParam >= 1251) {
            Packet* packet = reinterpret_cast<Packet*>(message.lParam);
            if (lobby) {
                // The main dialog hands a packet over inside a handler of the screen.
                const platform::HandlerScope running(*lobby);
                lobby->OnPacket(packet);
            }
            FreePacket(packet);
            return 0;
        }
        return Window::OnMessage(message);
    }
};

inline std::uint16_t WireU16(const std::string& bytes, std::size_t at) {
    std::uint16_t v = 0;
    if (bytes.size() >= at + 2) std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

// A game server that logs anyone in, answers every NET_LOBBY_ENUM_REQ with the lobby's
// contents (once it has them), sends what the test queues and keeps what the client sends.
class GameServer : public testsupport::GameServerPeer {
public:
    void SetLobby(const std::string& body) { AnswerWith(1513, 1751, body); }
};

// The lobby made where the main dialog puts its screens.
struct LobbyFixture : skintest::DefaultSkin {
    FakeHost host;
    lobbytest::FakeFriends friends;
    Router router;
    std::unique_ptr<TestLobby> lobby;

    void SetUp() override {
        DefaultSkin::SetUp();
        g_pScreenHost = &host;
        g_pFriendServices = &friends;
        ASSERT_EQ(g_ConfigStore.Load("sys", g_strProgramDir + "Qinvar16.sys"), 2);
        g_ConfigStore.WriteInt("Timer", "EnumLobbyTimeOut", 3000);
        ASSERT_TRUE(router.CreateTopLevel(CRect(0, 0, 10, 10)));
        theNetworkClient.SetNotifyWindow(router.Handle(), WM_APP_NETWORK);
    }
    void TearDown() override {
        router.lobby = nullptr;
        lobby.reset();
        theNetworkClient.Close();
        theNetworkClient.SetNotifyWindow(Hwnd(), 0);
        fixtures::Settle();
        router.Destroy();
        g_pFriendServices = nullptr;
        g_pScreenHost = nullptr;
        DefaultSkin::TearDown();
    }

    // Makes the lobby (without its fade) and lets its first request for the contents end.
    void Make() {
        lobby = std::make_unique<TestLobby>();
        router.lobby = lobby.get();
        ASSERT_TRUE(lobby->CreateScreen(main, CRect(14, 60, 654, 540), 1001));
        lobby->Show(true);
    }
    // Hands a packet to the lobby as the main dialog does.
    void Deliver(std::uint16_t command, const std::string& body) {
        PacketPtr packet(MakePacket(command, body));
        const platform::HandlerScope running(*lobby);
        lobby->OnPacket(packet.get());
    }
    void DeliverInfo(const LobbyInfo& info) { Deliver(1751, info.Bytes()); }

    // The canvas point of a point inside cell (column, row), as drawn.
    static CPoint CellPoint(int column, int row, CPoint inside) {
        return CPoint(LobbyTableGrid::kGridRect.left + LobbyTableGrid::kCellPitch * column +
                          inside.x,
                      LobbyTableGrid::kGridRect.top + LobbyTableGrid::kCellPitch * row + inside.y);
    }
    void Click(CPoint at) {
        fixtures::Press(*lobby, at);
        fixtures::Release(*lobby, at);
        fixtures::Settle();
    }
};

} // namespace lobbywnd
