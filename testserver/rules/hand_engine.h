// One hand of the game as a state machine. It deals, replaces flowers, draws replacement tiles
// and checks for flower wins by itself, and stops wherever a player must decide: draw (the
// draw prompt), turn (discard, win, kong), ready (declare or not after a discard), claims
// (every seat that may claim a discard, or rob an added kong, answers; the standing claim is
// then applied). The caller (the game server, a computer player, a scripted test) answers
// through the calls below; an answer that the rules do not allow is refused with false and
// changes nothing. Every step is appended to Events() for the caller to show.
//
// Seats are 0-3 in turn order. The dealer's seat wind is east, the others follow in turn
// order.
#pragma once

#include "testserver/rules/claims.h"
#include "testserver/rules/hand_event.h"
#include "testserver/rules/meld.h"
#include "testserver/rules/payments.h"
#include "testserver/rules/random.h"
#include "testserver/rules/scoring.h"
#include "testserver/rules/wall.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rules {

struct HandSetup {
    std::uint64_t seed = 0; // shuffles the wall and rolls the dice
    std::vector<Tile> wall; // a stacked wall, front first; empty (or not the full set): shuffled
    int dealer = 0;
    int roundWind = 0; // 0 east .. 3 north
    int streak = 0;    // the dealer's stays so far (連莊)
    Stakes stakes;
};

struct TurnOptions {
    bool canWin = false; // the hand is complete on a draw (or the dealer's deal)
    std::vector<Tile> concealedKongs;
    std::vector<Tile> addedKongs;
    Tile locked = 0; // declared ready: only this tile, the one just drawn, may go
    // Right after a chow or pong the claimed tile (and, after a chow at an end of its run, the
    // tile that would have made the same run) may not go, unless nothing else can.
    std::array<Tile, 2> forbidden{};
};

// Whether `t` may be discarded from `concealed` under the turn's restrictions.
bool DiscardAllowed(const TurnOptions& options, const TileCounts& concealed, Tile t);

struct SeatState {
    TileCounts concealed{};
    int concealedCount = 0;
    std::vector<Meld> melds;
    std::vector<Tile> flowers;
    bool ready = false;
    bool readyFirst = false; // declared with the first discard, nothing claimed before
    int draws = 0;           // turns begun with a draw from the front
    int discards = 0;

    int SetsToMake() const { return 5 - int(melds.size()); }
    // Tiles counting each meld as three (a kong is one set): 16, or 17 while holding a new tile.
    int HandSize() const { return concealedCount + 3 * int(melds.size()); }
};

struct PoolTile {
    int seat;
    Tile tile;
};

struct HandResult {
    bool won = false; // false: the hand was drawn and nobody pays
    int winner = -1;
    int from = -1; // the discarder, the player whose kong was robbed or whose flower was
    WinKind kind = WinKind::kDiscard;
    Tile tile = 0;
    WinHand hand;
    WinContext context;
    Score score;
    Settlement settlement;
};

class HandEngine {
public:
    enum class Step : std::uint8_t { kDraw, kTurn, kReady, kClaims, kOver };

    explicit HandEngine(const HandSetup& setup);

    Step Pending() const { return step_; }
    // The seat to draw, to act on its turn, or to answer the ready offer.
    int Actor() const { return actor_; }
    const TurnOptions& Turn() const { return turn_; }
    // The tile the actor drew for this turn (0 after a claim or on the dealer's first turn).
    Tile Drawn() const { return drawn_; }
    const ClaimOffer& Offer(int seat) const { return offers_[seat]; }
    bool Answered(int seat) const { return answered_[seat]; }
    bool RobbingKong() const { return robbing_; }
    Tile ClaimTile() const { return claimTile_; }
    int ClaimFrom() const { return claimFrom_; }

    bool Draw(int seat);
    bool Discard(int seat, Tile t);
    bool SelfDrawn(int seat);
    // A concealed kong of four concealed tiles, or the tile added to an own pong.
    bool Kong(int seat, Tile t);
    bool AnswerReady(int seat, bool declare);
    bool Claim(int seat, const ClaimChoice& choice);

    const std::vector<Event>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

    const SeatState& Seat(int seat) const { return seats_[seat]; }
    // The seat's concealed tiles in code order.
    std::vector<Tile> Concealed(int seat) const { return TilesOf(seats_[seat].concealed); }
    const Wall& GetWall() const { return wall_; }
    const std::vector<PoolTile>& Pool() const { return pool_; }
    const std::array<int, 3>& Dice() const { return dice_; }
    int Dealer() const { return dealer_; }
    int RoundWind() const { return roundWind_; }
    int Streak() const { return streak_; }
    int HandWind(int seat) const { return (seat - dealer_ + 4) % 4; }
    // The tiles a seat holding 16 waits for; empty when it is not ready.
    std::vector<Tile> Waits(int seat) const;
    const HandResult& Result() const { return result_; }

    // "" while all 144 tiles are accounted for (wall, hands, melds, flowers, discards) and
    // every hand holds 16 tiles (17 for the seat on its turn and the winner); else the fault.
    std::string CheckInvariants() const;

private:
    enum class Start : std::uint8_t { kDeal, kDraw, kReplacement, kClaim };

    void Deal();
    void Add(int seat, Tile t);
    void Remove(int seat, Tile t, int n = 1);
    // Puts a drawn tile into the hand, replacing flowers, and starts the turn (unless the
    // flowers ended the hand).
    void TakeTile(int seat, Tile t, Start start);
    // The seat set a flower aside (its last one): the winner it makes (itself with eight, or
    // the holder of seven robbing that flower), or -1.
    int FlowerWinner(int seat) const;
    void FlowerWin(int seat, int winner);
    void StartTurn(int seat, Start start, std::array<Tile, 2> forbidden = {});
    void ReplacementDraw(int seat);
    void OfferClaims();
    void Resolve();
    void NextTurn(int seat);
    void CompleteAddedKong();
    // A kong is down: record it, then the seat draws its replacement tile.
    void KongMade(int seat, Tile t, MeldKind kind);
    void Win(int seat, WinKind kind, int from, Tile tile);
    void Exhaust();
    bool IsReady(int seat) const;

    Random random_;
    Wall wall_;
    std::array<int, 3> dice_{};
    int dealer_;
    int roundWind_;
    int streak_;
    Stakes stakes_;
    std::array<SeatState, 4> seats_;
    std::vector<PoolTile> pool_;
    std::vector<Event> events_;

    Step step_ = Step::kOver;
    int actor_ = -1;
    Start start_ = Start::kDeal;
    TurnOptions turn_;
    Tile drawn_ = 0;
    bool turnOnLastTile_ = false;
    bool lastDiscardIsLast_ = false;
    bool nothingClaimed_ = true;

    std::array<ClaimOffer, 4> offers_{};
    std::array<ClaimChoice, 4> choices_{};
    std::array<bool, 4> answered_{};
    bool robbing_ = false;
    Tile claimTile_ = 0;
    int claimFrom_ = -1;
    Tile inFlight_ = 0; // the tile of an added kong while others may rob it
    // The seat holding 17 tiles once the hand is over: the winner with its winning tile, the
    // dealer when flowers won on the deal, nobody when they won on a draw.
    int extra_ = -1;

    HandResult result_;
};

} // namespace rules
