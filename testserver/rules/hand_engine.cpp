/*
 * Plays one hand as a state machine: each player action checks step_ and actor_, moves tiles,
 * appends an event and sets the next step. Deal opens the dealer's turn; a discard leads through
 * an optional ready answer to the claims, and these end in a meld, a win or the next seat's draw.
 * Flowers and kongs draw replacements before the turn starts. Win and Exhaust close the hand. A
 * refused action returns false and changes nothing.
 */
#include "testserver/rules/hand_engine.h"

#include "testserver/rules/hand_shape.h"
#include "testserver/rules/ready_distance.h"

#include <algorithm>

namespace rules {

namespace {

bool Contains(const std::vector<Tile>& tiles, Tile t) {
    return std::find(tiles.begin(), tiles.end(), t) != tiles.end();
}

} // namespace

// A locked tile overrides the forbidden pair. A forbidden tile is still allowed when the hand
// holds nothing else, so a turn cannot get stuck: with 5 and 2 forbidden, a hand of 5, 5, 2 may
// throw either.
bool DiscardAllowed(const TurnOptions& options, const TileCounts& concealed, Tile t) {
    const int k = KindOf(t);
    if (k < 0 || !concealed[k]) return false;
    if (options.locked) return t == options.locked;
    auto forbidden = [&](Tile x) { return x == options.forbidden[0] || x == options.forbidden[1]; };
    if (!forbidden(t)) return true;
    for (int other = 0; other < kKinds; ++other)
        if (concealed[other] && !forbidden(TileOfKind(other))) return false;
    return true;
}

// A setup wall that is not a full set is replaced by one made from random_, so random_ has to be
// initialised before wall_. The dice come from the same generator afterwards. The constructor also
// deals, so the hand may already be over by flowers when it returns.
HandEngine::HandEngine(const HandSetup& setup)
    : random_(setup.seed), wall_(Wall::IsFullSet(setup.wall) ? Wall(setup.wall) : Wall(random_)),
      dealer_(setup.dealer & 3), roundWind_(setup.roundWind & 3),
      streak_(std::max(0, setup.streak)), stakes_(setup.stakes) {
    for (int& d : dice_)
        d = int(random_.Below(6)) + 1;
    for (auto& s : seats_)
        s.melds.reserve(5);
    events_.reserve(256);
    pool_.reserve(96);
    Deal();
}

// Add and Remove change the counts and concealedCount together, and CheckInvariants compares the
// two. Flowers go to the seat's flower list instead.
void HandEngine::Add(int seat, Tile t) {
    ++seats_[seat].concealed[KindOf(t)];
    ++seats_[seat].concealedCount;
}

// The seat must hold n of t. DiscardAllowed, the turn options and the claim offers establish that
// before the callers get here.
void HandEngine::Remove(int seat, Tile t, int n) {
    seats_[seat].concealed[KindOf(t)] -= std::uint8_t(n);
    seats_[seat].concealedCount -= n;
}

void HandEngine::Deal() {
    // Four tiles a turn from the front, the dealer first, four turns each; the dealer's 17th.
    std::array<std::vector<Tile>, 4> dealt;
    for (int turn = 0; turn < 4; ++turn)
        for (int i = 0; i < 4; ++i)
            for (int n = 0; n < 4; ++n)
                dealt[(dealer_ + i) % 4].push_back(wall_.DrawFront());
    dealt[dealer_].push_back(wall_.DrawFront());

    // Each kDealt event carries the tiles as drawn, flowers included, and all four events precede
    // the first replacement.
    std::array<std::vector<Tile>, 4> flowers;
    for (int i = 0; i < 4; ++i) {
        const int seat = (dealer_ + i) % 4;
        Event e;
        e.kind = EventKind::kDealt;
        e.seat = std::int8_t(seat);
        e.tiles = dealt[seat];
        events_.push_back(std::move(e));
        for (Tile t : dealt[seat]) {
            if (IsFlower(t))
                flowers[seat].push_back(t);
            else
                Add(seat, t);
        }
    }
    // Flowers are set aside and replaced from the back, seat by seat from the dealer; a
    // replacement that is a flower is replaced in its turn. Every hand is whole before the
    // flowers are looked at for a win.
    for (int i = 0; i < 4; ++i) {
        const int seat = (dealer_ + i) % 4;
        // The size is read again on each pass, because a replacement that is a flower is appended
        // to the same list and must be handled too.
        for (std::size_t n = 0; n < flowers[seat].size(); ++n) {
            const Tile flower = flowers[seat][n];
            seats_[seat].flowers.push_back(flower);
            Event e;
            e.kind = EventKind::kDealFlower;
            e.seat = std::int8_t(seat);
            e.tile = flower;
            e.replacement = wall_.DrawBack();
            events_.push_back(e);
            if (IsFlower(e.replacement))
                flowers[seat].push_back(e.replacement);
            else
                Add(seat, e.replacement);
        }
    }
    Event done;
    done.kind = EventKind::kDealDone;
    events_.push_back(done);
    // The dealer's turn comes first, so that a win by the flowers leaves the dealer holding 17.
    StartTurn(dealer_, Start::kDeal);
    for (int seat = 0; seat < 4; ++seat) {
        if (seats_[seat].flowers.empty()) continue;
        const int winner = FlowerWinner(seat);
        if (winner >= 0) {
            FlowerWin(seat, winner);
            // Win has just set extra_ to -1, as a flower win has no winning tile. The dealer holds
            // the 17th tile whichever seat won.
            extra_ = dealer_;
            return;
        }
    }
}

// The seat must have at least one flower. Then, if another seat holds seven, the missing eighth is
// the one here.
int HandEngine::FlowerWinner(int seat) const {
    if (seats_[seat].flowers.size() == kFlowers) return seat;
    for (int other = 0; other < 4; ++other)
        if (other != seat && seats_[other].flowers.size() == kFlowers - 1) return other;
    return -1;
}

void HandEngine::FlowerWin(int seat, int winner) {
    if (winner == seat) {
        Win(seat, WinKind::kEightFlowers, -1, 0);
        return;
    }
    // The holder of seven takes the eighth.
    seats_[winner].flowers.push_back(seats_[seat].flowers.back());
    // The flower changes hands before Win runs, because Win copies the winner's flowers into the
    // hand it scores.
    seats_[seat].flowers.pop_back();
    Win(winner, WinKind::kSevenRobOne, seat, 0);
}

void HandEngine::TakeTile(int seat, Tile t, Start start) {
    // Every flower drawn in play gets its replacement, even the one that wins by the flowers
    // and the one that was the last drawable tile (from the dead wall then): a client takes a
    // tile from the wall's back for every flower shown, so the walls stay in step.
    // Then the flowers win, or the hand is drawn, with the drawer holding 17.
    bool last = false;
    int winner = -1;
    while (IsFlower(t)) {
        seats_[seat].flowers.push_back(t);
        // The first flower that decides the hand fixes the winner; further flowers in the same
        // chain do not change it.
        if (winner < 0) winner = FlowerWinner(seat);
        // Once the wall has nothing left to draw, this stays true, and the rest of the chain is
        // replaced from the dead wall.
        last = last || !wall_.CanDraw();
        Event e;
        e.kind = EventKind::kFlower;
        e.seat = std::int8_t(seat);
        e.tile = t;
        e.replacement = last ? wall_.DrawBackFromDeadWall() : wall_.DrawBack();
        events_.push_back(e);
        t = e.replacement;
        // A flower turns an ordinary draw into a replacement, which Win later reports in the
        // scoring context.
        start = Start::kReplacement;
    }
    Add(seat, t);
    // Set before StartTurn, which locks a ready seat to this tile.
    drawn_ = t;
    // Tested before the exhausted wall, so a deciding flower wins even when it was the last
    // drawable tile.
    if (winner >= 0) {
        FlowerWin(seat, winner);
        // Must follow FlowerWin, since Win writes extra_ itself. The drawer holds 17 even when
        // another seat wins with its flower.
        extra_ = seat;
        return;
    }
    if (last) {
        extra_ = seat;
        Exhaust();
        return;
    }
    StartTurn(seat, start);
}

void HandEngine::StartTurn(int seat, Start start, std::array<Tile, 2> forbidden) {
    step_ = Step::kTurn;
    actor_ = seat;
    start_ = start;
    // A deal or a claim brings no drawn tile. Without this reset, a tile from an earlier turn
    // would pass for the latest one.
    if (start == Start::kDeal || start == Start::kClaim) drawn_ = 0;
    // Read after the tile has left the wall, so a wall with nothing more to draw means this turn's
    // tile was the last.
    turnOnLastTile_ = (start == Start::kDraw || start == Start::kReplacement) && !wall_.CanDraw();
    const SeatState& s = seats_[seat];
    turn_ = TurnOptions();
    turn_.forbidden = forbidden;
    // A ready seat may throw only what it just drew. It can claim nothing but a win, so its turns
    // start with a drawn tile.
    if (s.ready) turn_.locked = drawn_;
    // After a chow or pong the seat goes straight to a discard; the win and the kongs are not
    // looked at.
    if (start == Start::kClaim) return;
    turn_.canWin = IsComplete(s.concealed, s.SetsToMake());
    // A kong needs a replacement tile, so none is listed once the wall cannot be drawn from.
    if (s.ready || !wall_.CanDraw()) return;
    for (int k = 0; k < kKinds; ++k)
        if (s.concealed[k] == 4) turn_.concealedKongs.push_back(TileOfKind(k));
    for (const Meld& m : s.melds)
        if (m.kind == MeldKind::kPong && s.concealed[KindOf(m.tile)])
            turn_.addedKongs.push_back(m.tile);
}

// NextTurn opens kDraw only while a tile can be drawn, so the wall is not asked again here.
bool HandEngine::Draw(int seat) {
    if (step_ != Step::kDraw || seat != actor_) return false;
    const Tile t = wall_.DrawFront();
    // Replacement draws are not counted, so a seat that meets a flower on its first draw still has
    // draws == 1 when Win checks the first go-round.
    ++seats_[seat].draws;
    Event e;
    e.kind = EventKind::kDrawn;
    e.seat = std::int8_t(seat);
    e.tile = t;
    events_.push_back(e);
    TakeTile(seat, t, Start::kDraw);
    return true;
}

// Kongs are offered only while a tile can be drawn, and nothing is drawn between the offer and
// this call, so the wall still has one to give.
void HandEngine::ReplacementDraw(int seat) {
    const Tile t = wall_.DrawBack();
    Event e;
    e.kind = EventKind::kDrawn;
    e.seat = std::int8_t(seat);
    e.tile = t;
    e.back = true;
    events_.push_back(e);
    TakeTile(seat, t, Start::kReplacement);
}

bool HandEngine::Discard(int seat, Tile t) {
    if (step_ != Step::kTurn || seat != actor_ || !DiscardAllowed(turn_, seats_[seat].concealed, t))
        return false;
    Remove(seat, t);
    ++seats_[seat].discards;
    pool_.push_back({seat, t});
    // Noted at the discard for Win, which flags a win on the last discard.
    lastDiscardIsLast_ = !wall_.CanDraw();
    claimTile_ = t;
    claimFrom_ = seat;
    Event e;
    e.kind = EventKind::kDiscarded;
    e.seat = std::int8_t(seat);
    e.tile = t;
    events_.push_back(e);
    // The ready question comes before the claims, so the declaration is recorded before anyone
    // takes the tile. A seat already ready is not asked again.
    if (!seats_[seat].ready && IsReady(seat)) {
        step_ = Step::kReady;
        actor_ = seat;
        return true;
    }
    OfferClaims();
    return true;
}

bool HandEngine::AnswerReady(int seat, bool declare) {
    if (step_ != Step::kReady || seat != actor_) return false;
    if (declare) {
        SeatState& s = seats_[seat];
        s.ready = true;
        // The discard just made is already counted, so 1 means the seat declared on its first. Any
        // meld by any seat, a concealed kong included, clears nothingClaimed_.
        s.readyFirst = s.discards == 1 && nothingClaimed_;
        Event e;
        e.kind = EventKind::kReady;
        e.seat = std::int8_t(seat);
        events_.push_back(e);
    }
    OfferClaims();
    return true;
}

void HandEngine::OfferClaims() {
    robbing_ = false;
    bool any = false;
    for (int seat = 0; seat < 4; ++seat) {
        const SeatState& s = seats_[seat];
        offers_[seat] = seat == claimFrom_
                            ? ClaimOffer()
                            : OfferFor(s.concealed, s.SetsToMake(), s.ready, claimTile_,
                                       seat == (claimFrom_ + 1) % 4, wall_.CanDraw());
        choices_[seat] = ClaimChoice();
        // A seat with nothing to claim counts as having answered, so Claim waits only for seats
        // with a real choice.
        answered_[seat] = offers_[seat].mask == 0;
        any |= offers_[seat].mask != 0;
    }
    if (any) {
        step_ = Step::kClaims;
        // Several seats may answer in this step, so no actor is set and Claim relies on answered_
        // instead.
        actor_ = -1;
        return;
    }
    NextTurn((claimFrom_ + 1) % 4);
}

void HandEngine::NextTurn(int seat) {
    if (!wall_.CanDraw()) {
        Exhaust();
        return;
    }
    step_ = Step::kDraw;
    actor_ = seat;
}

// Each seat answers once, in any order. Nothing is decided until the last answer is in, so a quick
// pong cannot beat a slower win.
bool HandEngine::Claim(int seat, const ClaimChoice& choice) {
    if (step_ != Step::kClaims || seat < 0 || seat > 3 || answered_[seat] ||
        !Accepts(offers_[seat], choice))
        return false;
    choices_[seat] = choice;
    answered_[seat] = true;
    if (std::all_of(answered_.begin(), answered_.end(), [](bool a) { return a; })) Resolve();
    return true;
}

void HandEngine::Resolve() {
    const int seat = ResolveClaims(choices_, claimFrom_);
    const Tile t = claimTile_;
    const int from = claimFrom_;
    // An added kong is settled apart from discards: its tile is not in the pool, and when all pass
    // the kong goes through instead of the next seat drawing.
    if (robbing_) {
        if (seat >= 0)
            Win(seat, WinKind::kRobbedKong, from, t);
        else
            CompleteAddedKong();
        return;
    }
    if (seat < 0) {
        NextTurn((from + 1) % 4);
        return;
    }
    const ClaimChoice choice = choices_[seat];
    if (choice.action == kClaimWin) {
        Win(seat, WinKind::kDiscard, from, t);
        return;
    }
    // The claimed tile moves from the pool into the meld and would be counted twice if it stayed.
    // It is the latest entry, as no discard happens while claims are open. A win has returned
    // above, because Win removes the tile itself.
    pool_.pop_back();
    nothingClaimed_ = false;
    SeatState& s = seats_[seat];
    Event e;
    e.seat = std::int8_t(seat);
    e.from = std::int8_t(from);
    e.tile = t;
    if (choice.action == kClaimChow) {
        // The run includes the claimed tile, which was never in this hand, so only the other two
        // are removed.
        for (Tile x : choice.run)
            if (x != t) Remove(seat, x);
        s.melds.push_back({MeldKind::kChow, choice.run[0], t, from});
        e.kind = EventKind::kChow;
        e.run = choice.run;
        events_.push_back(e);
        StartTurn(seat, Start::kClaim, ForbiddenAfterChow(choice.run, t));
        return;
    }
    if (choice.action == kClaimPong) {
        Remove(seat, t, 2);
        s.melds.push_back({MeldKind::kPong, t, t, from});
        e.kind = EventKind::kPong;
        events_.push_back(e);
        StartTurn(seat, Start::kClaim, {t, 0});
        return;
    }
    Remove(seat, t, 3);
    s.melds.push_back({MeldKind::kKong, t, t, from});
    e.kind = EventKind::kKong;
    e.meld = MeldKind::kKong;
    events_.push_back(e);
    ReplacementDraw(seat);
}

bool HandEngine::Kong(int seat, Tile t) {
    if (step_ != Step::kTurn || seat != actor_) return false;
    SeatState& s = seats_[seat];
    if (Contains(turn_.concealedKongs, t)) {
        // A concealed kong cannot be robbed here: it is melded at once, with no claimed tile and
        // no seat it came from.
        Remove(seat, t, 4);
        s.melds.push_back({MeldKind::kConcealedKong, t, 0, -1});
        KongMade(seat, t, MeldKind::kConcealedKong);
        return true;
    }
    if (!Contains(turn_.addedKongs, t)) return false;
    // The added tile is out of the hand while the others may rob it.
    Remove(seat, t);
    // The tile is now in neither a hand nor a meld. Holding it here lets CheckInvariants still
    // count it.
    inFlight_ = t;
    claimTile_ = t;
    claimFrom_ = seat;
    // Makes Resolve read the answers as robbing the kong. The meld stays a pong until
    // CompleteAddedKong changes it.
    robbing_ = true;
    bool any = false;
    for (int other = 0; other < 4; ++other) {
        const SeatState& o = seats_[other];
        offers_[other] = other == seat ? ClaimOffer() : RobOfferFor(o.concealed, o.SetsToMake(), t);
        choices_[other] = ClaimChoice();
        answered_[other] = offers_[other].mask == 0;
        any |= offers_[other].mask != 0;
    }
    if (any) {
        step_ = Step::kClaims;
        actor_ = -1;
        return true;
    }
    CompleteAddedKong();
    return true;
}

// Reached at once when nobody can rob the tile, or from Resolve after all have passed. The seat
// and tile come from claimFrom_ and inFlight_, which Kong set.
void HandEngine::CompleteAddedKong() {
    const int seat = claimFrom_;
    const Tile t = inFlight_;
    inFlight_ = 0;
    robbing_ = false;
    for (Meld& m : seats_[seat].melds)
        if (m.kind == MeldKind::kPong && m.tile == t) m.kind = MeldKind::kAddedKong;
    KongMade(seat, t, MeldKind::kAddedKong);
}

void HandEngine::KongMade(int seat, Tile t, MeldKind kind) {
    // This also covers kongs from the seat's own hand, so a concealed kong ends the chance of a
    // first go-round win.
    nothingClaimed_ = false;
    Event e;
    e.kind = EventKind::kKong;
    e.seat = std::int8_t(seat);
    e.tile = t;
    e.meld = kind;
    events_.push_back(e);
    ReplacementDraw(seat);
}

bool HandEngine::SelfDrawn(int seat) {
    if (step_ != Step::kTurn || seat != actor_ || !turn_.canWin) return false;
    // drawn_ is 0 only on the deal. The search then runs from the highest kind down, and Win
    // splits one copy of the tile found off the hand.
    Tile t = drawn_;
    if (!t) // the dealer's deal: no tile came last, any tile of the hand stands for it
        for (int k = kKinds - 1; k >= 0 && !t; --k)
            if (seats_[seat].concealed[k]) t = TileOfKind(k);
    Win(seat, WinKind::kSelfDrawn, -1, t);
    return true;
}

void HandEngine::Win(int seat, WinKind kind, int from, Tile tile) {
    SeatState& s = seats_[seat];
    // A win on a tile leaves the winner with 17. Flower wins pass 0, and their callers then name
    // the seat that holds the extra tile.
    extra_ = tile ? seat : -1;
    if (kind == WinKind::kDiscard) {
        // The discard moves from the pool into the winner's hand, so each tile stays in one place.
        pool_.pop_back();
        Add(seat, tile);
    } else if (kind == WinKind::kRobbedKong) {
        inFlight_ = 0;
        robbing_ = false;
        Add(seat, tile);
    }
    result_ = HandResult();
    result_.won = true;
    result_.winner = seat;
    result_.from = from;
    result_.kind = kind;
    result_.tile = tile;
    // The winning tile is in the counts by now, drawn earlier or added just above. One copy is
    // taken out so that the scored hand lists it apart from the rest.
    TileCounts before = s.concealed;
    if (tile) --before[KindOf(tile)];
    result_.hand.concealed = TilesOf(before);
    result_.hand.melds = s.melds;
    result_.hand.flowers = s.flowers;
    result_.hand.winningTile = tile;

    WinContext& c = result_.context;
    const bool selfDrawn = kind == WinKind::kSelfDrawn;
    c.kind = kind;
    c.seatWind = HandWind(seat);
    c.fromWind = from >= 0 ? HandWind(from) : -1;
    c.roundWind = roundWind_;
    c.streak = streak_;
    c.replacement = selfDrawn && start_ == Start::kReplacement;
    c.lastTile = selfDrawn ? turnOnLastTile_ : kind == WinKind::kDiscard && lastDiscardIsLast_;
    // The first go-round means the deal itself for the dealer and the first own draw for the
    // others. A win on a discard must come before the winner has drawn at all. A single meld at
    // the table rules out each case.
    if (selfDrawn)
        c.firstGoRound =
            nothingClaimed_ &&
            (seat == dealer_ ? start_ == Start::kDeal : s.draws == 1 && start_ != Start::kClaim);
    else
        c.firstGoRound =
            kind == WinKind::kDiscard && nothingClaimed_ && seat != dealer_ && s.draws == 0;
    c.ready = s.ready;
    c.readyFirst = s.readyFirst;

    result_.score = ScoreWin(result_.hand, c);
    // These wins name one payer in from; a self-drawn win and eight flowers pass -1 to Settle.
    const bool onePayer =
        kind == WinKind::kDiscard || kind == WinKind::kRobbedKong || kind == WinKind::kSevenRobOne;
    result_.settlement = Settle(result_.score, seat, onePayer ? from : -1, dealer_, stakes_);

    Event e;
    e.kind = EventKind::kWon;
    e.seat = std::int8_t(seat);
    e.from = std::int8_t(onePayer ? from : -1);
    e.tile = tile;
    e.win = kind;
    events_.push_back(e);
    step_ = Step::kOver;
    actor_ = -1;
}

// Coming from NextTurn, each seat holds 16. Coming from TakeTile, the drawer holds 17, so extra_
// is set before the call.
void HandEngine::Exhaust() {
    result_ = HandResult();
    Event e;
    e.kind = EventKind::kExhausted;
    events_.push_back(e);
    step_ = Step::kOver;
    actor_ = -1;
}

bool HandEngine::IsReady(int seat) const {
    const SeatState& s = seats_[seat];
    // A distance of 0 is not enough by itself: Waits must also name at least one tile.
    if (TilesToReady(s.concealed, s.SetsToMake()) != 0) return false;
    return !Waits(seat).empty();
}

std::vector<Tile> HandEngine::Waits(int seat) const {
    const SeatState& s = seats_[seat];
    // held adds the melded tiles to the concealed ones, so WaitingTiles sees each copy the seat
    // already has.
    TileCounts held = s.concealed;
    for (const Meld& m : s.melds)
        for (Tile t : m.Tiles())
            ++held[KindOf(t)];
    return WaitingTiles(s.concealed, s.SetsToMake(), held);
}

// Returns a text for the first rule found broken, or an empty string. It relies on each tile being
// in exactly one place: the wall, the pool, in flight, or a seat's hand, melds or flowers.
std::string HandEngine::CheckInvariants() const {
    TileCounts counts{};
    std::array<int, kFlowers> flowers{};
    int total = 0;
    auto count = [&](Tile t) {
        ++total;
        if (IsFlower(t))
            ++flowers[t - kFirstFlower];
        else if (IsPlayingTile(t))
            ++counts[KindOf(t)];
    };
    for (Tile t : wall_.Rest())
        count(t);
    for (const PoolTile& p : pool_)
        count(p.tile);
    if (inFlight_) count(inFlight_);
    for (int seat = 0; seat < 4; ++seat) {
        const SeatState& s = seats_[seat];
        for (Tile t : TilesOf(s.concealed))
            count(t);
        for (const Meld& m : s.melds)
            for (Tile t : m.Tiles())
                count(t);
        for (Tile f : s.flowers)
            count(f);
        if (s.concealedCount != TotalOf(s.concealed))
            return "seat " + std::to_string(seat) + ": concealed count out of step";
        if (s.melds.size() > 5) return "seat " + std::to_string(seat) + ": more than five melds";
        // Between actions one seat at most may hold 17: the one whose turn it is, or after the end
        // the one named by extra_.
        const bool holdsExtra =
            (step_ == Step::kTurn && seat == actor_) || (step_ == Step::kOver && seat == extra_);
        if (s.HandSize() != (holdsExtra ? 17 : 16))
            return "seat " + std::to_string(seat) + ": " + std::to_string(s.HandSize()) +
                   " tiles in hand";
    }
    // The total shows a lost or doubled tile; the counts per kind below also catch one tile turned
    // into another, which leaves the total unchanged.
    if (total != Wall::kSize) return std::to_string(total) + " tiles accounted for";
    for (int k = 0; k < kKinds; ++k)
        if (counts[k] != 4)
            return TileName(TileOfKind(k)) + " found " + std::to_string(counts[k]) + " times";
    for (int f = 0; f < kFlowers; ++f)
        if (flowers[f] != 1)
            return TileName(Tile(kFirstFlower + f)) + " found " + std::to_string(flowers[f]) +
                   " times";
    return "";
}

} // namespace rules
