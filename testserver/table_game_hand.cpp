// One hand at the table: the hand engine driven by the humans' answers and the computer
// players, and its events turned into the table commands each client receives.
#include "testserver/body_writer.h"
#include "testserver/rules/computer_player.h"
#include "testserver/server_texts.h"
#include "testserver/table_game_impl.h"

#include <algorithm>

namespace {

using rules::EventKind;
using rules::HandEngine;
using rules::Tile;

using server_texts::kTaiText;

// Flattens the melds into one tile list in meld order. The borders between melds are lost here, so
// a receiver needs the list from MeldKinds, built in the same order, to split it again.
std::vector<Tile> MeldTiles(const std::vector<rules::Meld>& melds) {
    std::vector<Tile> tiles;
    for (const rules::Meld& m : melds) {
        const std::vector<Tile> t = m.Tiles();
        tiles.insert(tiles.end(), t.begin(), t.end());
    }
    return tiles;
}

// One kind per meld, in the order MeldTiles uses; the two lists must always be built from the same
// melds.
std::vector<std::uint8_t> MeldKinds(const std::vector<rules::Meld>& melds) {
    std::vector<std::uint8_t> kinds;
    for (const rules::Meld& m : melds)
        kinds.push_back(m.WireKind());
    return kinds;
}

// Maps a win to the action code the clients are sent. A win on a discard and one on a robbed kong
// both leave the switch and share the plain win code, the one code for which SendWin also names
// the tile.
std::uint8_t WinAction(rules::WinKind kind) {
    switch (kind) {
    case rules::WinKind::kSelfDrawn:
        return rules::kClaimSelfDrawn;
    case rules::WinKind::kEightFlowers:
        return rules::kClaimEightFlowers;
    case rules::WinKind::kSevenRobOne:
        return rules::kClaimSevenRobOne;
    case rules::WinKind::kDiscard:
    case rules::WinKind::kRobbedKong:
        break;
    }
    return rules::kClaimWin;
}

} // namespace

// Sets up the next hand and stops at the dealer's roll. The engine is created here, but its events
// stay queued until Deal calls Drive, so no client sees a tile before the roll. The engine counts
// in seats and the connections in players: playerAt turns a seat into a player and seatOf goes the
// other way.
void TableGame::Impl::StartHand() {
    ClearWait();
    rules::Stakes stakes;
    stakes.base = settings.base;
    stakes.perTai = settings.tai;
    // The hand's randomness is derived from the game's seed and the hand number, so the n-th hand
    // can be repeated without replaying the ones before it.
    rules::HandSetup setup =
        progress.NextSetup(rules::Random::Derive(seed, std::uint64_t(hands)), stakes);
    if (walls) setup.wall = walls(hands);
    if (seatedWalls) {
        // Lists the user ids in turn order from the dealer: with dealer 2 the seats are asked in
        // the order 2, 3, 0, 1.
        std::array<std::uint16_t, 4> usersFromDealer{};
        for (int k = 0; k < 4; ++k)
            usersFromDealer[std::size_t(k)] = UserAt((setup.dealer + k) % 4);
        // Comes after the walls callback on purpose: when both are set, this wall replaces the
        // other.
        setup.wall = seatedWalls(hands, usersFromDealer);
    }
    hand = std::make_unique<HandEngine>(setup);
    // Until Deal sets this, the hand exists but has not been shown, and SendRestore must not
    // reveal anything of it.
    dealtOut = false;
    // The collected draw and deal flowers belong to the previous hand and have to be emptied
    // before new events are gathered.
    draw = PendingDraw();
    dealFlowers.clear();
    SendAll(NET_T_NEW_HAND, table_cmd::NewHand(std::uint16_t(progress.HandCode()),
                                               std::uint8_t(progress.StayCount())));
    const int dealer = playerAt[std::size_t(hand->Dealer())];
    const std::uint16_t s = NextSerial();
    SendAll(NET_T_ROLL_AGAIN,
            table_cmd::Prompt(s, seats[dealer].userId, std::uint8_t(timings.promptSeconds)));
    // A computer dealer has no roll to wait for, so the deal follows at once, in the same call.
    if (!IsHuman(dealer)) return Deal();
    StartWait(Wait::kRollAgain, {dealer}, timings.promptSeconds);
}

