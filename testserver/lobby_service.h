// The live lobby: who is logged in and who looks at the lobby, the open tables and their
// waiting rooms, and the hand-over of a started table to its game.
//
// Sessions pass every request of a logged-in client here. Requests are checked against the
// sender's state: a request in the wrong state, with a table or seat out of range, a short
// body or a master's request from someone else is ignored (and logged); a join request is
// always answered with exactly one join result (for an account with a join delay, that
// much later, unless the client withdraws the request meanwhile: then with none, and the
// join never happened). Lobby updates go only to the users looking
// at the lobby (from their lobby request until they sit down), waiting-room updates only to
// the players who have entered the room, so no client ever gets an entry twice.
#pragma once

#include "testserver/account_pictures.h"
#include "testserver/game_context.h"
#include "testserver/lobby_packets.h"
#include "testserver/player_statistics.h"
#include "testserver/table_room.h"

#include "net/packet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class LobbyService {
public:
    // Sends one framed packet to a logged-in user's connection.
    using Sender = std::function<void(std::uint16_t userId, std::string_view framedPacket)>;

    static constexpr std::uint8_t kWaitingRoomIdleMinutes = 10;
    // Stakes a master may set; 0 and what would read as negative are refused.
    static constexpr std::uint32_t kMaxStake = 0x7FFFFFFF;

    LobbyService(GameContext& context, Sender send, const TableTimings& timings = TableTimings());
    ~LobbyService();
    LobbyService(const LobbyService&) = delete;
    LobbyService& operator=(const LobbyService&) = delete;

    // The user has just logged in (and is in the online users).
    void OnLogin(std::uint16_t userId);
    // The user's connection ended: the user leaves the table, then the lobby.
    void OnLogout(std::uint16_t userId);
    // Any packet of a logged-in user but the pong.
    void OnPacket(std::uint16_t userId, const Packet& packet);

    // Takes `amount` points from the user's account; false (and nothing taken) when it has
    // fewer.
    bool Charge(std::uint16_t userId, std::int64_t amount);

    // Told whenever a player sits down (the table's number) or stands up (0).
    using SeatObserver = std::function<void(std::uint16_t userId, std::uint16_t table)>;
    void SetSeatObserver(SeatObserver observer) { seatObserver_ = std::move(observer); }

    // For the tests and the log.
    std::int64_t PointsOf(std::uint16_t userId) const;
    const ServerPlayerStats* StatsOf(std::uint32_t accountId) const;

private:
    struct Member {
        std::uint32_t accountId = 0;
        std::string name;
        bool inLobby = false;
        std::uint16_t table = 0; // 0: not seated
        int seat = -1;
        bool entered = false; // has entered the waiting room and had its seat list
        std::uint8_t iconType = 0;
        std::string avatar;                 // the avatar code or the picture bytes
        EventLoop::TimerId pendingJoin = 0; // a join whose answer the account's delay holds
    };
    struct JoinRequest {
        bool complete = false; // long enough to hold the table and the seat
        std::uint16_t number = 0;
        std::uint8_t seat = 0;
    };
    struct AccountRecord {
        std::int64_t points = 0;
        ServerPlayerStats stats;
    };

    void SendTo(std::uint16_t userId, std::uint16_t command, const std::string& body);
    void ToLobby(std::uint16_t command, const std::string& body, std::uint16_t except = 0);
    // To the humans seated at the table; only those in the waiting room when `enteredOnly`.
    void ToTable(const ServerLobbyTable& table, std::uint16_t command, const std::string& body,
                 bool enteredOnly, std::uint16_t except = 0);

    // Seats the user again at the game it lost its connection from, if that still runs.
    void ReturnToGame(std::uint16_t userId, Member& member);
    void SendLobby(std::uint16_t userId, Member& member);
    void Join(std::uint16_t userId, Member& member, const Packet& packet);
    void Seat(std::uint16_t userId, Member& member, const JoinRequest& request);
    void WithdrawJoin(std::uint16_t userId, Member& member);
    int JoinDelayOf(const Member& member) const;
    void EnterWaitingRoom(std::uint16_t userId, Member& member);
    void SetNote(Member& member, const Packet& packet);
    void SetStake(Member& member, const Packet& packet);
    void Kick(std::uint16_t userId, Member& member, const Packet& packet);
    void Start(std::uint16_t userId, Member& member);
    void Chat(std::uint16_t userId, Member& member, const Packet& packet, bool lobby);
    void SetAvatar(std::uint16_t userId, Member& member, const Packet& packet);
    void Progress(std::uint16_t userId, const Packet& packet);
    void Stats(std::uint16_t userId, const Packet& packet);

    // Takes the user (or computer player) off the seat and tells whoever must know; closes
    // the table when no human is left and hands the master on when the master left.
    void Unseat(ServerLobbyTable& table, int seat);
    void OnGameOver(TableRoom& room);
    void OnPointsChanged(TableRoom& room, const std::array<std::int64_t, 4>& points);

    WaitingPlayer Describe(const ServerLobbyTable& table, int seat) const;
    void SendPicture(std::uint16_t to, const WaitingPlayer& player);
    Member* FindMember(std::uint16_t userId);
    TableRoom* RoomOf(const Member& member);
    static bool IsComputer(std::uint16_t userId);
    static std::string ComputerName(std::uint16_t userId);
    void Ignore(std::uint16_t userId, const Packet& packet, const char* why);

    GameContext& context_;
    Sender send_;
    AccountPictures pictures_;
    TableTimings timings_;
    std::map<std::uint16_t, Member> members_;
    std::map<std::uint32_t, AccountRecord> accounts_; // kept across logins
    std::map<std::uint16_t, std::unique_ptr<TableRoom>> rooms_;
    struct AwaySeat {
        std::uint16_t table = 0;
        int seat = -1;
    };
    std::map<std::uint32_t, AwaySeat> away_; // by account: seats kept for a reconnect
    SeatObserver seatObserver_;
    std::map<std::uint16_t, GameTally> tallies_; // by table: the game in play's points
};
