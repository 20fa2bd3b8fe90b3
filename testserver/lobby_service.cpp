/*
 * Runs the lobby and the tables' waiting rooms: client packets become changes to members, tables
 * and rooms, and other clients hear of them. A user needs OnLogin before OnPacket does anything
 * for it. A table lives from the join that opens it in Seat, through Start and OnGameOver, until
 * no human sits there. The lobby model, rooms_ and members_ describe the same seats, so they have
 * to change together, and a change is made before it is broadcast. Account records are kept apart
 * from members and survive a logout.
 */
#include "testserver/lobby_service.h"

#include "testserver/body_writer.h"

#include "platform/core/text.h"
#include "testserver/server_texts.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Limit in bytes, not characters: a Big5 character takes two of them.
constexpr std::size_t kMaxChatText = 255;

// Reads fields at offsets counted from the start of the packet, header included, so a body begins
// at 8. The numeric reads check nothing: call Has first. It keeps a pointer into the packet and
// must not outlive it.
class Reader {
public:
    explicit Reader(const Packet& packet) : bytes_(packet.Bytes()), length_(packet.Length()) {}

    // `end` is one past the last byte needed: Has(11) covers a U16 at 8 and a U8 at 10.
    bool Has(std::size_t end) const { return end <= length_; }
    std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    // Copied with memcpy because a field may lie at an odd address; the bytes are taken in the
    // machine's own order.
    std::uint16_t U16(std::size_t at) const {
        std::uint16_t value;
        std::memcpy(&value, bytes_ + at, sizeof value);
        return value;
    }
    std::uint32_t U32(std::size_t at) const {
        std::uint32_t value;
        std::memcpy(&value, bytes_ + at, sizeof value);
        return value;
    }
    // The text from `at` up to its zero or the end of the packet, at most `max` bytes.
    std::string Text(std::size_t at, std::size_t max) const {
        // An offset at or past the end gives an empty text; without this the subtraction below
        // would wrap around to a huge length.
        if (at >= length_) return {};
        const auto* start = reinterpret_cast<const char*>(bytes_ + at);
        const std::size_t available = length_ - at;
        // The zero is optional: a text that fills the packet to its last byte ends there.
        const std::size_t size = strnlen(start, available);
        return std::string(platform::Big5Truncate(std::string_view(start, size), max));
    }
    std::string_view Raw(std::size_t at, std::size_t count) const {
        return {reinterpret_cast<const char*>(bytes_ + at), count};
    }
    std::size_t Length() const { return length_; }

private:
    const unsigned char* bytes_;
    std::size_t length_;
};

} // namespace

LobbyService::LobbyService(GameContext& context, Sender send, const TableTimings& timings)
    : context_(context), send_(std::move(send)), timings_(timings) {}

// Waiting joins hold `this` in their timer callbacks, so the timers are cancelled while the
// service still exists.
LobbyService::~LobbyService() {
    for (auto& [id, member] : members_)
        if (member.pendingJoin) context_.loop.CancelTimer(member.pendingJoin);
    // Games hold senders into the sessions; they go first.
    rooms_.clear();
}

// The member is filled in before ReturnToGame runs, which finds the kept seat by account id. The
// newcomer is left out of its own announcement.
void LobbyService::OnLogin(std::uint16_t userId) {
    const auto& users = context_.online.LoggedIn();
    const auto found = users.find(userId);
    if (found == users.end()) return;
    const OnlineUser& user = found->second;
    Member& member = members_[userId];
    member.accountId = user.accountId;
    member.name = user.name;
    const AccountPicture& picture = pictures_.Of(user.accountId);
    member.iconType = picture.iconType;
    member.avatar = picture.avatar;
    // emplace leaves an existing record alone, so an account that logs in again keeps its current
    // points and statistics; user.points counts only at the first login.
    accounts_.emplace(user.accountId, AccountRecord{user.points, {}});
    ToLobby(NET_LOBBY_USER_ENTER, LobbyUserEnterBody(user), userId);
    ReturnToGame(userId, member);
}

// Puts an account back into the seat it lost by a broken connection. This works only while that
// table's game still runs and a computer player holds the seat.
void LobbyService::ReturnToGame(std::uint16_t userId, Member& member) {
    const auto found = away_.find(member.accountId);
    if (found == away_.end()) return;
    const AwaySeat at = found->second;
    // The entry is used up whatever the checks below decide, so a login gets one attempt and no
    // stale seat is left for a later one.
    away_.erase(found);
    ServerLobbyTable* table = context_.lobby.FindTable(at.table);
    const auto room = rooms_.find(at.table);
    if (!table || room == rooms_.end() || !room->second->Playing()) return;
    const std::uint16_t computer = table->seats[at.seat];
    if (!IsComputer(computer)) return;
    // From here the table names the user again, so table messages reach him and hand results are
    // booked to his account.
    table->seats[at.seat] = userId;
    member.table = at.table;
    member.seat = at.seat;
    member.entered = true;
    // Cleared before the two broadcasts below, which go to lobby members; the returning player
    // does not get them.
    member.inLobby = false;
    context_.log.Line("user " + std::to_string(userId) + " returns to table " +
                      std::to_string(at.table) + " seat " + std::to_string(at.seat));
    // The lobby sees two steps, the computer player leaving and the user sitting down, the reverse
    // of what Unseat sent when the connection was lost.
    ToLobby(NET_LOBBY_SEAT_LEFT, LobbySeatLeftBody(*table, computer, std::uint8_t(at.seat)));
    ToLobby(NET_LOBBY_SEAT_TAKEN, LobbySeatTakenBody(*table, userId, std::uint8_t(at.seat)));
    if (seatObserver_) seatObserver_(userId, at.table);
    // Called last, when table and member agree on the seat. The sender holds the user id by value,
    // since it outlives this call.
    room->second->Game()->OnSeatReturned(
        at.seat, userId, [this, userId](std::string_view framed) { send_(userId, framed); });
}