// Announces the deal and then lets Drive send the tiles. NET_T_NEW_DEAL must go out before Drive,
// because Drive's first act is to flush the queued deal events to the players.
void TableGame::Impl::Deal() {
    ClearWait();
    dealtOut = true;
    // Each entry holds the user id in the upper 16 bits and the hand wind in the lower: user
    // 0x0102 with wind 2 gives 0x01020002.
    std::array<std::uint32_t, 4> winds{};
    for (int seat = 0; seat < 4; ++seat)
        winds[std::size_t(seat)] =
            std::uint32_t(UserAt(seat)) << 16 | std::uint32_t(hand->HandWind(seat));
    SendAll(NET_T_NEW_DEAL, table_cmd::NewDeal(UserAt(hand->Dealer()), hand->Dice(), winds,
                                               std::uint8_t(timings.diceSeconds)));
    Drive();
}

// Asks for a discard under a fresh serial and starts a new wait with the full prompt time. Both
// Drive and a declined turn offer end up here.
void TableGame::Impl::PromptDiscard(int seat) {
    const int player = playerAt[std::size_t(seat)];
    const std::uint16_t s = NextSerial();
    SendTo(player, NET_T_DISCARD_PROMPT,
           table_cmd::Prompt(s, seats[player].userId, std::uint8_t(timings.promptSeconds)));
    StartWait(Wait::kDiscard, {player}, timings.promptSeconds);
}

namespace {

// The computer player's turn; a choice the rules refuse falls back to the best discard.
bool PlayComputerTurn(HandEngine& hand, int seat) {
    const rules::TurnChoice choice = rules::ComputerTurn(hand, seat);
    bool done = false;
    switch (choice.kind) {
    case rules::TurnChoice::kWin:
        done = hand.SelfDrawn(seat);
        break;
    case rules::TurnChoice::kKong:
        done = hand.Kong(seat, choice.tile);
        break;
    case rules::TurnChoice::kDiscard:
        done = hand.Discard(seat, choice.tile);
        break;
    }
    if (done) return true;
    const rules::SeatState& s = hand.Seat(seat);
    return hand.Discard(seat, rules::ChooseDiscard(s.concealed, s.SetsToMake(), hand.Turn()).tile);
}

// Used when a human's discard prompt runs out: unlike PlayComputerTurn it never declares a win or
// a kong, because that choice was not on offer at this prompt.
bool PlayComputerDiscard(HandEngine& hand, int seat) {
    const rules::SeatState& s = hand.Seat(seat);
    return hand.Discard(seat, rules::ChooseDiscard(s.concealed, s.SetsToMake(), hand.Turn()).tile);
}

// Tries the policy's claim first and, if the engine refuses it, a default ClaimChoice. False means
// that both were refused.
bool PlayComputerClaim(HandEngine& hand, int seat) {
    return hand.Claim(seat, rules::ComputerClaim(hand, seat)) ||
           hand.Claim(seat, rules::ClaimChoice());
}

// Lists what a human may declare on the turn besides discarding. An empty list means there is
// nothing to ask, and Drive goes straight to the discard prompt.
std::vector<table_cmd::ClaimEntry> TurnEntries(const rules::TurnOptions& turn) {
    std::vector<table_cmd::ClaimEntry> entries;
    if (turn.canWin) entries.push_back({rules::kClaimSelfDrawn, {}, 0});
    table_cmd::ClaimEntry kong{rules::kClaimKong, {}, 0};
    // Concealed kongs are marked by adding 100 to the tile, so that one list can hold both sorts:
    // tile 23 is offered as 123. HandleTurnReply takes the 100 off again.
    for (Tile t : turn.concealedKongs)
        kong.tiles.push_back(Tile(t + 100));
    for (Tile t : turn.addedKongs)
        kong.tiles.push_back(t);
    // One entry carries at most four kongs. The concealed ones were put in first, so added kongs
    // are the first to be cut: three concealed and two added lose the last added one.
    if (kong.tiles.size() > 4) kong.tiles.resize(4);
    kong.count = std::uint8_t(kong.tiles.size());
    if (kong.count) entries.push_back(kong);
    return entries;
}

// Turns the engine's offer for one seat into claim entries. Only the kong entry names the claimed
// tile, and only the chow entry lists whole runs.
std::vector<table_cmd::ClaimEntry> ClaimEntries(const rules::ClaimOffer& offer, Tile tile) {
    std::vector<table_cmd::ClaimEntry> entries;
    if (offer.mask & rules::kClaimWin) entries.push_back({rules::kClaimWin, {}, 0});
    if (offer.mask & rules::kClaimKong) entries.push_back({rules::kClaimKong, {tile}, 1});
    if (offer.mask & rules::kClaimPong) entries.push_back({rules::kClaimPong, {}, 0});
    if (offer.mask & rules::kClaimChow) {
        table_cmd::ClaimEntry chow{rules::kClaimChow, {}, 0};
        for (int i = 0; i < std::min(offer.chowCount, 3); ++i)
            chow.tiles.insert(chow.tiles.end(), offer.chows[std::size_t(i)].begin(),
                              offer.chows[std::size_t(i)].end());
        // The count is in runs, not tiles: two possible chows put six tiles in the list and give a
        // count of 2. At most three runs are sent.
        chow.count = std::uint8_t(chow.tiles.size() / 3);
        entries.push_back(chow);
    }
    return entries;
}

// Builds the mask from the entries themselves, so the two parts of a claim command cannot
// disagree.
std::uint8_t MaskOf(const std::vector<table_cmd::ClaimEntry>& entries) {
    std::uint8_t mask = 0;
    for (const auto& e : entries)
        mask |= e.kind;
    return mask;
}

} // namespace

