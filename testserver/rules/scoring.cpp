/*
 * Checks a won hand and then adds up its Tai. CheckWinHand comes first, because ScoreWin indexes
 * its tallies by tile without checking again. ScoreWin fills one TaiList, an array indexed by
 * pattern id, in which the helpers enter what holds for the hand as a whole: way of winning,
 * flowers, honours and suits. BestReading then copies that list for each way of splitting the
 * concealed tiles, adds the patterns that depend on the split, and keeps the highest total. Finish
 * turns a list into a Score and is where replaced patterns drop out.
 */
#include "testserver/rules/scoring.h"

#include "testserver/rules/hand_shape.h"
#include "testserver/rules/tai_table.h"

#include <algorithm>
#include <array>

namespace rules {

namespace {

using TaiList = std::array<int, kTaiIdCount>; // Tai per id before replacements; 0 = absent

// Marks the replaced ids in a pass of their own, so a pattern is dropped whether its replacer has
// a lower or a higher id. A pattern that is itself replaced still removes the ones it replaces.
// Zeros in a replaces list are skipped as empty places.
Score Finish(const TaiList& tai) {
    std::array<bool, kTaiIdCount> replaced{};
    for (int id = 1; id < kTaiIdCount; ++id)
        if (tai[id])
            for (int r : TaiPatternOf(id).replaces)
                if (r) replaced[r] = true;
    Score score;
    for (int id = 1; id < kTaiIdCount; ++id) {
        if (!tai[id] || replaced[id]) continue;
        score.items.push_back({id, tai[id]});
        score.total += tai[id];
        // dealerTai is a part of total, not an addition to it.
        if (id == kTaiDealer || id == kTaiStreak) score.dealerTai += tai[id];
    }
    return score;
}

int Unit(int id) {
    return TaiPatternOf(id).tai;
}

// A chow is named by its lowest tile, so its value can be at most 7 (7-8-9).
bool ValidMeld(const Meld& m) {
    if (m.IsChow()) return IsSuited(m.tile) && ValueOf(m.tile) <= 7;
    return IsPlayingTile(m.tile);
}

} // namespace

// Returns the first fault found. The order matters: melds and tiles are validated before they are
// expanded and used as indexes into the counts, and the limit of five melds keeps `sets` from
// going negative.
std::string CheckWinHand(const WinHand& hand, WinKind kind) {
    if (hand.melds.size() > 5) return "more than five melds";
    for (const Meld& m : hand.melds)
        if (!ValidMeld(m)) return "a meld that is no chow, pong or kong";
    for (Tile t : hand.concealed)
        if (!IsPlayingTile(t)) return "a concealed tile that is no playing tile";
    std::array<bool, kFlowers> seen{};
    for (Tile f : hand.flowers) {
        if (!IsFlower(f)) return "a flower that is no flower";
        if (seen[f - kFirstFlower]) return "a flower twice";
        seen[f - kFirstFlower] = true;
    }
    // Each meld stands for one set, a kong too, so only the concealed tiles are measured: with two
    // melds `sets` is 3 and 3 x 3 + 1 = 10 concealed tiles are expected.
    const int sets = 5 - int(hand.melds.size());
    TileCounts all = CountsOf(hand.concealed);
    for (const Meld& m : hand.melds)
        for (Tile t : m.Tiles())
            ++all[KindOf(t)];
    if (kind == WinKind::kEightFlowers || kind == WinKind::kSevenRobOne) {
        // Duplicates were refused above, so a count of eight means all eight different flowers.
        if (hand.flowers.size() != kFlowers) return "a flower win without all eight flowers";
        if (hand.winningTile) return "a flower win with a winning tile";
        if (int(hand.concealed.size()) != 3 * sets + 1) return "a hand of other than 16 tiles";
    } else {
        if (!IsPlayingTile(hand.winningTile)) return "no winning tile";
        if (int(hand.concealed.size()) != 3 * sets + 1)
            return "a hand of other than 17 tiles with the winning tile";
        ++all[KindOf(hand.winningTile)];
    }
    // Covers melds, concealed tiles and the winning tile together, so a fifth copy is caught even
    // when it is spread over them.
    for (auto c : all)
        if (c > 4) return "more than four of a tile";
    if (hand.winningTile) {
        TileCounts full = CountsOf(hand.concealed);
        ++full[KindOf(hand.winningTile)];
        if (!IsComplete(full, sets)) return "not a winning hand";
    }
    return "";
}

namespace {

// The tallies of a hand that its patterns are scored on.
struct HandTally {
    int sets = 0;
    TileCounts before{}; // the concealed tiles before the winning tile
    TileCounts full{};   // the concealed tiles with the winning tile
    TileCounts held{};   // the whole hand before the winning tile
    int exposed = 0, concealedKongs = 0, chowMelds = 0;
};

// Needs a real winning tile, so the flower wins must not come here. `before` and `full` leave the
// melds out while `held` includes them. Each concealed meld is counted as a concealed kong and
// does not make the hand exposed.
HandTally TallyOf(const WinHand& hand) {
    HandTally t;
    t.sets = 5 - int(hand.melds.size());
    t.before = CountsOf(hand.concealed);
    t.full = t.before;
    ++t.full[KindOf(hand.winningTile)];
    t.held = t.before;
    for (const Meld& m : hand.melds) {
        for (Tile tile : m.Tiles())
            ++t.held[KindOf(tile)];
        t.exposed += !m.IsConcealed();
        t.concealedKongs += m.IsConcealed();
        t.chowMelds += m.IsChow();
    }
    return t;
}

// Ways of winning.
void AddWaysOfWinning(TaiList& tai, const WinContext& ctx, const HandTally& t) {
    const bool selfDrawn = ctx.kind == WinKind::kSelfDrawn;
    const bool onDiscard = ctx.kind == WinKind::kDiscard || ctx.kind == WinKind::kRobbedKong;
    if (t.exposed == 0 && onDiscard) tai[kTaiConcealed] = Unit(kTaiConcealed);
    if (selfDrawn) tai[kTaiSelfDrawn] = Unit(kTaiSelfDrawn);
    if (t.exposed == 0 && selfDrawn) tai[kTaiConcealedSelfDrawn] = Unit(kTaiConcealedSelfDrawn);
    // The wait is judged on the hand as it stood before the winning tile; exactly one waiting tile
    // counts, whatever shape it completes.
    if (WaitingTiles(t.before, t.sets, t.held).size() == 1)
        tai[kTaiSingleWait] = Unit(kTaiSingleWait);
    if (ctx.kind == WinKind::kRobbedKong) tai[kTaiRobbingKong] = Unit(kTaiRobbingKong);
    if (selfDrawn && ctx.replacement) tai[kTaiKongBloom] = Unit(kTaiKongBloom);
    if (selfDrawn && ctx.lastTile) tai[kTaiLastDraw] = Unit(kTaiLastDraw);
    if (ctx.kind == WinKind::kDiscard && ctx.lastTile) tai[kTaiLastDiscard] = Unit(kTaiLastDiscard);
    // Five exposed melds leave a single concealed tile waiting for its pair. A concealed kong
    // among the melds rules this out, since it is not counted in `exposed`.
    if (t.exposed == 5)
        tai[selfDrawn ? kTaiHalfBeg : kTaiFullBeg] = Unit(selfDrawn ? kTaiHalfBeg : kTaiFullBeg);
    // Seat wind 0 is the dealer, who can only get the self-drawn pattern here. A robbed kong earns
    // none of the three.
    if (ctx.firstGoRound) {
        if (selfDrawn)
            tai[ctx.seatWind == 0 ? kTaiHeavenly : kTaiEarthly] =
                Unit(ctx.seatWind == 0 ? kTaiHeavenly : kTaiEarthly);
        else if (ctx.kind == WinKind::kDiscard && ctx.seatWind != 0)
            tai[kTaiHuman] = Unit(kTaiHuman);
    }
    if (ctx.ready) tai[kTaiReady] = Unit(kTaiReady);
    if (ctx.ready && ctx.readyFirst) tai[kTaiEarlyReady] = Unit(kTaiEarlyReady);
}

// Flowers.
void AddFlowers(TaiList& tai, const WinHand& hand, const WinContext& ctx) {
    int ownFlowers = 0;
    std::array<bool, kFlowers> has{};
    for (Tile f : hand.flowers) {
        has[f - kFirstFlower] = true;
        // Flowers run in two series of four, so offsets 1 and 5 both belong to seat wind 1 and a
        // player can hold at most two of their own. With none, the product is 0, which means
        // absent.
        ownFlowers += (f - kFirstFlower) % 4 == ctx.seatWind;
    }
    tai[kTaiOwnFlower] = Unit(kTaiOwnFlower) * ownFlowers;
    const int flowerSets =
        int(has[0] && has[1] && has[2] && has[3]) + int(has[4] && has[5] && has[6] && has[7]);
    tai[kTaiFlowerSet] = Unit(kTaiFlowerSet) * flowerSets;
}

// Honours: a complete hand holds each honour as a pong (3), a pair (2) or not at all.
void AddHonours(TaiList& tai, const WinHand& hand, const WinContext& ctx, const TileCounts& full) {
    TileCounts pongs{};
    for (const Meld& m : hand.melds)
        if (m.IsPongOrKong()) ++pongs[KindOf(m.tile)];
    // Melds and concealed tiles are kept apart in the input, so a pong may come from either.
    // `full` holds no meld tiles, which is why a pair can be read from it alone as a count of
    // exactly two.
    for (int k = 27; k < kKinds; ++k)
        pongs[k] += full[k] >= 3;
    auto pong = [&](Tile t) { return pongs[KindOf(t)] > 0; };
    auto pair = [&](Tile t) { return full[KindOf(t)] == 2; };
    int windPongs = 0, dragonPongs = 0;
    bool windPair = false, dragonPair = false;
    for (int w = 0; w < 4; ++w) {
        windPongs += pong(WindTile(w));
        windPair |= pair(WindTile(w));
    }
    for (Tile d = kRed; d <= kWhite; ++d) {
        dragonPongs += pong(d);
        dragonPair |= pair(d);
    }
    // The two wind checks are independent: one pong of a wind that is both the round's and the
    // seat's scores both patterns.
    if (pong(WindTile(ctx.roundWind))) tai[kTaiRoundWind] = Unit(kTaiRoundWind);
    if (pong(WindTile(ctx.seatWind))) tai[kTaiSeatWind] = Unit(kTaiSeatWind);
    tai[kTaiDragonPong] = Unit(kTaiDragonPong) * dragonPongs;
    if (dragonPongs == 2 && dragonPair) tai[kTaiSmallDragons] = Unit(kTaiSmallDragons);
    if (dragonPongs == 3) tai[kTaiBigDragons] = Unit(kTaiBigDragons);
    if (windPongs == 3 && windPair) tai[kTaiSmallWinds] = Unit(kTaiSmallWinds);
    if (windPongs == 4) tai[kTaiBigWinds] = Unit(kTaiBigWinds);
}

// Suits; true when the hand holds honours.
bool AddSuits(TaiList& tai, const WinHand& hand, const TileCounts& full) {
    TileCounts all = full;
    for (const Meld& m : hand.melds)
        for (Tile t : m.Tiles())
            ++all[KindOf(t)];
    int suits = 0;
    for (int s = 0; s < 3; ++s)
        suits += std::any_of(all.begin() + 9 * s, all.begin() + 9 * s + 9, [](int c) { return c; });
    const bool honours = std::any_of(all.begin() + 27, all.end(), [](int c) { return c; });
    if (suits == 1 && honours) tai[kTaiMixedSuit] = Unit(kTaiMixedSuit);
    if (suits == 1 && !honours) tai[kTaiPureSuit] = Unit(kTaiPureSuit);
    if (suits == 0) tai[kTaiAllHonours] = Unit(kTaiAllHonours);

    return honours;
}

// What depends on the reading of the hand: its concealed pongs, all pongs, 平胡. On a
// discard the set the winning tile finished is an exposed one.
Score BestReading(const TaiList& tai, const WinHand& hand, const WinContext& ctx,
                  const HandTally& t, bool honours) {
    const bool onDiscard = ctx.kind == WinKind::kDiscard || ctx.kind == WinKind::kRobbedKong;
    Score best;
    bool first = true;
    for (const Decomposition& d : Decompositions(t.full, t.sets)) {
        // The winning tile may fit several blocks, and each is tried as the one it finished. With
        // 5-5-5-6-7 in hand and a discarded 5, the tiles split into 5-5-5 and 5-6-7. Taken as
        // finishing the pong, the concealed pongs are 1 - 1 = 0; taken as finishing the chow, the
        // pong stays concealed and counts 1.
        for (int w = 0; w < d.count; ++w) {
            const Block& finished = d.blocks[w];
            if (!finished.Holds(hand.winningTile)) continue;
            int pongBlocks = 0, chowBlocks = 0;
            for (int i = 0; i < d.count; ++i) {
                pongBlocks += d.blocks[i].kind == Block::kPong;
                chowBlocks += d.blocks[i].kind == Block::kChow;
            }
            const int concealedPongs =
                t.concealedKongs + pongBlocks - int(onDiscard && finished.kind == Block::kPong);
            TaiList reading = tai;
            // Four concealed pongs enter both the three and the four pattern; which of them remain
            // is decided by the replaces lists in Finish.
            if (concealedPongs >= 3) reading[kTaiThreeConcealed] = Unit(kTaiThreeConcealed);
            if (concealedPongs >= 4) reading[kTaiFourConcealed] = Unit(kTaiFourConcealed);
            if (concealedPongs >= 5) reading[kTaiFiveConcealed] = Unit(kTaiFiveConcealed);
            if (chowBlocks == 0 && t.chowMelds == 0) reading[kTaiAllPongs] = Unit(kTaiAllPongs);
            // 平胡 needs a win on another player's tile, no honours or flowers, chows only in melds
            // and concealed blocks, and a winning tile that finished a chow from a two-sided wait.
            if (onDiscard && !honours && hand.flowers.empty() &&
                t.chowMelds == int(hand.melds.size()) && pongBlocks == 0 &&
                finished.kind == Block::kChow &&
                ShapeOf(finished, hand.winningTile) == WaitShape::kTwoSided)
                reading[kTaiPingHu] = Unit(kTaiPingHu);
            Score score = Finish(reading);
            // `first` lets a reading with a total of 0 be taken too. On equal totals the earlier
            // reading stays.
            if (first || score.total > best.total) best = std::move(score);
            first = false;
        }
    }
    return first ? Finish(tai) : best;
}

} // namespace

Score ScoreWin(const WinHand& hand, const WinContext& ctx) {
    TaiList tai{};
    const bool selfDrawn = ctx.kind == WinKind::kSelfDrawn;
    const bool everyonePays = selfDrawn || ctx.kind == WinKind::kEightFlowers;
    // When everyone pays, the dealer is always a party, as winner or as one of the payers, so
    // these Tai are entered even if the winner is not the dealer. A streak of 0 gives 0 Tai and so
    // no item.
    if (ctx.seatWind == 0 || ctx.fromWind == 0 || everyonePays) {
        tai[kTaiDealer] = Unit(kTaiDealer);
        tai[kTaiStreak] = Unit(kTaiStreak) * ctx.streak;
    }
    if (ctx.kind == WinKind::kEightFlowers || ctx.kind == WinKind::kSevenRobOne) {
        // The flowers win on their own; the tiles in hand score nothing.
        const int id = ctx.kind == WinKind::kEightFlowers ? kTaiEightFlowers : kTaiSevenRobOne;
        tai[id] = Unit(id);
        return Finish(tai);
    }

    const HandTally t = TallyOf(hand);
    AddWaysOfWinning(tai, ctx, t);
    AddFlowers(tai, hand, ctx);
    AddHonours(tai, hand, ctx, t.full);
    const bool honours = AddSuits(tai, hand, t.full);
    return BestReading(tai, hand, ctx, t, honours);
}

} // namespace rules