// The order matters: the away seat is noted before Unseat clears the member's table and seat, and
// the member is erased after Unseat, which still needs its account id.
void LobbyService::OnLogout(std::uint16_t userId) {
    Member* member = FindMember(userId);
    if (!member) return;
    if (member->pendingJoin) context_.loop.CancelTimer(member->pendingJoin);
    if (member->table != 0) {
        // A connection lost during a game keeps the seat for the account's next login; a
        // computer player holds it meanwhile.
        const TableRoom* room = RoomOf(*member);
        if (room && room->Playing())
            away_[member->accountId] = AwaySeat{member->table, member->seat};
        if (ServerLobbyTable* table = context_.lobby.FindTable(member->table))
            Unseat(*table, member->seat);
    }
    // Erased before the broadcast, so nothing is sent to the user who has gone.
    members_.erase(userId);
    ToLobby(NET_LOBBY_USER_LEAVE, LobbyUserLeaveBody(userId));
}

// Packets of users without a member are dropped. Commands of the lobby and waiting room are
// handled in the switch; any other goes to the game if one runs at the user's table.
void LobbyService::OnPacket(std::uint16_t userId, const Packet& packet) {
    Member* member = FindMember(userId);
    if (!member) return;
    switch (packet.command) {
    case NET_LOBBY_ENUM_REQ:
        SendLobby(userId, *member);
        return;
    case NET_JOIN_REQ:
        Join(userId, *member, packet);
        return;
    case NET_WAIT_ENTER:
        EnterWaitingRoom(userId, *member);
        return;
    case NET_TABLE_NOTE_SET:
        SetNote(*member, packet);
        return;
    case NET_TABLE_STAKE_SET:
        SetStake(*member, packet);
        return;
    case NET_KICK_REQ:
        Kick(userId, *member, packet);
        return;
    case NET_GAME_START_REQ:
        Start(userId, *member);
        return;
    case NET_TABLE_LEAVE:
        // The log line is all that comes of a leave without a seat. With one, the same Unseat
        // serves the waiting room and a running game.
        if (member->table == 0) return Ignore(userId, packet, "not seated");
        if (ServerLobbyTable* table = context_.lobby.FindTable(member->table))
            Unseat(*table, member->seat);
        return;
    case NET_LOBBY_CHAT_SEND:
        Chat(userId, *member, packet, true);
        return;
    case NET_TABLE_CHAT_SEND:
        Chat(userId, *member, packet, false);
        return;
    case NET_AVATAR_SET:
        SetAvatar(userId, *member, packet);
        return;
    case NET_TABLE_PROGRESS_REQ:
        Progress(userId, packet);
        return;
    case NET_STATS_REQ:
        Stats(userId, packet);
        return;
    case NET_JOIN_CANCEL:
        WithdrawJoin(userId, *member);
        return;
    case NET_LEAVE_AFTER_GAME:
        // The client follows it with NET_TABLE_LEAVE, which does the leaving.
        return;
    default:
        break;
    }
    TableRoom* room = RoomOf(*member);
    if (room && room->Playing()) {
        // The game is told the seat the server has on record, so a player cannot act for another
        // seat.
        room->Game()->OnPacket(member->seat, packet, packet.Length());
        return;
    }
    // Other requests (the seat-list acknowledgement, account queries, ...) need no answer.
}

// An unknown user or account counts as 0 points, so callers need no check of their own.
std::int64_t LobbyService::PointsOf(std::uint16_t userId) const {
    const auto member = members_.find(userId);
    if (member == members_.end()) return 0;
    const auto account = accounts_.find(member->second.accountId);
    return account == accounts_.end() ? 0 : account->second.points;
}

// Takes the whole amount or nothing. A charge equal to the balance passes: 100 from 100 leaves 0,
// while 101 returns false and leaves 100.
bool LobbyService::Charge(std::uint16_t userId, std::int64_t amount) {
    const Member* member = FindMember(userId);
    if (!member) return false;
    const auto account = accounts_.find(member->accountId);
    if (account == accounts_.end() || account->second.points < amount) return false;
    account->second.points -= amount;
    return true;
}