// Advances the hand until it has to wait for a human or it ends. Computer steps are played inside
// the loop; a human's step sends a prompt, starts a wait and returns. The answer handlers and
// PlayFor then call Drive again to pick up from the engine's pending step.
void TableGame::Impl::Drive() {
    const auto secs = std::uint8_t(timings.promptSeconds);
    // A hand takes a few hundred steps; the bound only guards against a refused answer.
    for (int step = 0; step < 4000; ++step) {
        // Sends what the last step caused before the next prompt goes out, so a player is never
        // asked about a tile or discard the client has not been shown.
        FlushEvents();
        if (over) return;
        const HandEngine::Step pending = hand->Pending();
        if (pending == HandEngine::Step::kOver) return EndHand();
        const int actor = hand->Actor();
        // A negative actor gives player -1 instead of indexing playerAt. The claims step does not
        // use it and goes through the seats itself.
        const int player = actor >= 0 ? playerAt[std::size_t(actor)] : -1;
        bool done = true;
        switch (pending) {
        case HandEngine::Step::kDraw:
            if (IsHuman(player)) {
                SendTo(player, NET_T_DRAW_PROMPT,
                       table_cmd::Prompt(NextSerial(), seats[player].userId, secs));
                return StartWait(Wait::kDraw, {player}, timings.promptSeconds);
            }
            done = hand->Draw(actor);
            break;
        case HandEngine::Step::kTurn:
            if (IsHuman(player)) {
                const auto entries = TurnEntries(hand->Turn());
                // With no win or kong to offer, the player gets the discard prompt directly
                // instead of an empty claim window.
                if (entries.empty()) return PromptDiscard(actor);
                SendTo(player, NET_T_CLAIM_OPTIONS,
                       table_cmd::ClaimOptions(NextSerial(), seats[player].userId, secs,
                                               MaskOf(entries), entries));
                return StartWait(Wait::kTurnOffer, {player}, timings.promptSeconds);
            }
            done = PlayComputerTurn(*hand, actor);
            break;
        case HandEngine::Step::kReady:
            if (IsHuman(player)) {
                SendTo(player, NET_T_LISTEN_OFFER,
                       table_cmd::Prompt(NextSerial(), seats[player].userId, secs));
                return StartWait(Wait::kReady, {player}, timings.promptSeconds);
            }
            // Computer players always decline to declare ready.
            done = hand->AnswerReady(actor, false);
            break;
        case HandEngine::Step::kClaims: {
            // Offers first, so no computer's answer resolves the claims before the humans'.
            std::array<bool, 4> humans{};
            // The flags are kept by player, not by seat, because the wait and its awaited list are
            // kept by player too.
            bool any = false;
            for (int seat = 0; seat < 4; ++seat) {
                const int p = playerAt[std::size_t(seat)];
                if (hand->Offer(seat).mask && !hand->Answered(seat) && IsHuman(p))
                    humans[std::size_t(p)] = any = true;
            }
            // All humans asked about one discard share a serial. A new one is taken only if
            // somebody is asked; otherwise the value goes unused.
            const std::uint16_t s = any ? NextSerial() : serial;
            for (int seat = 0; seat < 4 && any; ++seat) {
                const int p = playerAt[std::size_t(seat)];
                if (!humans[std::size_t(p)]) continue;
                const auto entries = ClaimEntries(hand->Offer(seat), hand->ClaimTile());
                SendTo(p, NET_T_CLAIM_OPTIONS,
                       table_cmd::ClaimOptions(s, seats[p].userId, secs, MaskOf(entries), entries));
            }
            for (int seat = 0; seat < 4 && done; ++seat)
                if (hand->Offer(seat).mask && !hand->Answered(seat) &&
                    !humans[std::size_t(playerAt[std::size_t(seat)])])
                    done = PlayComputerClaim(*hand, seat);
            // With a human still to answer, the loop stops here until the last answer is in. With
            // none, the computers have settled the claims and the loop goes on to the next step.
            if (any && done) return StartWaitFor(Wait::kClaims, humans, timings.promptSeconds);
            break;
        }
        case HandEngine::Step::kOver:
            break;
        }
        if (!done) return Finish("the rules refused a computer player's answer");
    }
    Finish("the hand does not progress");
}

