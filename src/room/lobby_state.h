// LobbyState: the lobby's contents without a window. It reads the lobby commands' bodies
// (1751-1766 but 1763; every offset, count and length checked against the packet, a bad list
// entry ends the list), keeps the table and user maps, and tells its window what to redraw and
// what to show. The window (CLobbyWnd) owns one and does the drawing, the dialogs and the
// sending.
#pragma once

#include "net/body_values.h"
#include "net/packet.h"
#include "platform/core/wintypes.h"
#include "room/lobby_records.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PacketFields;

// A line for the lobby's chat area.
struct LobbyChatLine {
    std::string text;
    COLORREF colour = 0;
    bool bold = false;
};

// NET_TABLE_PROGRESS as the progress box shows it.
struct TableProgress {
    std::uint16_t table = 0;
    std::uint8_t percent = 0;
    std::uint8_t winds = 0;
    std::uint32_t hand = 0;
    std::uint32_t round = 0;
};

// NET_JOIN_RESULT.
struct JoinResultBody {
    std::uint16_t code = 0;  // 12000 + k
    std::uint32_t value = 0; // k 0: the next step (138 the waiting room); else the %d
    std::int64_t points = 0;
    float value1 = 0, value2 = 0;
    std::uint8_t idleMinutes = 0;
    std::uint8_t state[3] = {0, 0, 0};
    std::uint8_t chair = 0; // 0-3 (the reader keeps the low two bits)
    std::uint8_t master = 0;
    std::uint16_t table = 0;
    std::uint32_t base = 0, tai = 0;
    std::uint8_t option = 0, mode = 0;
    std::string passwordAndNote; // "password\x01note" or empty
};

// What one lobby command changed, for the window to show.
struct LobbyEffects {
    bool handled = false;              // false: ignored (busy, out of range, unknown, too short)
    std::vector<std::uint16_t> redraw; // table numbers whose cells to redraw
    bool userCountChanged = false;
    std::vector<LobbyChatLine> lines;
    int closePromptForTable = -1; // a password prompt open for this table must close
};

class LobbyState {
public:
    // NET_LOBBY_INFO (1751), read whole. False (and nothing changed) when the packet is too
    // short for its fixed part; entries past a bad one are dropped.
    bool ReadLobbyInfo(const Packet& packet);

    // Commands 1752-1760, 1762, 1764, 1765 applied to the maps. While `busy`, 1752-1759 and
    // 1762 are ignored; numbers above the highest table are ignored. `friendState` tells whether
    // a name is a friend (the friend list's entry state); `now` stamps the notices. NET_JOIN_RESULT
    // and NET_TABLE_PROGRESS change no map: they are read with ReadJoinResult and
    // ReadTableProgress and come back here as not handled.
    LobbyEffects Apply(const Packet& packet, bool busy,
                       const std::function<int(const std::string&)>& friendState, std::time_t now);

    const LobbyTable* FindTable(std::uint16_t number) const;
    const LobbyUser* FindUser(std::uint16_t userId) const;
    // Every table and every user, by number and by user id.
    const std::map<std::uint16_t, std::unique_ptr<LobbyTable>>& Tables() const { return m_tables; }
    const std::map<std::uint16_t, std::unique_ptr<LobbyUser>>& Users() const { return m_users; }
    std::size_t UserCount() const { return m_users.size(); }
    std::size_t TableCount() const { return m_tables.size(); }
    void Clear();

    // From the last NET_LOBBY_INFO.
    int IdleLimitSeconds() const { return m_nIdleLimit; }
    std::uint16_t HighestTable() const { return m_wHighest; }
    std::uint32_t DefaultBase() const { return m_dwDefaultBase; }
    std::uint32_t DefaultTai() const { return m_dwDefaultTai; }
    std::int64_t Points() const { return m_llPoints; }

    // The last scroll row (rows of four tables, three shown): every table up to the highest
    // reachable; 0 when everything fits.
    int LastScrollRow() const;
    // The row the lobby starts on when automatic scrolling is on: the first row (never the
    // last) with a table nobody has opened or a table not in play with a seat free of lobby
    // users; 0 when none.
    int AutoScrollRow() const;

    // The chat line of NET_LOBBY_CHAT / NET_CHAT_LINE text: "sender : message", for kind 1
    // "sender [second] : message"; the colour by kind. Empty text gives an empty line.
    static LobbyChatLine ChatLine(std::uint8_t kind, const std::string& text);
    static COLORREF ChatKindColour(std::uint8_t kind);
    // The greeting of the first NET_LOBBY_INFO: "歡迎 account 進入server [ date and time ]",
    // red and bold.
    static LobbyChatLine WelcomeLine(const std::string& account, const std::string& server,
                                     std::time_t now);

private:
    // One handler a command of Apply, after its busy check.
    LobbyEffects UserEntered(const PacketFields& fields,
                             const std::function<int(const std::string&)>& friendState,
                             std::time_t now);
    LobbyEffects UserLeft(const PacketFields& fields);
    LobbyEffects TableOpened(const PacketFields& fields, std::time_t now);
    LobbyEffects TableClosed(const PacketFields& fields);
    LobbyEffects SeatTaken(const PacketFields& fields);
    LobbyEffects SeatLeft(const PacketFields& fields);
    LobbyEffects TableNoteChanged(const PacketFields& fields);
    LobbyEffects TableStakeChanged(const PacketFields& fields);
    LobbyEffects ChatReceived(const PacketFields& fields);
    LobbyEffects TableStartedPlay(const PacketFields& fields);
    LobbyEffects UserFlagsChanged(const PacketFields& fields);
    LobbyEffects TablePlayStateChanged(const PacketFields& fields);
    std::uint16_t TableNumberAt8(const PacketFields& fields) const;
    LobbyTable* FindTableToChange(std::uint16_t number);
    LobbyUser* FindUserToChange(std::uint16_t userId);

    std::map<std::uint16_t, std::unique_ptr<LobbyTable>> m_tables;
    std::map<std::uint16_t, std::unique_ptr<LobbyUser>> m_users;
    int m_nIdleLimit = 0;
    std::uint16_t m_wHighest = 0;
    std::uint32_t m_dwDefaultBase = 0, m_dwDefaultTai = 0;
    std::int64_t m_llPoints = 0;
};

// NET_TABLE_PROGRESS and NET_JOIN_RESULT bodies; false when too short.
bool ReadTableProgress(const Packet& packet, TableProgress& out);
bool ReadJoinResult(const Packet& packet, JoinResultBody& out);

// An accepted join (code 12000): seats 1-3 emptied (pictures too) and every seat's tiles
// cleared; seat 0 takes the own ids, the account name and the body's chair, master flag,
// points, seat values and state bytes; g_TableSettings takes the table's number, stakes,
// option, mode, password and note and the waiting room's idle limit.
void ApplyJoinAccepted(const JoinResultBody& body, std::uint16_t ownUserId,
                       std::uint32_t ownAccountId, const std::string& account);

// The text of a refused join (k 1-14 and others), %d filled with the body's value.
std::string JoinRefusalText(std::uint16_t code, std::uint32_t value);

// The points label after NET_LOBBY_INFO: "N M" (millions) when the value does not fit 32
// bits either way, else the plain number.
std::string LobbyPointsLabel(std::int64_t points);

// Requests the lobby sends (whole packets, ready for SendPacket; the header holds the length,
// so packet->Length() is the length to send). Null when memory runs out.
Packet* MakeJoinRequest(std::uint16_t table, std::uint8_t seat);
Packet* MakeTableProgressRequest(std::uint16_t table);
Packet* MakeStatsRequest(std::uint16_t userId);
