/*
 * Drives the hand engine with four policies and gathers statistics and a digest of what happened.
 * RunSelfPlay takes each hand's setup from GameProgress, lets PlayStep answer one pending decision
 * at a time, and feeds the events between steps to Count. After the hand CountResult tallies its
 * outcome and the progress advances. Policies are indexed by player in RunSelfPlay but by seat in
 * PlayStep, and playerAt translates between the two.
 */
#include "testserver/rules/self_play.h"

#include "testserver/rules/game_progress.h"

namespace rules {

namespace {

// An FNV-1a hash. It takes a value's bytes from lowest to highest by shifting, so the result does
// not depend on the machine's byte order, but it does depend on the order of the Add calls.
class Digest {
public:
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001B3ull;
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

void Count(const Event& e, SelfPlayStats& stats, Digest& digest) {
    // Each field gets its own place in the word. Seat and from go through uint8_t first: a -1
    // would otherwise widen to all ones and cover every field above it, whereas now it fills just
    // its 8 bits with 0xFF. Changing this layout changes every digest.
    digest.Add(std::uint64_t(e.kind) | std::uint64_t(std::uint8_t(e.seat)) << 8 |
               std::uint64_t(std::uint8_t(e.from)) << 16 | std::uint64_t(e.tile) << 24 |
               std::uint64_t(e.replacement) << 32 | std::uint64_t(e.back) << 40 |
               std::uint64_t(e.run[0]) << 48);
    for (Tile t : e.tiles)
        digest.Add(t);
    switch (e.kind) {
    case EventKind::kChow:
        ++stats.chows;
        break;
    case EventKind::kPong:
        ++stats.pongs;
        break;
    case EventKind::kKong:
        ++stats.kongs;
        break;
    case EventKind::kReady:
        ++stats.readies;
        break;
    default:
        break;
    }
}

void CountResult(const HandResult& r, SelfPlayStats& stats, Digest& digest) {
    // A hand without a winner adds nothing here; its events are already in the digest.
    if (!r.won) {
        ++stats.drawn;
        return;
    }
    switch (r.kind) {
    case WinKind::kDiscard:
        ++stats.onDiscard;
        break;
    case WinKind::kSelfDrawn:
        ++stats.selfDrawn;
        break;
    case WinKind::kRobbedKong:
        ++stats.robbedKong;
        break;
    case WinKind::kEightFlowers:
        ++stats.eightFlowers;
        break;
    case WinKind::kSevenRobOne:
        ++stats.sevenRobOne;
        break;
    }
    for (const TaiItem& item : r.score.items) {
        ++stats.patterns[item.id];
        digest.Add(std::uint64_t(item.id) << 8 | std::uint64_t(item.tai));
    }
    // A payer's negative amount wraps to a fixed 64-bit pattern, so losses hash the same
    // everywhere.
    for (auto d : r.settlement.delta)
        digest.Add(std::uint64_t(d));
}

} // namespace

// `players` is indexed by seat here. A draw needs no decision, so no policy is asked.
bool PlayStep(HandEngine& hand, const std::array<PlayerPolicy*, 4>& players) {
    const int actor = hand.Actor();
    switch (hand.Pending()) {
    case HandEngine::Step::kDraw:
        return hand.Draw(actor);
    case HandEngine::Step::kReady:
        return hand.AnswerReady(actor, players[actor]->ChooseReady(hand, actor));
    case HandEngine::Step::kTurn: {
        const TurnChoice choice = players[actor]->ChooseTurn(hand, actor);
        switch (choice.kind) {
        case TurnChoice::kWin:
            return hand.SelfDrawn(actor);
        case TurnChoice::kKong:
            return hand.Kong(actor, choice.tile);
        case TurnChoice::kDiscard:
            return hand.Discard(actor, choice.tile);
        }
        return false;
    }
    case HandEngine::Step::kClaims:
        // Every seat offered something answers; the last answer resolves the claims.
        for (int seat = 0; seat < 4; ++seat)
            if (!hand.Answered(seat) && !hand.Claim(seat, players[seat]->ChooseClaim(hand, seat)))
                return false;
        return true;
    case HandEngine::Step::kOver:
        return false;
    }
    return false;
}

SelfPlayStats RunSelfPlay(const SelfPlayOptions& options,
                          const std::array<PlayerPolicy*, 4>& players) {
    SelfPlayStats stats;
    Digest digest;
    // Hand seeds use the numbers 0, 1, 2 and so on, so the highest number keeps the seating draws
    // apart from them.
    Random seating(Random::Derive(options.seed, ~0ull));
    std::array<int, 4> playerAt{0, 1, 2, 3}; // seat -> player
    bool stop = false;
    for (int game = 0; game < options.games && !stop; ++game) {
        GameProgress progress;
        while (!progress.Finished()) {
            // Checked before each hand, so the limit can end a run in mid-game; that game is then
            // not counted in stats.games.
            if (!stats.error.empty() || (options.maxHands && stats.hands >= options.maxHands)) {
                stop = true;
                break;
            }
            const std::uint64_t seed = Random::Derive(options.seed, std::uint64_t(stats.hands));
            HandEngine hand(progress.NextSetup(seed, options.stakes));
            std::array<PlayerPolicy*, 4> bySeat;
            for (int seat = 0; seat < 4; ++seat)
                bySeat[seat] = players[playerAt[seat]];
            auto where = [&] {
                return " (seed " + std::to_string(options.seed) + ", hand " +
                       std::to_string(stats.hands) + ", step " + std::to_string(stats.steps) + ")";
            };
            while (true) {
                // Events are counted and cleared before the test for the end of the hand, so the
                // last ones are included and none is counted twice.
                for (const Event& e : hand.Events())
                    Count(e, stats, digest);
                hand.ClearEvents();
                if (options.checkEveryStep) {
                    const std::string fault = hand.CheckInvariants();
                    if (!fault.empty()) {
                        stats.error = fault + where();
                        break;
                    }
                }
                if (hand.Pending() == HandEngine::Step::kOver) break;
                ++stats.steps;
                // A finished hand has already left the loop, so false here means a refusal.
                if (!PlayStep(hand, bySeat)) {
                    stats.error = "an answer was refused" + where();
                    break;
                }
            }
            CountResult(hand.Result(), stats, digest);
            if (hand.Result().won)
                for (int seat = 0; seat < 4; ++seat)
                    stats.points[playerAt[seat]] += hand.Result().settlement.delta[seat];
            ++stats.hands;
            progress.Advance(hand.Result());
        }
        if (progress.Finished()) {
            ++stats.games;
            const std::array<int, 4> moves = ChangeSeats(seating);
            std::array<int, 4> next{};
            // moves[seat] is the new seat of whoever sits at `seat`. Moves of {1, 0, 2, 3} turn
            // players {0, 1, 2, 3} into {1, 0, 2, 3}. A second array is needed because writing in
            // place would overwrite players not yet moved.
            for (int seat = 0; seat < 4; ++seat)
                next[moves[seat]] = playerAt[seat];
            playerAt = next;
        }
    }
    stats.digest = digest.Value();
    return stats;
}

} // namespace rules