// Answers whatever the table is waiting for in the player's place. Cases that return hand control
// to a function which carries on by itself; those that break have changed the hand and need Drive
// to continue it.
void TableGame::Impl::PlayFor(int player, bool acknowledge) {
    const int seat = seatOf[std::size_t(player)];
    const std::uint16_t user = seats[player].userId;
    bool done = true;
    switch (wait) {
    case Wait::kNone:
        return;
    case Wait::kMasterStart:
        return Roll();
    case Wait::kRoll:
        return Dice();
    case Wait::kRollAgain:
        return Deal();
    case Wait::kTurnOffer:
        ClearWait();
        done = PlayComputerTurn(*hand, seat);
        break;
    case Wait::kDiscard:
        // The acknowledgement closes the client's discard prompt.
        if (acknowledge) SendTo(player, NET_T_PASS_ACK1, table_cmd::PassAck(user, 1));
        ClearWait();
        done = PlayComputerDiscard(*hand, seat);
        break;
    case Wait::kDraw:
        // The client did not take the tile itself: it is shown taken from the wall's front.
        if (acknowledge) SendTo(player, NET_T_PASS_ACK2, table_cmd::PassAck(user, 1));
        SendTo(player, NET_T_REDRAW, table_cmd::Redraw(user));
        ClearWait();
        done = hand->Draw(seat);
        break;
    case Wait::kReady:
        ClearWait();
        done = hand->AnswerReady(seat, false);
        break;
    case Wait::kClaims:
        // The wait is not cleared here, since other players may still owe an answer;
        // AfterClaimAnswer clears it after the last one.
        if (!PlayComputerClaim(*hand, seat)) return Finish("a claim could not be answered");
        return AfterClaimAnswer(player);
    case Wait::kContinue:
        // Marks only this player as ready to continue. The next hand starts when nobody is awaited
        // any more, so one player's time-out does not cut short another's wait.
        awaited[std::size_t(player)] = false;
        if (std::find(awaited.begin(), awaited.end(), true) != awaited.end()) return;
        ClearWait();
        return NextHand();
    }
    if (!done) return Finish("the rules refused a played-for answer");
    Drive();
}

// Handles the answer to a turn offer: the action is at b[14] and the kong tile at b[15], so b must
// hold at least 16 bytes. The wait is cleared only after the engine accepts, which leaves the
// prompt and its deadline standing after a refused answer.
void TableGame::Impl::HandleTurnReply(int player, const unsigned char* b, std::size_t) {
    const int seat = seatOf[std::size_t(player)];
    const std::uint8_t action = b[14];
    // Undoes the mark TurnEntries put on concealed kongs: 123 becomes tile 23, while an added
    // kong's 23 stays as it is.
    const Tile tile = Tile(b[15] > 100 ? b[15] - 100 : b[15]);
    bool done = false;
    // Declining the offer does not end the turn: the player still has to discard and is now
    // prompted for that.
    if (action == rules::kClaimNone) return PromptDiscard(seat);
    if (action == rules::kClaimSelfDrawn) done = hand->SelfDrawn(seat);
    if (action == rules::kClaimKong) done = hand->Kong(seat, tile);
    if (!done) return Ignore(player, "a turn answer the rules do not allow");
    ClearWait();
    Drive();
}