// Null for an account that has not logged in yet. Otherwise the pointer leads to the live record,
// which OnPointsChanged goes on updating.
const ServerPlayerStats* LobbyService::StatsOf(std::uint32_t accountId) const {
    const auto found = accounts_.find(accountId);
    return found == accounts_.end() ? nullptr : &found->second.stats;
}

void LobbyService::SendTo(std::uint16_t userId, std::uint16_t command, const std::string& body) {
    send_(userId, FramePacketBytes(command, body));
}

// Reaches members whose inLobby is set, not everyone online: seated players get no lobby updates.
// The packet is framed once and the same bytes go to each receiver.
void LobbyService::ToLobby(std::uint16_t command, const std::string& body, std::uint16_t except) {
    const std::string framed = FramePacketBytes(command, body);
    for (const auto& [id, member] : members_) {
        if (member.inLobby && id != except) send_(id, framed);
    }
}

// Sends to the humans in the four seats. With enteredOnly it skips those who have sat down but not
// yet sent NET_WAIT_ENTER, whose client has no seat list yet; an `except` of 0 leaves nobody out.
void LobbyService::ToTable(const ServerLobbyTable& table, std::uint16_t command,
                           const std::string& body, bool enteredOnly, std::uint16_t except) {
    const std::string framed = FramePacketBytes(command, body);
    for (std::uint16_t id : table.seats) {
        if (id == 0 || id == except || IsComputer(id)) continue;
        const Member* member = FindMember(id);
        if (member && (!enteredOnly || member->entered)) send_(id, framed);
    }
}

// Also the way back into the lobby: leaving a table does not set inLobby, so a user who left gets
// updates again only after asking for the lobby here.
void LobbyService::SendLobby(std::uint16_t userId, Member& member) {
    // A seated user may ask while its join result is on the way; it stays seated and gets
    // no lobby updates.
    member.inLobby = member.table == 0;
    SendTo(userId, NET_LOBBY_INFO,
           context_.lobby.BuildLobbyInfo(context_.online.LoggedIn(), PointsOf(userId)));
    ++context_.stats.lobbiesSent;
}

// Checks and seating are left to Seat, at once or after the account's delay. The table is
// therefore judged as it stands when the delay ends, not when the request came.
void LobbyService::Join(std::uint16_t userId, Member& member, const Packet& packet) {
    const Reader in(packet);
    JoinRequest request;
    // Table number at 8, seat at 10. A shorter packet leaves the request incomplete, and Seat
    // refuses it, so the client still gets an answer.
    if (in.Has(11)) request = JoinRequest{true, in.U16(8), in.U8(10)};
    if (member.pendingJoin) {
        // The client sends no second join while its first waits; one that does gets its
        // answer at once, the first still comes when it is due.
        context_.log.Line("user " + std::to_string(userId) + " join refused: a join waits");
        SendTo(userId, NET_JOIN_RESULT, JoinRefusedBody(kJoinFailed));
        return;
    }
    const int delayMs = JoinDelayOf(member);
    if (delayMs <= 0) return Seat(userId, member, request);
    // The callback takes the user id and a copy of the request, not the member or the packet,
    // which may be gone when the timer fires.
    member.pendingJoin =
        context_.loop.StartTimer(std::chrono::milliseconds(delayMs), [this, userId, request] {
            Member* waiting = FindMember(userId);
            if (!waiting) return;
            // Cleared before seating: a leftover id would make Join refuse the user's later
            // requests as if a join still waited.
            waiting->pendingJoin = 0;
            Seat(userId, *waiting, request);
        });
}

void LobbyService::WithdrawJoin(std::uint16_t userId, Member& member) {
    // Without a join waiting there is nothing to take back: an answered join stands (the
    // client goes to the waiting room with the answer that crossed its withdrawal).
    if (!member.pendingJoin) return;
    context_.loop.CancelTimer(member.pendingJoin);
    member.pendingJoin = 0;
    context_.log.Line("user " + std::to_string(userId) + " withdrew a join");
}

// The delay is set per account and looked up by the member's name; without an account it is 0 and
// the join is answered at once.
int LobbyService::JoinDelayOf(const Member& member) const {
    const Account* account = context_.accounts.Find(member.name);
    return account ? account->setup.joinDelayMs : 0;
}

