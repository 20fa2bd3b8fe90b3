// The lobby screen against a scripted game server on 127.0.0.1, logged in and showing its
// contents: the fixture of the join and the session tests.
#pragma once

#include "lobby_wnd_fixture.h"

#include "lobby/input_password_dlg.h"
#include "lobby/progress_dlg.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wait_session_dlg.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWheelEvent>

namespace lobbyjoin {

using namespace lobbywnd;
using fixtures::Settle;
using testsupport::PumpUntil;

// "錯誤", "訊息", "確認"
inline const std::string kErrorTitle = "\xBF\xF9\xBB\x7E";
inline const std::string kMessageTitle = "\xB0\x54\xAE\xA7";
inline const std::string kConfirmTitle = "\xBD\x54\xBB\x7B";
// "等待資料逾時，請稍後再度連線..."
inline const std::string kTimeOut =
    "\xB5\xA5\xAB\xDD\xB8\xEA\xAE\xC6\xB9\x4F\xAE\xC9\xA1\x41\xBD\xD0"
    "\xB5\x79\xAB\xE1\xA6\x41\xAB\xD7\xB3\x73\xBD\x75...";
// "抱歉，加入牌局失敗"
inline const std::string kJoinFailedText =
    "\xA9\xEA\xBA\x70\xA1\x41\xA5\x5B\xA4\x4A\xB5\x50\xA7\xBD\xA5"
    "\xA2\xB1\xD1";

// Users 11 ann (flags 1), 12 ben (flags 2); table 2 with ann at seat 0 and at seat 3 user 99,
// who is not in the lobby; table 3 with the password "abc" and a note, table 4 in play.
inline LobbyInfo Contents() {
    LobbyInfo info;
    info.highest = 40;
    info.users = {{11, 1011, 1, 2, "ann"}, {12, 1012, 2, -1, "ben"}};
    TableEntry two(2);
    two.players = 2;
    two.seats[0] = 11;
    two.seats[3] = 99;
    TableEntry three(3);
    three.text = std::string("abc\x01") + "welcome";
    TableEntry four(4);
    four.inPlay = four.started = true;
    info.tables = {two, three, four};
    return info;
}

struct Join : LobbyFixture {
    GameServer server;

    void SetUp() override {
        LobbyFixture::SetUp();
        g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
        server.SetLobby(Contents().Bytes());
        LoginRecord target = testsupport::TestLoginRecord("alice", "alice");
        target.host = "127.0.0.1";
        target.port = server.Port();
        ASSERT_TRUE(theNetworkClient.Connect(target, 5000, nullptr));
        ASSERT_TRUE(PumpUntil([] { return theNetworkClient.IsConnected(); }, 5000));
        Make();
        ASSERT_TRUE(PumpUntil([&] { return lobby->HasLobbyContents() && !lobby->IsBusy(); }, 5000));
        Settle();
    }

    // Seat `seat` of table `n` on screen (row 0 of the grid holds 1-4, row 1 5-8, ...).
    static CPoint SeatOf(int n, int seat) {
        const CRect& r = LobbyTableGrid::kSeatRects[seat];
        return CellPoint((n - 1) % 4, (n - 1) / 4, CPoint(r.left + 5, r.top + 10));
    }
    static CPoint PictureOf(int n) { return CellPoint((n - 1) % 4, (n - 1) / 4, CPoint(55, 80)); }
    // The join requests the server has, as (table, seat).
    std::vector<std::pair<int, int>> Joins() {
        std::vector<std::pair<int, int>> out;
        for (const std::string& p : server.Sent(1514))
            out.push_back({WireU16(p, 8), static_cast<unsigned char>(p[10])});
        return out;
    }
    // Waits until the server has `count` packets of the command (and a moment more).
    std::size_t Await(std::uint16_t command, std::size_t count) {
        PumpUntil([&] { return server.Sent(command).size() >= count; }, 4000);
        testsupport::PumpFor(80);
        return server.Sent(command).size();
    }
    // What the server has of the command once the line has been quiet for a moment.
    std::size_t Quiet(std::uint16_t command) {
        testsupport::PumpFor(600);
        return server.Sent(command).size();
    }
    // Sends a join result and waits until the lobby has acted on it (after its pause).
    void Result(const JoinResult& result) {
        const std::size_t boxes = lobby->boxes.size();
        const int switches = main.Count(WM_APP_SCREEN_REQUEST);
        g_TableSettings.number = 0;
        server.Send(1761, result.Bytes());
        if (result.code != 12000) {
            PumpUntil([&] { return lobby->boxes.size() > boxes; }, 5000);
        } else if (result.value == 138) {
            PumpUntil([&] { return main.Count(WM_APP_SCREEN_REQUEST) > switches; }, 5000);
        } else {
            PumpUntil([&] { return g_TableSettings.number == result.table; }, 5000);
            testsupport::PumpFor(700);
        }
        testsupport::PumpFor(50);
    }
};

} // namespace lobbyjoin