// Passes one human's claim to the engine. Bytes b[15] to b[17] are read only for a chow and name
// the whole run.
void TableGame::Impl::HandleClaimReply(int player, const unsigned char* b, std::size_t) {
    const int seat = seatOf[std::size_t(player)];
    rules::ClaimChoice choice;
    choice.action = b[14];
    if (choice.action == rules::kClaimChow) choice.run = {b[15], b[16], b[17]};
    // The check for an earlier answer comes first, so a second reply never reaches the engine and
    // cannot change a claim already made.
    if (hand->Answered(seat) || !hand->Claim(seat, choice))
        return Ignore(player, "a claim that was not offered");
    AfterClaimAnswer(player);
}

// Takes the player off the awaited list and resumes the hand only after the last answer. Calling
// Drive sooner would find the claims step still pending and send the offers again.
void TableGame::Impl::AfterClaimAnswer(int player) {
    awaited[std::size_t(player)] = false;
    if (std::find(awaited.begin(), awaited.end(), true) != awaited.end()) return;
    ClearWait();
    Drive();
}

void TableGame::Impl::HandleDiscard(int player, Tile tile) {
    const int seat = seatOf[std::size_t(player)];
    if (!hand->Discard(seat, tile)) {
        // No refusal command exists: the prompt goes out again, the deadline stays.
        Ignore(player, "a discard the rules do not allow (" + std::to_string(tile) + ")");
        SendTo(player, NET_T_DISCARD_PROMPT,
               table_cmd::Prompt(NextSerial(), seats[player].userId,
                                 std::uint8_t(timings.promptSeconds)));
        return;
    }
    ClearWait();
    Drive();
}

// Once the wait is cleared there is no prompt left to fall back on, so a refused draw ends the
// game instead of being ignored.
void TableGame::Impl::HandleDraw(int player) {
    ClearWait();
    if (!hand->Draw(seatOf[std::size_t(player)])) return Finish("the rules refused a draw");
    Drive();
}

void TableGame::Impl::HandleReady(int player, bool declare) {
    const int seat = seatOf[std::size_t(player)];
    ClearWait();
    // If the engine refuses the declaration, the player is taken as not declaring, and the hand
    // goes on. Only a refusal of that as well ends the game.
    if (!hand->AnswerReady(seat, declare) && !hand->AnswerReady(seat, false))
        return Finish("the rules refused a ready answer");
    Drive();
}

// Suggests the discard the computer policy would choose. Neither the hand nor the running wait
// changes, so the player's prompt stays open.
void TableGame::Impl::SendTip(int player) {
    const int seat = seatOf[std::size_t(player)];
    const rules::SeatState& s = hand->Seat(seat);
    SendTo(player, NET_T_TIPS,
           table_cmd::Tips(rules::ChooseDiscard(s.concealed, s.SetsToMake(), hand->Turn()).tile));
}

// Sends a collected draw as one flower command, if there were flowers, and one drawn tile. Say the
// drawn flower F is replaced by flower G and that by tile 12: the drawer gets (F,G),(G,12) and
// then 12, the others (F,0),(G,0) and then 0. Without a collected draw it does nothing.
void TableGame::Impl::FlushDraw() {
    if (draw.seat < 0) return;
    const int drawer = playerAt[std::size_t(draw.seat)];
    const std::uint16_t user = seats[drawer].userId;
    Tile last = draw.tile;
    if (!draw.flowers.empty()) {
        // The tile that stays in the hand is the last replacement; the tile first drawn was itself
        // a flower.
        last = draw.flowers.back().second;
        auto hidden = draw.flowers;
        for (auto& f : hidden)
            f.second = 0;
        for (int p = 0; p < 4; ++p)
            SendTo(p, NET_T_FLOWER, table_cmd::Flowers(user, p == drawer ? draw.flowers : hidden));
    }
    // A last flower without replacement ended the hand: no tile comes in.
    if (last)
        for (int p = 0; p < 4; ++p)
            SendTo(p, NET_T_TILE_DRAWN,
                   table_cmd::TileDrawn(user, p == drawer ? last : 0, !draw.back));
    // Resetting keeps the same draw from being sent twice, as FlushEvents calls this before nearly
    // every event and once more at the end.
    draw = PendingDraw();
}