// Decides a join and answers it with exactly one NET_JOIN_RESULT. The refusals come before the
// first change to the seat or the member, so a refused user stays as he was.
void LobbyService::Seat(std::uint16_t userId, Member& member, const JoinRequest& request) {
    auto refuse = [&](JoinResultCode code, const char* why) {
        context_.log.Line("user " + std::to_string(userId) + " join refused: " + why);
        SendTo(userId, NET_JOIN_RESULT, JoinRefusedBody(code));
    };
    if (!request.complete) return refuse(kJoinFailed, "short request");
    if (member.table != 0) return refuse(kJoinFailed, "already seated");
    const std::uint16_t number = request.number;
    const std::uint8_t seat = request.seat;
    // Tables count from 1 to highestTable and seats from 0 to 3. This has to come before the
    // lookup, since a number without a table opens a new one below.
    if (number == 0 || number > context_.lobby.highestTable || seat > 3)
        return refuse(kJoinFailed, "no such table or seat");

    ServerLobbyTable* table = context_.lobby.FindTable(number);
    const bool opening = table == nullptr;
    if (opening) {
        ServerLobbyTable fresh;
        fresh.number = number;
        fresh.base = context_.lobby.defaultBase;
        fresh.tai = context_.lobby.defaultTai;
        context_.lobby.AddTable(fresh);
        // Looked up again because `fresh` ends with this block; the pointer has to lead to the
        // model's own table.
        table = context_.lobby.FindTable(number);
    } else if (table->inPlay || table->SeatedCount() == 4) {
        return refuse(kJoinTableFull, "table full or in play");
    } else if (table->seats[seat] != 0) {
        return refuse(kJoinSeatTaken, "seat taken");
    }
    table->seats[seat] = userId;
    // With this cleared, the joiner is not sent the table or seat broadcast at the end; the join
    // result tells him instead.
    member.inLobby = false;
    member.table = number;
    member.seat = seat;
    // Set later by EnterWaitingRoom. Until then messages meant for entered players pass him by.
    member.entered = false;
    // RoomOf goes by member.table, so it can be asked only after the assignments above.
    TableRoom* room = RoomOf(member);
    if (!room) {
        // The first human at a table is its master, also at a table of computer players.
        auto made = std::make_unique<TableRoom>(
            number, userId,
            TableRoom::Events{[this](TableRoom& r, const std::array<std::int64_t, 4>& points) {
                                  OnPointsChanged(r, points);
                              },
                              [this](TableRoom& r) { OnGameOver(r); }});
        // Notes which seats computer players held before any game. OnGameOver leaves those seated
        // and removes the ones that came during play.
        for (int i = 0; i < 4; ++i)
            made->waitingComputers[i] = IsComputer(table->seats[i]);
        room = made.get();
        rooms_[number] = std::move(made);
    }
    context_.log.Line("user " + std::to_string(userId) + " sits at table " +
                      std::to_string(number) + " seat " + std::to_string(seat));

    JoinAccepted join;
    join.points = PointsOf(userId);
    join.idleMinutes = kWaitingRoomIdleMinutes;
    join.chair = seat;
    join.master = room->Master() == userId;
    join.table = table;
    // The joiner gets his answer before the lobby hears of the seat.
    SendTo(userId, NET_JOIN_RESULT, JoinAcceptedBody(join));
    if (seatObserver_) seatObserver_(userId, number);
    // The lobby does not know a fresh table yet, so it gets the whole table with its opener; for a
    // known one the seat is enough.
    if (opening) {
        ToLobby(NET_LOBBY_TABLE_OPEN, LobbyTableOpenBody(*table, seat, userId));
    } else {
        ToLobby(NET_LOBBY_SEAT_TAKEN, LobbySeatTakenBody(*table, userId, seat));
    }
}

// Introduces both sides: the newcomer gets a list of the others, then their pictures; those
// already in the room get the newcomer's entry, then his picture. Entries go first because a
// picture names its player by account id.
void LobbyService::EnterWaitingRoom(std::uint16_t userId, Member& member) {
    ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    // Once per entry: a second seat list would give the client every player twice.
    if (!table || member.entered) return;
    member.entered = true;
    std::vector<WaitingPlayer> others;
    for (int seat = 0; seat < 4; ++seat) {
        // The player's own seat is left out; he knows his chair from the join result.
        if (table->seats[seat] != 0 && seat != member.seat)
            others.push_back(Describe(*table, seat));
    }
    SendTo(userId, NET_WAIT_SEAT_LIST, SeatListBody(others));
    for (const WaitingPlayer& other : others)
        SendPicture(userId, other);
    const WaitingPlayer self = Describe(*table, member.seat);
    ToTable(*table, NET_WAIT_PLAYER_JOIN, PlayerJoinBody(self), true, userId);
    for (std::uint16_t id : table->seats) {
        // Empty seats and computer players have no member, so FindMember filters them out here.
        const Member* other = FindMember(id);
        if (id != userId && other && other->entered) SendPicture(id, self);
    }
}

// Takes password and note in one text split at the first \x01: "abc\x01hi" gives password "abc"
// and note "hi", and a lone \x01 clears both. Only the master may do this; unlike the stake, it is
// accepted during a game too.
void LobbyService::SetNote(Member& member, const Packet& packet) {
    const Reader in(packet);
    TableRoom* room = RoomOf(member);
    ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    if (!room || !table || !in.Has(9)) return;
    // The member does not know its own user id; the seat does.
    const std::uint16_t userId = table->seats[member.seat];
    if (room->Master() != userId) return Ignore(userId, packet, "not the table master");
    const std::string text = in.Text(8, 256);
    const std::size_t split = text.find('\x01');
    if (split == std::string::npos) return Ignore(userId, packet, "no separator");
    // Each half is cut separately, so a long password cannot eat into the note. A further \x01
    // stays part of the note.
    table->password = platform::Big5Truncate(std::string_view(text).substr(0, split),
                                             ServerLobbyTable::kMaxPassword);
    table->note = platform::Big5Truncate(std::string_view(text).substr(split + 1), 63);
    // Goes to the seated humans whether they have entered or not, the master included.
    ToTable(*table, NET_WAIT_TABLE_NOTE, WaitTableNoteBody(*table), false);
    ToLobby(NET_LOBBY_TABLE_NOTE, LobbyTableNoteBody(*table));
}

