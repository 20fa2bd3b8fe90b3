#include "testserver/table_game.h"

#include "testserver/body_writer.h"
#include "testserver/lobby_model.h"
#include "testserver/server_texts.h"
#include "testserver/table_game_impl.h"

#include <algorithm>

namespace {

using server_texts::kComputerName;

std::uint16_t ReadU16(const unsigned char* b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

} // namespace

TableGame::Impl::Impl(TableGame& game, EventLoop& eventLoop, std::uint64_t gameSeed,
                      const TableGameSettings& gameSettings, std::array<TableSeat, 4> gameSeats,
                      Listener& gameListener, const TableTimings& gameTimings)
    : owner(game), loop(eventLoop), seed(gameSeed), settings(gameSettings), timings(gameTimings),
      listener(gameListener), seats(std::move(gameSeats)),
      random(rules::Random::Derive(gameSeed, ~0ull)) {
    for (TableSeat& s : seats)
        if (s.computer) s.send = nullptr;
}

void TableGame::Impl::Log(const std::string& text) const {
    if (log) log("table " + std::to_string(settings.number) + ": " + text);
}

void TableGame::Impl::Ignore(int player, const std::string& why) {
    ++ignored;
    if (stats) ++stats->tableRequestsIgnored;
    Log("ignored from seat " + std::to_string(player) + ": " + why);
}

bool TableGame::Impl::AnyHuman() const {
    for (int p = 0; p < 4; ++p)
        if (IsHuman(p)) return true;
    return false;
}

int TableGame::Impl::MasterPlayer() const {
    for (int p = 0; p < 4; ++p)
        if (seats[p].master) return p;
    return 0;
}

void TableGame::Impl::SendTo(int player, std::uint16_t command, const std::string& body) const {
    if (!IsHuman(player)) return;
    const std::string bytes = FramePacketBytes(command, body);
    seats[player].send(bytes);
}

void TableGame::Impl::SendAll(std::uint16_t command, const std::string& body, int except) const {
    const std::string bytes = FramePacketBytes(command, body);
    for (int p = 0; p < 4; ++p)
        if (p != except && IsHuman(p)) seats[p].send(bytes);
}

std::uint16_t TableGame::Impl::NextSerial() {
    // 0 is what the client sends in requests that carry no serial.
    if (++serial == 0) serial = 1;
    return serial;
}

void TableGame::Impl::StartWait(Wait kind, std::initializer_list<int> players, int seconds) {
    std::array<bool, 4> which{};
    for (int p : players)
        which[p] = true;
    StartWaitFor(kind, which, seconds);
}

void TableGame::Impl::StartWaitFor(Wait kind, const std::array<bool, 4>& players, int seconds) {
    ClearWait();
    wait = kind;
    awaited = players;
    const int ms =
        timings.replyTimeoutMs > 0 ? timings.replyTimeoutMs : seconds * 1000 + timings.replyGraceMs;
    timer = loop.StartTimer(std::chrono::milliseconds(ms), [this] {
        timer = 0;
        OnTimeout();
    });
}

void TableGame::Impl::ClearWait() {
    if (timer) loop.CancelTimer(timer);
    timer = 0;
    wait = Wait::kNone;
    awaited = {};
}

void TableGame::Impl::OnTimeout() {
    for (int p = 0; p < 4 && wait != Wait::kNone; ++p) {
        if (!awaited[p]) continue;
        Log("seat " + std::to_string(p) + " did not answer in time: played for");
        if (stats) ++stats->tableTimeouts;
        PlayFor(p, true);
    }
}

table_cmd::SeatInfo TableGame::Impl::InfoOf(int player) const {
    const TableSeat& s = seats[player];
    table_cmd::SeatInfo info;
    info.userId = s.userId;
    info.accountId = s.computer ? 0 : s.accountId;
    info.points = s.points;
    info.name = s.computer && s.name.empty() ? kComputerName : s.name;
    info.master = s.master;
    info.chair = std::uint8_t(seatOf[player]);
    if (!s.computer) {
        info.iconType = s.iconType;
        info.avatarCode = s.avatarCode;
    }
    return info;
}

void TableGame::Impl::SendReset() {
    std::array<table_cmd::SeatInfo, 4> infos;
    for (int seat = 0; seat < 4; ++seat)
        infos[seat] = InfoOf(playerAt[seat]);
    SendAll(NET_T_RESET,
            table_cmd::Reset(std::uint8_t(timings.masterStartSeconds), settings.base, infos));
}

void TableGame::Impl::BeginMasterStart(int seconds) {
    const int master = MasterPlayer();
    if (!IsHuman(master)) return Roll();
    StartWait(Wait::kMasterStart, {master}, seconds);
}

void TableGame::Impl::Roll() {
    ClearWait();
    const int master = MasterPlayer();
    const std::uint16_t s = NextSerial();
    SendAll(NET_T_ROLL_PROMPT,
            table_cmd::Prompt(s, seats[master].userId, std::uint8_t(timings.promptSeconds)));
    if (!IsHuman(master)) return Dice();
    StartWait(Wait::kRoll, {master}, timings.promptSeconds);
}

void TableGame::Impl::Dice() {
    ClearWait();
    std::array<int, 3> faces{};
    for (int& f : faces)
        f = int(random.Below(6)) + 1;
    std::array<rules::Tile, 6> tiles{};
    std::array<std::uint32_t, 4> winds{};
    for (int seat = 0; seat < 4; ++seat) {
        const int wind = progress.GameWind(seat);
        tiles[std::size_t(seat)] = rules::WindTile(wind);
        winds[std::size_t(seat)] = std::uint32_t(UserAt(seat)) << 16 | std::uint32_t(wind);
    }
    SendAll(NET_T_DICE, table_cmd::Dice(seats[MasterPlayer()].userId, faces, tiles, winds,
                                        std::uint8_t(timings.diceSeconds)));
    StartHand();
}

void TableGame::Impl::NextHand() {
    pause = 0;
    if (over) return;
    progress.Advance(hand->Result());
    ++hands;
    hand.reset();
    if (!AnyHuman()) return Finish("no player is left");
    if (!progress.Finished()) return StartHand();
    // Four rounds are over: the players change seats and the master starts the next game.
    const std::array<int, 4> moves = rules::ChangeSeats(random);
    std::array<int, 4> next{};
    for (int seat = 0; seat < 4; ++seat)
        next[std::size_t(moves[std::size_t(seat)])] = playerAt[std::size_t(seat)];
    playerAt = next;
    for (int seat = 0; seat < 4; ++seat)
        seatOf[std::size_t(playerAt[std::size_t(seat)])] = seat;
    progress = rules::GameProgress();
    SendAll(NET_T_CHANGE_SEATS, std::string());
    // The client gives its master 5 seconds after the seat change before it starts by itself.
    BeginMasterStart(5);
}

void TableGame::Impl::Finish(const std::string& why) {
    if (over) return;
    over = true;
    ClearWait();
    if (pause) loop.CancelTimer(pause);
    pause = 0;
    Log("game over: " + why);
    std::weak_ptr<bool> still = alive;
    loop.Defer([this, still] {
        if (still.lock()) listener.OnGameOver();
    });
}

void TableGame::Impl::OnPacket(int player, const unsigned char* b, std::size_t length) {
    if (over) return;
    if (length < 8) return Ignore(player, "a request without its head");
    const std::uint16_t command = ReadU16(b, 4);
    if (command == NET_WAIT_SEATS_ACK) return; // the end of a restore: nothing to do
    if (length < 12) return Ignore(player, "a request shorter than 12 bytes");
    const std::uint16_t gotSerial = ReadU16(b, 8);
    const std::uint16_t user = ReadU16(b, 10);
    if (user != seats[player].userId)
        return Ignore(player, "command " + std::to_string(command) + " for another user");
    const bool awaitedHere = wait != Wait::kNone && awaited[player];
    const bool serialOk = gotSerial == serial;
    auto stale = [&] {
        Ignore(player, "command " + std::to_string(command) +
                           (awaitedHere ? " with a stale serial" : " not awaited"));
    };
    switch (command) {
    case NET_T_MASTER_START:
        if (wait != Wait::kMasterStart || !awaitedHere) return stale();
        return Roll();
    case NET_T_ROLL:
        if (wait != Wait::kRoll || !awaitedHere || !serialOk) return stale();
        return Dice();
    case NET_T_ROLL_AGAIN_REPLY:
        if (wait != Wait::kRollAgain || !awaitedHere || !serialOk) return stale();
        return Deal();
    case NET_T_DISCARD:
        if (wait != Wait::kDiscard || !awaitedHere || !serialOk) return stale();
        if (length < 13) return Ignore(player, "a discard without its tile");
        return HandleDiscard(player, b[12]);
    case NET_T_LISTEN_REPLY:
        if (wait != Wait::kReady || !awaitedHere || !serialOk) return stale();
        return HandleReady(player, length >= 13 && b[12] == rules::kClaimListen);
    case NET_T_DRAW:
        if (wait != Wait::kDraw || !awaitedHere || !serialOk) return stale();
        return HandleDraw(player);
    case NET_T_CLAIM_REPLY:
        if (!awaitedHere || !serialOk) return stale();
        if (length < 18) return Ignore(player, "a claim reply shorter than 18 bytes");
        if (wait == Wait::kTurnOffer) return HandleTurnReply(player, b, length);
        if (wait == Wait::kClaims) return HandleClaimReply(player, b, length);
        return stale();
    case NET_T_AUTO_ACT:
        if (!awaitedHere || !serialOk) return stale();
        if (wait == Wait::kMasterStart || wait == Wait::kContinue) return stale();
        return PlayFor(player, false);
    case NET_T_PASS_REQ:
        if (!awaitedHere || (wait != Wait::kDiscard && wait != Wait::kDraw)) {
            // The client waits for an answer before it lets its prompt go on.
            SendTo(player, wait == Wait::kDraw ? NET_T_PASS_ACK2 : NET_T_PASS_ACK1,
                   table_cmd::PassAck(seats[player].userId, 2));
            return Ignore(player, "a pass request out of turn");
        }
        return PlayFor(player, true);
    case NET_T_AUTOPLAY:
        if (length < 13) return Ignore(player, "an auto-play request without its state");
        autoplay[std::size_t(player)] = b[12] != 0;
        return SendAll(NET_T_SEAT_AUTOPLAY,
                       table_cmd::SeatAutoplay(seats[player].userId, b[12] ? 1 : 0), player);
    case NET_T_TIPS_REQ:
        if (wait != Wait::kDiscard || !awaitedHere) return stale();
        return SendTip(player);
    case NET_T_CONTINUE:
        if (wait != Wait::kContinue || !awaitedHere || !serialOk) return stale();
        awaited[std::size_t(player)] = false;
        if (std::find(awaited.begin(), awaited.end(), true) != awaited.end()) return;
        ClearWait();
        return NextHand();
    default:
        return Ignore(player, "command " + std::to_string(command) + " is no table request");
    }
}

void TableGame::Impl::OnSeatLeft(int player) {
    if (over || !IsHuman(player)) return;
    std::array<bool, 4> used{};
    for (const TableSeat& s : seats)
        if (s.userId >= LobbyModel::kFirstComputerId)
            used[std::size_t(s.userId - LobbyModel::kFirstComputerId)] = true;
    const std::size_t free = std::size_t(std::find(used.begin(), used.end(), false) - used.begin());
    const std::uint16_t computer = std::uint16_t(LobbyModel::kFirstComputerId + free);
    away[std::size_t(player)] = seats[player];
    isAway[std::size_t(player)] = true;
    TableSeat& s = seats[player];
    const std::uint16_t leaving = s.userId;
    const bool wasMaster = s.master;
    s = TableSeat();
    s.userId = computer;
    s.name = kComputerName;
    s.points = away[std::size_t(player)].points;
    s.computer = true;
    autoplay[std::size_t(player)] = false;
    Log("seat " + std::to_string(player) + " left: a computer player takes it");
    SendAll(NET_T_PLAYER_LEFT, table_cmd::PlayerLeft(leaving, computer));
    if (wasMaster) {
        for (int p = 0; p < 4; ++p)
            if (IsHuman(p)) {
                seats[p].master = true;
                SendAll(NET_T_MASTER, table_cmd::Master(seats[p].accountId));
                break;
            }
        if (!AnyHuman()) seats[player].master = true;
    }
    if (!AnyHuman()) return Finish("no player is left");
    if (wait == Wait::kNone || !awaited[std::size_t(player)]) return;
    // Played for in a later turn: the room may call this from inside its own handlers.
    std::weak_ptr<bool> still = alive;
    const Wait kind = wait;
    const std::uint16_t at = serial;
    loop.Defer([this, still, player, kind, at] {
        if (still.lock() && !over && wait == kind && serial == at && awaited[std::size_t(player)])
            PlayFor(player, false);
    });
}

void TableGame::Impl::OnSeatReturned(int player, std::uint16_t userId, SeatSender send) {
    if (over || !isAway[std::size_t(player)] || !send) {
        Log("seat " + std::to_string(player) + " cannot return");
        return;
    }
    const std::uint16_t computer = seats[player].userId;
    const bool master = seats[player].master;
    const std::int64_t points = seats[player].points; // won and lost by the computer meanwhile
    seats[player] = away[std::size_t(player)];
    seats[player].userId = userId;
    seats[player].points = points;
    seats[player].master = master;
    seats[player].send = std::move(send);
    isAway[std::size_t(player)] = false;
    Log("seat " + std::to_string(player) + " returned");
    SendAll(NET_T_PLAYER_JOINED, table_cmd::PlayerJoined(InfoOf(player), computer), player);
    // The client is on its welcome screen: only the restore takes it to the table.
    SendRestore(player);
}

TableGame::TableGame(EventLoop& loop, std::uint64_t seed, const TableGameSettings& settings,
                     std::array<TableSeat, 4> seats, Listener& listener,
                     const TableTimings& timings)
    : impl_(std::make_unique<Impl>(*this, loop, seed, settings, std::move(seats), listener,
                                   timings)) {}

TableGame::~TableGame() {
    impl_->ClearWait();
    if (impl_->pause) impl_->loop.CancelTimer(impl_->pause);
}

void TableGame::SetLog(std::function<void(const std::string&)> log) {
    impl_->log = std::move(log);
}
void TableGame::SetStats(ServerStats* stats) {
    impl_->stats = stats;
}
void TableGame::SetWalls(std::function<std::vector<rules::Tile>(int hand)> walls) {
    impl_->walls = std::move(walls);
}

void TableGame::SetSeatedWalls(SeatedWalls walls) {
    impl_->seatedWalls = std::move(walls);
}

void TableGame::Start() {
    if (impl_->over || impl_->wait != Impl::Wait::kNone || impl_->hand) return;
    impl_->SendReset();
    impl_->BeginMasterStart(impl_->timings.masterStartSeconds);
}

void TableGame::OnPacket(int seat, const Packet& packet, std::size_t length) {
    if (seat < 0 || seat > 3) return;
    if (!impl_->IsHuman(seat)) return impl_->Ignore(seat, "a request for a computer's seat");
    impl_->OnPacket(seat, packet.Bytes(), std::min<std::size_t>(length, packet.Length()));
}

void TableGame::OnSeatLeft(int seat) {
    if (seat >= 0 && seat <= 3) impl_->OnSeatLeft(seat);
}

void TableGame::OnSeatReturned(int seat, std::uint16_t userId, SeatSender send) {
    if (seat >= 0 && seat <= 3) impl_->OnSeatReturned(seat, userId, std::move(send));
}

const TableSeat& TableGame::Seat(int seat) const {
    return impl_->seats[std::size_t(seat & 3)];
}
bool TableGame::Over() const {
    return impl_->over;
}
int TableGame::HandsPlayed() const {
    return impl_->hands;
}
bool TableGame::ViewHand(HandView& view) const {
    const Impl& i = *impl_;
    if (!i.hand || !i.dealtOut) return false;
    view = HandView();
    for (const rules::PoolTile& t : i.hand->Pool())
        view.pool.push_back(t.tile);
    view.frontTaken = i.hand->GetWall().FrontTaken();
    view.backTaken = i.hand->GetWall().BackTaken();
    for (int seat = 0; seat < 4; ++seat) {
        const rules::SeatState& s = i.hand->Seat(seat);
        HandView::Seat& v = view.seats[std::size_t(seat)];
        v.userId = i.UserAt(seat);
        v.concealed = s.concealedCount;
        v.melds = int(s.melds.size());
        for (const rules::Meld& m : s.melds)
            v.meldTiles += int(m.Tiles().size());
        v.flowers = int(s.flowers.size());
    }
    return true;
}

std::size_t TableGame::IgnoredRequests() const {
    return impl_->ignored;
}