// The flowers laid out in the deal, shown to every player (the replacements to their owners).
void TableGame::Impl::SendDealFlowers() {
    const std::uint32_t dealer = std::uint32_t(UserAt(hand->Dealer())) << 16;
    for (int to = 0; to < 4; ++to) {
        // An entry packs the user id, the flower and its replacement: user 0x0102, flower 35 and
        // tile 12 give 0x0102230C. The list opens with a dealer entry holding 1 in the flower's
        // place and closes with one holding 5, so it is never empty, even when no flower was
        // dealt.
        std::vector<std::uint32_t> entries{dealer | 1u << 8};
        for (const auto& [seat, f] : dealFlowers) {
            const bool own = playerAt[std::size_t(seat)] == to;
            entries.push_back(std::uint32_t(UserAt(seat)) << 16 | std::uint32_t(f.first) << 8 |
                              (own ? f.second : 0u));
        }
        entries.push_back(dealer | 5u << 8);
        SendTo(to, NET_T_DEAL_FLOWERS, table_cmd::DealFlowers(entries));
    }
    dealFlowers.clear();
}

// A chow, a pong or a kong shown to every player.
void TableGame::Impl::SendMeld(const rules::Event& e, std::uint16_t user, std::uint16_t from) {
    switch (e.kind) {
    case EventKind::kChow: {
        std::vector<Tile> rest(e.run.begin(), e.run.end());
        // Leaves the two tiles from the claimer's own hand. The claimed tile is then sent between
        // them: run 3, 4, 5 with 5 claimed goes out as 3, 5, 4. The run has to contain the claimed
        // tile for the erase to be valid.
        rest.erase(std::find(rest.begin(), rest.end(), e.tile));
        SendAll(NET_T_ACTION,
                table_cmd::Action(user, from, rules::kClaimChow, rest[0], e.tile, rest[1]));
        return;
    }
    case EventKind::kPong:
        SendAll(NET_T_ACTION, table_cmd::Action(user, from, rules::kClaimPong, e.tile));
        return;
    case EventKind::kKong:
        // A concealed or added kong takes no tile from another player, so both send 0 as the
        // source. The concealed one carries the same 100 mark as in the offer.
        if (e.meld == rules::MeldKind::kConcealedKong)
            SendAll(NET_T_ACTION,
                    table_cmd::Action(user, 0, rules::kClaimKong, std::uint8_t(e.tile + 100)));
        else if (e.meld == rules::MeldKind::kAddedKong)
            SendAll(NET_T_ACTION, table_cmd::Action(user, 0, rules::kClaimKong, e.tile, 1));
        else
            SendAll(NET_T_ACTION, table_cmd::Action(user, from, rules::kClaimKong, e.tile, 0, 2));
        return;
    default:
        return;
    }
}

// A win shown to every player.
void TableGame::Impl::SendWin(const rules::Event& e, std::uint16_t user, std::uint16_t from) {
    // The robbed tile went out of the robber's victim's hand without a word: shown as
    // that player's discard, it is the tile the client's RemoveLastDiscard on a win
    // takes, and every client's pool and the victim's count stay right.
    if (e.win == rules::WinKind::kRobbedKong)
        SendAll(NET_T_DISCARD_SHOW, table_cmd::DiscardShow(from, e.tile));
    // A robbed kong becomes a plain win here, which matches the discard just shown. Every other
    // action code sends tile 0.
    const std::uint8_t action = WinAction(e.win);
    SendAll(NET_T_ACTION,
            table_cmd::Action(user, from, action, action == rules::kClaimWin ? e.tile : 0));
}