// Both values must lie between 1 and kMaxStake, or neither is changed.
void LobbyService::SetStake(Member& member, const Packet& packet) {
    const Reader in(packet);
    TableRoom* room = RoomOf(member);
    ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    if (!room || !table || !in.Has(16)) return;
    const std::uint16_t userId = table->seats[member.seat];
    if (room->Master() != userId) return Ignore(userId, packet, "not the table master");
    // Start copies base and tai into the game's settings and the tally, so a change during play
    // would make the table show a stake the game does not use.
    if (room->Playing()) return Ignore(userId, packet, "the game runs");
    const std::uint32_t base = in.U32(8);
    const std::uint32_t tai = in.U32(12);
    if (base == 0 || tai == 0 || base > kMaxStake || tai > kMaxStake)
        return Ignore(userId, packet, "stake out of range");
    table->base = base;
    table->tai = tai;
    ToTable(*table, NET_WAIT_TABLE_STAKE, WaitTableStakeBody(*table), false);
    ToLobby(NET_LOBBY_TABLE_STAKE, LobbyTableStakeBody(*table));
}

// The master may remove humans and computer players, but not himself and not during a game.
void LobbyService::Kick(std::uint16_t userId, Member& member, const Packet& packet) {
    const Reader in(packet);
    TableRoom* room = RoomOf(member);
    ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    if (!room || !table || !in.Has(10)) return Ignore(userId, packet, "not seated");
    if (room->Master() != userId) return Ignore(userId, packet, "not the table master");
    if (room->Playing()) return Ignore(userId, packet, "the game runs");
    const std::uint16_t target = in.U16(8);
    const auto seat = std::find(table->seats.begin(), table->seats.end(), target);
    // An empty seat holds 0, so find would succeed for a target of 0; the test keeps that from
    // passing as a player.
    if (target == 0 || target == userId || seat == table->seats.end())
        return Ignore(userId, packet, "no such player at the table");
    // Sent ahead of Unseat. The kicked player gets no NET_WAIT_PLAYER_LEAVE for himself, as his
    // seat is empty by the time that goes out.
    if (!IsComputer(target)) SendTo(target, NET_KICKED, KickedBody(0));
    Unseat(*table, static_cast<int>(seat - table->seats.begin()));
}

// Fills the empty seats with computer players, marks the table as in play, tells the clients, then
// hands the game a snapshot of the seats. A start by anyone but the master, or a second one during
// play, is only logged.
void LobbyService::Start(std::uint16_t userId, Member& member) {
    TableRoom* room = RoomOf(member);
    ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    if (!room || !table || room->Master() != userId || room->Playing()) {
        context_.log.Line("user " + std::to_string(userId) + ": start ignored");
        return;
    }
    for (int seat = 0; seat < 4; ++seat) {
        if (table->seats[seat] != 0) continue;
        // Takes the lowest computer id free at this table: with the first one already seated, the
        // next seat gets kFirstComputerId + 1. The ids are unique within a table, not across
        // tables.
        std::uint16_t id = LobbyModel::kFirstComputerId;
        while (std::find(table->seats.begin(), table->seats.end(), id) != table->seats.end())
            ++id;
        table->seats[seat] = id;
        ToLobby(NET_LOBBY_SEAT_TAKEN,
                LobbySeatTakenBody(*table, id, static_cast<std::uint8_t>(seat)));
    }
    table->started = table->inPlay = true;
    ToLobby(NET_LOBBY_TABLE_PLAYING, LobbyTablePlayingBody(table->number));
    // Sent before StartGame, so the clients hear of the beginning before any packet of the game
    // itself.
    ToTable(*table, NET_GAME_BEGIN, {}, false);

    std::array<TableSeat, 4> seats;
    for (int seat = 0; seat < 4; ++seat) {
        // The game works on this copy of name, points and picture; results come back through
        // OnPointsChanged.
        const WaitingPlayer player = Describe(*table, seat);
        TableSeat& to = seats[seat];
        to.userId = player.userId;
        to.accountId = player.accountId;
        to.name = player.name;
        to.points = player.points;
        to.computer = IsComputer(player.userId);
        to.master = player.master;
        to.iconType = player.iconType;
        to.avatarCode = player.avatarCode;
        // Computer players have no connection, so their `send` is left unset.
        if (!to.computer) {
            const std::uint16_t id = player.userId;
            to.send = [this, id](std::string_view framed) { send_(id, framed); };
        }
    }
    std::array<std::int64_t, 4> points{};
    for (int seat = 0; seat < 4; ++seat)
        points[std::size_t(seat)] = seats[std::size_t(seat)].points;
    // The tally begins with the same points and stake as the game. OnPointsChanged gives it the
    // game's new totals and gets each seat's change back. The points are read here because `seats`
    // is moved away below.
    tallies_[table->number] = GameTally(points, table->base, table->tai);
    TableGameSettings settings;
    settings.number = table->number;
    settings.base = table->base;
    settings.tai = table->tai;
    settings.mode = table->mode;
    settings.continuePoints = context_.config.continuePoints;
    context_.log.Line("table " + std::to_string(table->number) + " starts");
    const ServerLog& log = context_.log;
    room->StartGame(context_.loop, context_.random(), settings, std::move(seats), timings_,
                    &context_.stats, [&log](const std::string& line) { log.Line(line); });
    // The first hand starts after the master's start at the earliest.
    if (context_.config.tableWalls) {
        const std::uint16_t number = table->number;
        // Number and function are copied into the callback, which is used for later hands, long
        // after this call.
        auto walls = context_.config.tableWalls;
        room->Game()->SetSeatedWalls(
            [number, walls](int hand, const std::array<std::uint16_t, 4>& usersFromDealer) {
                return walls(number, hand, usersFromDealer);
            });
    }
}