// Turns the engine's queued events into commands, in the order they happened. A draw and its
// flowers arrive as separate events and are gathered in `draw` until the next event of another
// kind shows that they are complete.
void TableGame::Impl::FlushEvents() {
    for (const rules::Event& e : hand->Events()) {
        // The gathered draw has to go out before the event that follows it, or clients would see a
        // tile discarded or melded before it was drawn.
        if (e.kind != EventKind::kFlower) FlushDraw();
        const int p = e.seat >= 0 ? playerAt[std::size_t(e.seat)] : -1;
        const std::uint16_t user = p >= 0 ? seats[p].userId : 0;
        const std::uint16_t from = e.from >= 0 ? UserAt(e.from) : 0;
        switch (e.kind) {
        case EventKind::kDealt:
            // A dealt hand goes to its owner alone; the other players are not sent its tiles.
            SendTo(p, NET_T_DEAL, table_cmd::Deal(user, hand->Dice(), e.tiles));
            break;
        case EventKind::kDealFlower:
            dealFlowers.push_back({e.seat, {e.tile, e.replacement}});
            break;
        case EventKind::kDealDone:
            SendDealFlowers();
            break;
        case EventKind::kDrawn:
            draw.seat = e.seat;
            draw.tile = e.tile;
            draw.back = e.back;
            break;
        case EventKind::kFlower:
            // A flower for a seat without a gathered draw starts a new one, after sending whatever
            // another seat had open.
            if (draw.seat != e.seat) {
                FlushDraw();
                draw.seat = e.seat;
            }
            draw.flowers.push_back({e.tile, e.replacement});
            break;
        case EventKind::kDiscarded:
            SendAll(NET_T_DISCARD_SHOW, table_cmd::DiscardShow(user, e.tile));
            break;
        case EventKind::kReady:
            SendAll(NET_T_ACTION, table_cmd::Action(user, 0, rules::kClaimListen));
            break;
        case EventKind::kChow:
        case EventKind::kPong:
        case EventKind::kKong:
            SendMeld(e, user, from);
            break;
        case EventKind::kWon:
            SendWin(e, user, from);
            break;
        case EventKind::kExhausted:
            SendAll(NET_T_DRAWN_GAME, table_cmd::DrawnGame(6));
            break;
        }
    }
    // A draw is often the last event before a prompt, with nothing after it to push it out.
    FlushDraw();
    // Drive flushes on every step, so events left in the queue would be sent again.
    hand->ClearEvents();
}

// Puts the meld tiles first and the concealed tiles after them. The meld kinds tell the receiver
// where the one part ends and the other begins.
table_cmd::ShownHand TableGame::Impl::ShowHand(int seat) const {
    const rules::SeatState& s = hand->Seat(seat);
    table_cmd::ShownHand shown;
    shown.userId = UserAt(seat);
    shown.meldKinds = MeldKinds(s.melds);
    shown.tiles = MeldTiles(s.melds);
    const std::vector<Tile> concealed = hand->Concealed(seat);
    shown.tiles.insert(shown.tiles.end(), concealed.begin(), concealed.end());
    return shown;
}

// Settles and shows the finished hand. The order matters: hands are revealed first, then points
// are updated, so that the result, the low-points warning and the listener all get the new totals.
void TableGame::Impl::EndHand() {
    ClearWait();
    if (stats) ++stats->handsPlayed;
    const rules::HandResult& r = hand->Result();
    std::array<table_cmd::ShownHand, 4> shown;
    for (int seat = 0; seat < 4; ++seat)
        shown[std::size_t(seat)] = ShowHand(seat);
    SendAll(NET_T_HANDS_SHOW, table_cmd::HandsShow(hand->GetWall().Rest(), shown));
    // This array is by player, while the settlement's deltas are by seat; playerAt joins the two.
    std::array<std::int64_t, 4> points{};
    if (r.won)
        for (int seat = 0; seat < 4; ++seat)
            seats[playerAt[std::size_t(seat)]].points += r.settlement.delta[std::size_t(seat)];
    for (int p = 0; p < 4; ++p)
        points[std::size_t(p)] = seats[p].points;
    std::array<bool, 4> humans{};
    bool any = false;
    if (r.won) {
        table_cmd::ResultBody body;
        // One serial covers the result and with it every human's answer to the continue prompt.
        body.serial = NextSerial();
        body.seconds = std::uint8_t(timings.continueSeconds);
        body.winner.meldKinds = MeldKinds(r.hand.melds);
        body.winner.tiles = MeldTiles(r.hand.melds);
        body.winner.tiles.insert(body.winner.tiles.end(), r.hand.concealed.begin(),
                                 r.hand.concealed.end());
        // Goes last, after the concealed tiles. A zero means there is no separate winning tile to
        // add.
        if (r.hand.winningTile) body.winner.tiles.push_back(r.hand.winningTile);
        body.flowers = r.hand.flowers;
        for (const rules::TaiItem& item : r.score.items)
            body.items.push_back({item.id, item.tai});
        body.text = std::to_string(r.score.total) + kTaiText;
        for (int seat = 0; seat < 4; ++seat) {
            const std::int64_t delta = r.settlement.delta[std::size_t(seat)];
            table_cmd::ResultSeat& rs = body.seats[std::size_t(seat)];
            rs.userId = UserAt(seat);
            // The sign of the payment is carried by the kind and the amount is sent as a positive
            // number: a delta of -350 becomes kind 3 with amount 350. A seat that neither won nor
            // lost gets kind 0.
            rs.kind = seat == r.winner ? 1 : delta < 0 ? 3 : 0;
            rs.amount = std::uint32_t(delta < 0 ? -delta : delta);
            rs.points = seats[playerAt[std::size_t(seat)]].points;
        }
        // A player short of points hears so first: the warning is there when his continue
        // prompt opens.
        for (int p = 0; p < 4; ++p) {
            if (!IsHuman(p)) continue;
            humans[std::size_t(p)] = any = true;
            if (seats[p].points < std::int64_t(settings.continuePoints))
                SendTo(p, NET_T_LOW_POINTS,
                       table_cmd::LowPoints(seats[p].points, settings.continuePoints));
        }
        SendAll(NET_T_RESULT, table_cmd::Result(body));
    }
    listener.OnPointsChanged(points);
    // A won hand waits for the humans. If there are none, `any` stays false and the hand is
    // followed by the same pause as a drawn one.
    if (any) return StartWaitFor(Wait::kContinue, humans, timings.continueSeconds);
    // A drawn hand has no continue prompt: the next hand follows after a pause.
    pause = loop.StartTimer(std::chrono::milliseconds(timings.betweenHandsMs), [this] {
        // The timer has fired, so its id is dropped before NextHand runs and may start another.
        pause = 0;
        NextHand();
    });
}

// Sends a returning player the whole table in one command. It changes nothing in the hand, and
// other players get no message from here.
void TableGame::Impl::SendRestore(int player) {
    // Between hands (no hand yet, or the seats just changed) and before a hand's deal has gone
    // out (the dealer's roll is awaited) the table is shown as the commands so far left it: a
    // full wall and empty hands; what is due follows.
    const bool shown = hand && dealtOut;
    table_cmd::RestoreBody body;
    body.indicator = std::uint8_t(progress.HandCode());
    // Without a hand there are no dice to show, so three ones are sent in their place.
    body.dice = hand ? hand->Dice() : std::array<int, 3>{1, 1, 1};
    body.frontTaken = std::uint8_t(shown ? hand->GetWall().FrontTaken() : 0);
    // Counts down from 143 as tiles leave the back of the wall: five taken give 138.
    body.backCounter = std::uint8_t(143 - (shown ? hand->GetWall().BackTaken() : 0));
    if (shown)
        for (const rules::PoolTile& t : hand->Pool())
            body.pool.push_back(t.tile);
    for (int seat = 0; seat < 4; ++seat) {
        const int p = playerAt[std::size_t(seat)];
        table_cmd::RestoreSeat& rs = body.seats[std::size_t(seat)];
        rs.info = InfoOf(p);
        rs.autoplay = autoplay[std::size_t(p)];
        rs.seatWind = std::uint8_t(progress.GameWind(seat));
        // Before the first hand exists, the seat's game wind stands in for the hand wind.
        rs.handWind = std::uint8_t(hand ? hand->HandWind(seat) : progress.GameWind(seat));
        rs.stays = std::uint8_t(hand && seat == hand->Dealer() ? progress.StayCount() : 0);
        if (!shown) continue;
        const rules::SeatState& s = hand->Seat(seat);
        rs.listening = s.ready;
        rs.meldKinds = MeldKinds(s.melds);
        rs.flowers = s.flowers;
        rs.tiles = MeldTiles(s.melds);
        // The position counts from 1: three melds of three tiles fill places 1 to 9, so the
        // concealed tiles start at 10.
        rs.firstConcealed = int(rs.tiles.size()) + 1;
        // Only the returning player sees its own concealed tiles.
        const std::vector<Tile> concealed = hand->Concealed(seat);
        // Other players' tiles are sent as 0 instead of being left out, so the client still learns
        // how many each of them holds.
        for (Tile t : concealed)
            rs.tiles.push_back(p == player ? t : 0);
    }
    SendTo(player, NET_T_RESTORE, table_cmd::Restore(body));
}