// Code page at 8, text from 10, so at least 11 bytes are needed for one byte of text. The sender's
// name comes from the member, not from the packet.
void LobbyService::Chat(std::uint16_t userId, Member& member, const Packet& packet, bool lobby) {
    const Reader in(packet);
    if (!in.Has(11)) return;
    const std::string text = in.Text(10, kMaxChatText);
    if (text.empty()) return;
    // The sender shows its own line already; an echo would double it.
    const std::string body = ChatLineBody(in.U8(8), member.name, text);
    if (lobby) {
        if (!member.inLobby) return Ignore(userId, packet, "not in the lobby");
        ToLobby(NET_LOBBY_CHAT, body, userId);
        return;
    }
    const ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    if (!table) return Ignore(userId, packet, "not seated");
    TableRoom* room = RoomOf(member);
    // In the waiting room a line goes to entered players. During a game it goes to every seated
    // human, as `entered` says nothing about who is playing.
    ToTable(*table, NET_CHAT_LINE, body, !(room && room->Playing()), userId);
}

// Stores the picture for the account first, then copies it to the member, where Describe and
// SendPicture read it. A user without a table is done then: others see the change when he next
// sits down.
void LobbyService::SetAvatar(std::uint16_t userId, Member& member, const Packet& packet) {
    const char* why = "";
    if (!pictures_.Apply(member.accountId, packet, why)) return Ignore(userId, packet, why);
    const AccountPicture& picture = pictures_.Of(member.accountId);
    const std::uint8_t type = picture.iconType;
    member.avatar = picture.avatar;
    member.iconType = type;
    const ServerLobbyTable* table = context_.lobby.FindTable(member.table);
    if (!table) return;
    TableRoom* room = RoomOf(member);
    // The player hears of his own change too: it is what redraws his own seat.
    ToTable(*table, NET_PLAYER_ICON, PlayerIconBody(member.accountId, type, member.avatar),
            !(room && room->Playing()), 0);
}

void LobbyService::Progress(std::uint16_t userId, const Packet& packet) {
    const Reader in(packet);
    // The client asks nothing more until it has an answer, so every request gets one.
    const std::uint16_t number = in.Has(10) ? in.U16(8) : 0;
    std::uint8_t percent = 0;
    std::uint8_t winds = 11;
    std::uint32_t hand = 0;
    std::uint32_t round = 0;
    const auto found = rooms_.find(number);
    if (found != rooms_.end() && found->second->Playing()) {
        // Worked out from the hands finished, four to a round and 16 for the full count. After 6
        // hands: percent 600 / 16 = 37, winds (1 + 1) * 10 + 2 + 1 = 23, hand 7, round 2. After 16
        // the percent stays at 100 and the winds start over at 11.
        const int played = found->second->Game()->HandsPlayed();
        percent = static_cast<std::uint8_t>(std::min(100, played * 100 / 16));
        winds = static_cast<std::uint8_t>((played / 4 % 4 + 1) * 10 + played % 4 + 1);
        hand = static_cast<std::uint32_t>(played + 1);
        round = static_cast<std::uint32_t>(played / 4 + 1);
    }
    SendTo(userId, NET_TABLE_PROGRESS, TableProgressBody(number, percent, winds, hand, round));
}

// Any logged-in user may be asked about, not just those at the same table. Computer players have
// no account, so they show the starting points and empty statistics.
void LobbyService::Stats(std::uint16_t userId, const Packet& packet) {
    const Reader in(packet);
    if (!in.Has(10)) return Ignore(userId, packet, "short request");
    const std::uint16_t asked = in.U16(8);
    if (IsComputer(asked)) {
        SendTo(userId, NET_STATS,
               StatsBody(ComputerName(asked), AccountBook::kStartingPoints, ServerPlayerStats()));
        return;
    }
    const Member* member = FindMember(asked);
    if (!member) return Ignore(userId, packet, "no such user");
    const AccountRecord& record = accounts_[member->accountId];
    SendTo(userId, NET_STATS, StatsBody(member->name, record.points, record.stats));
}

// The one way out of a seat, for leaving, kicking and a lost connection. During a game a computer
// player takes over and the table lives on; otherwise the seat is emptied, and the table closes
// with its last human. An empty or invalid seat changes nothing.
void LobbyService::Unseat(ServerLobbyTable& table, int seat) {
    if (seat < 0 || seat > 3 || table.seats[seat] == 0) return;
    const std::uint16_t leaving = table.seats[seat];
    const auto found = rooms_.find(table.number);
    TableRoom* room = found == rooms_.end() ? nullptr : found->second.get();
    if (Member* member = FindMember(leaving)) {
        // The member stays logged in but is no longer tied to the table. OnLogout has to copy
        // table and seat before this.
        member->table = 0;
        member->seat = -1;
        member->entered = false;
    }
    const Member* leaver = FindMember(leaving);
    // A computer player's id doubles as its account id, as in Describe, so clients can match the
    // leave message to the entry they were given.
    const std::uint32_t account = IsComputer(leaving) ? leaving : leaver ? leaver->accountId : 0;
    context_.log.Line("user " + std::to_string(leaving) + " leaves table " +
                      std::to_string(table.number));
    if (seatObserver_ && !IsComputer(leaving)) seatObserver_(leaving, 0);

    if (room && room->Playing()) {
        // A computer player takes the seat until the game ends.
        std::uint16_t id = LobbyModel::kFirstComputerId;
        while (std::find(table.seats.begin(), table.seats.end(), id) != table.seats.end())
            ++id;
        // Replaced directly, without an empty moment, since the game needs all four seats filled.
        table.seats[seat] = id;
        ToLobby(NET_LOBBY_SEAT_LEFT,
                LobbySeatLeftBody(table, leaving, static_cast<std::uint8_t>(seat)));
        ToLobby(NET_LOBBY_SEAT_TAKEN,
                LobbySeatTakenBody(table, id, static_cast<std::uint8_t>(seat)));
        // The game tells its players of a new master itself; the room follows it, so the
        // waiting room after the game has the same master.
        if (room->Master() == leaving) {
            // The first human in seat order takes over. If none is left, the master stays as it
            // is, and OnGameOver closes the table.
            const auto human =
                std::find_if(table.seats.begin(), table.seats.end(),
                             [](std::uint16_t u) { return u != 0 && !IsComputer(u); });
            if (human != table.seats.end()) room->SetMaster(*human);
        }
        // Comes after the seat and the room's master are settled.
        room->Game()->OnSeatLeft(seat);
        return;
    }

    table.seats[seat] = 0;
    // The mark belongs to whoever sat here before the game. Left set, it would keep a computer
    // player that Start later puts in this seat from being removed after the game.
    if (room) room->waitingComputers[seat] = false;
    const bool humanLeft = std::any_of(table.seats.begin(), table.seats.end(),
                                       [](std::uint16_t id) { return id != 0 && !IsComputer(id); });
    if (!humanLeft && room) {
        // Copied because `table` refers to the entry RemoveTable takes away; it must not be used
        // after that.
        const std::uint16_t number = table.number;
        rooms_.erase(number);
        context_.lobby.RemoveTable(number);
        ToLobby(NET_LOBBY_TABLE_CLOSE, LobbyTableCloseBody(number));
        return;
    }
    // The seat is already empty, so this reaches the remaining players and not the leaver.
    ToTable(table, NET_WAIT_PLAYER_LEAVE, AccountIdBody(account), true);
    ToLobby(NET_LOBBY_SEAT_LEFT,
            LobbySeatLeftBody(table, leaving, static_cast<std::uint8_t>(seat)));
    if (room && room->Master() == leaving) {
        // Mastership passes to the first human in seat order, and the seated humans are told,
        // entered or not.
        for (std::uint16_t id : table.seats) {
            if (id == 0 || IsComputer(id)) continue;
            room->SetMaster(id);
            const Member* master = FindMember(id);
            ToTable(table, NET_WAIT_MASTER_CHANGE, AccountIdBody(master ? master->accountId : 0),
                    false);
            break;
        }
    }
}

// Turns the table back into a waiting room, or closes it if no human is left. Players who lost
// their connection lose their claim to a seat here, since there is no game to return to.
void LobbyService::OnGameOver(TableRoom& room) {
    ServerLobbyTable* table = context_.lobby.FindTable(room.Number());
    if (!table) return;
    context_.log.Line("table " + std::to_string(table->number) + ": the game is over");
    for (auto it = away_.begin(); it != away_.end();)
        it = it->second.table == table->number ? away_.erase(it) : std::next(it);
    tallies_.erase(table->number);
    // The lobby keeps a table's "started" once its first game began (the clients' copy has no
    // update that clears it); only the game in play ends.
    table->inPlay = false;
    ToLobby(NET_LOBBY_TABLE_STATE, LobbyTableStateBody(table->number, false));
    // The computer players that came with the start (or took a leaver's seat) go; the
    // humans enter the waiting room again.
    for (int seat = 0; seat < 4; ++seat) {
        const std::uint16_t id = table->seats[seat];
        if (IsComputer(id) && !room.waitingComputers[seat]) {
            table->seats[seat] = 0;
            ToLobby(NET_LOBBY_SEAT_LEFT,
                    LobbySeatLeftBody(*table, id, static_cast<std::uint8_t>(seat)));
        }
        // Lets the player's next NET_WAIT_ENTER through; EnterWaitingRoom would otherwise skip it
        // and send no seat list.
        if (Member* member = FindMember(id)) member->entered = false;
    }
    const bool humanLeft = std::any_of(table->seats.begin(), table->seats.end(),
                                       [](std::uint16_t id) { return id != 0 && !IsComputer(id); });
    if (humanLeft) return;
    // Copied before RemoveTable, after which `table` must not be read; the deferred call needs the
    // number as well.
    const std::uint16_t number = table->number;
    context_.lobby.RemoveTable(number);
    ToLobby(NET_LOBBY_TABLE_CLOSE, LobbyTableCloseBody(number));
    // The room is the caller: it goes once its call has returned.
    context_.loop.Defer([this, number] {
        const auto found = rooms_.find(number);
        // Checked again when the call runs: if the number has been opened anew by then, its room
        // has to stay.
        if (found != rooms_.end() && !context_.lobby.FindTable(number)) rooms_.erase(found);
    });
}

// Books a change of points to the accounts of the humans seated at that moment. Hands a computer
// player finishes for an absent player are booked to nobody.
void LobbyService::OnPointsChanged(TableRoom& room, const std::array<std::int64_t, 4>& points) {
    const ServerLobbyTable* table = context_.lobby.FindTable(room.Number());
    if (!table) return;
    // Settled before the seats are looked at, so the tally keeps up even for seats whose change is
    // not booked.
    const HandTally hand = tallies_[room.Number()].Settle(points);
    for (int seat = 0; seat < 4; ++seat) {
        const Member* member = FindMember(table->seats[seat]);
        if (!member || IsComputer(table->seats[seat])) continue;
        AccountRecord& record = accounts_[member->accountId];
        CountHand(record.stats, seat, hand);
        // The hand's change, not the game's copy of the points: what the account spent on
        // play time meanwhile stays spent.
        record.points += hand.change[std::size_t(seat)];
    }
}

// Builds the entry that seat lists, join messages and the game's seats are made from. For an id
// without a member it still gives id, chair and master, with the other fields at their defaults.
WaitingPlayer LobbyService::Describe(const ServerLobbyTable& table, int seat) const {
    WaitingPlayer player;
    const std::uint16_t id = table.seats[seat];
    player.userId = id;
    player.chair = static_cast<std::uint8_t>(seat);
    const auto room = rooms_.find(table.number);
    player.master = room != rooms_.end() && room->second->Master() == id;
    if (IsComputer(id)) {
        player.accountId = id;
        player.name = ComputerName(id);
        player.points = AccountBook::kStartingPoints;
        return player;
    }
    const auto member = members_.find(id);
    if (member == members_.end()) return player;
    const Member& m = member->second;
    player.accountId = m.accountId;
    player.name = m.name;
    player.points = PointsOf(id);
    player.iconType = m.iconType;
    // An avatar code goes inside the entry. For the other picture types the code stays empty, and
    // SendPicture takes the bytes from the member.
    if (m.iconType == kIconTypeAvatar) player.avatarCode = m.avatar;
    return player;
}

void LobbyService::SendPicture(std::uint16_t to, const WaitingPlayer& player) {
    // A seat entry has no room for picture bytes: they follow on their own.
    if (player.iconType != kIconTypeJpeg && player.iconType != kIconTypeGif) return;
    const Member* member = FindMember(player.userId);
    if (!member || member->avatar.empty()) return;
    SendTo(to, NET_PLAYER_ICON, PlayerIconBody(player.accountId, player.iconType, member->avatar));
}

// Null for an empty seat, a computer player or a user who has logged out. The pointer must not be
// kept past a logout, which erases the member.
LobbyService::Member* LobbyService::FindMember(std::uint16_t userId) {
    const auto found = members_.find(userId);
    return found == members_.end() ? nullptr : &found->second;
}

// Null without a seat, and also when the table has no room; callers check for both with one test.
TableRoom* LobbyService::RoomOf(const Member& member) {
    if (member.table == 0) return nullptr;
    const auto found = rooms_.find(member.table);
    return found == rooms_.end() ? nullptr : found->second.get();
}

// The 0 of an empty seat is not a computer player either, so a search for humans has to test for
// both.
bool LobbyService::IsComputer(std::uint16_t userId) {
    return userId >= LobbyModel::kFirstComputerId;
}

std::string LobbyService::ComputerName(std::uint16_t userId) {
    // 電腦1 to 電腦4
    return server_texts::kComputerName + std::to_string(userId - LobbyModel::kFirstComputerId + 1);
}

// Leaves a line in the log and sends the client nothing. Being void, it lets handlers write
// `return Ignore(...)` as a one-line exit.
void LobbyService::Ignore(std::uint16_t userId, const Packet& packet, const char* why) {
    context_.log.Line("user " + std::to_string(userId) + ": command " +
                      std::to_string(packet.command) + " ignored: " + why);
}
