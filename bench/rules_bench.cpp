// The game rules of the test server without sockets: whole hands of four computer players on
// one core (hands per second), and the per-call cost of the checks they lean on. The winning
// check is measured against the textbook backtracking search as the reference.
#include "testserver/rules/computer_player.h"
#include "testserver/rules/hand_shape.h"
#include "testserver/rules/ready_distance.h"
#include "testserver/rules/scoring.h"
#include "testserver/rules/self_play.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace rules;

namespace {

// Concealed tiles of 17-tile hands with five sets to make: the wins of a self-play run (all
// complete) and as many random draws from shuffled walls (almost never complete).
struct Samples {
    // The 512 winning hands come first, then 512 random ones; Half relies on that order. wins[i]
    // and contexts[i] belong to hands[i] for the first 512 only.
    std::vector<TileCounts> hands;
    std::vector<WinHand> wins;
    std::vector<WinContext> contexts;
};

const Samples& GetSamples() {
    // Built on the first call and then shared. The benchmarks call this before their timed loops,
    // so the self-play is not measured.
    static const Samples samples = [] {
        Samples s;
        ComputerPlayer computer;
        const std::array<PlayerPolicy*, 4> players{&computer, &computer, &computer, &computer};
        // The loop counter is the seed, so each run collects the same wins. Hands that are skipped
        // below still use up a seed.
        for (std::uint64_t n = 0; s.wins.size() < 512; ++n) {
            HandSetup setup;
            setup.seed = n;
            HandEngine hand(setup);
            while (hand.Pending() != HandEngine::Step::kOver && PlayStep(hand, players)) {
            }
            const HandResult& r = hand.Result();
            // A hand with melds has fewer sets left to make, so only fully concealed wins fit the
            // fixed count of five.
            if (!r.won || !r.hand.winningTile || !r.hand.melds.empty()) continue;
            TileCounts c = CountsOf(r.hand.concealed);
            // The winning tile is held apart from the concealed ones and has to be added to
            // complete the hand.
            ++c[KindOf(r.hand.winningTile)];
            s.hands.push_back(c);
            s.wins.push_back(r.hand);
            s.contexts.push_back(r.context);
        }
        Random random(7);
        while (s.hands.size() < 1024) {
            Wall wall(random);
            TileCounts c{};
            // Only playing tiles advance n; others are drawn and dropped, so each hand ends with
            // exactly 17.
            for (int n = 0; n < 17;) {
                const Tile t = wall.DrawFront();
                if (IsPlayingTile(t)) {
                    ++c[KindOf(t)];
                    ++n;
                }
            }
            s.hands.push_back(c);
        }
        return s;
    }();
    return samples;
}

// The lowest kind present must belong to a triplet or to a run starting at it, so only those two
// are tried. With four 1s, one 2 and one 3 of a suit and sets = 2, the triplet leaves 1-2-3, the
// run empties the counts and sets reaches 0. The counts are put back before returning, whatever
// the outcome.
bool NaiveSets(TileCounts& c, int sets) {
    int k = 0;
    while (k < kKinds && !c[k])
        ++k;
    // The set count is tested only once the tiles run out; with too many tiles it has gone below
    // zero by then and the answer is false.
    if (k == kKinds) return sets == 0;
    if (c[k] >= 3) {
        c[k] -= 3;
        const bool ok = NaiveSets(c, sets - 1);
        c[k] += 3;
        if (ok) return true;
    }
    const Tile t = TileOfKind(k);
    // A run can start no higher than 7 (7-8-9). Testing this before reading c[k + 1] and c[k + 2]
    // keeps a run from crossing into the next suit.
    if (IsSuited(t) && ValueOf(t) <= 7 && c[k + 1] && c[k + 2]) {
        --c[k], --c[k + 1], --c[k + 2];
        const bool ok = NaiveSets(c, sets - 1);
        ++c[k], ++c[k + 1], ++c[k + 2];
        return ok;
    }
    return false;
}

// Each kind held at least twice is tried as the pair, and the rest must split into the given sets:
// 17 tiles are 2 + 5 x 3. The pair goes back before the next kind is tried.
bool NaiveComplete(TileCounts c, int sets) {
    for (int k = 0; k < kKinds; ++k) {
        if (c[k] < 2) continue;
        c[k] -= 2;
        const bool ok = NaiveSets(c, sets);
        c[k] += 2;
        if (ok) return true;
    }
    return false;
}

// Every iteration plays one game with a new seed, so the time is an average over different games.
// The rate counts the hands reported, not the iterations.
void SelfPlayHands(benchmark::State& state) {
    ComputerPlayer computer;
    const std::array<PlayerPolicy*, 4> players{&computer, &computer, &computer, &computer};
    std::uint64_t seed = 1;
    long hands = 0;
    for (auto _ : state) {
        SelfPlayOptions options;
        options.seed = seed++;
        options.games = 1;
        const SelfPlayStats stats = RunSelfPlay(options, players);
        hands += stats.hands;
        benchmark::DoNotOptimize(stats.digest);
    }
    state.counters["hands/s"] = benchmark::Counter(double(hands), benchmark::Counter::kIsRate);
}

// Arg 0: the complete hands, 1: the random ones.
std::vector<TileCounts> Half(int which) {
    const auto& hands = GetSamples().hands;
    const std::size_t wins = GetSamples().wins.size();
    return which ? std::vector<TileCounts>(hands.begin() + long(wins), hands.end())
                 : std::vector<TileCounts>(hands.begin(), hands.begin() + long(wins));
}

// The hands are copied out before timing. The index step is timed too, but NaiveCompleteCheck has
// the same one, so the two figures compare directly.
void IsCompleteCheck(benchmark::State& state) {
    const auto hands = Half(int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsComplete(hands[i], 5));
        i = (i + 1) % hands.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void NaiveCompleteCheck(benchmark::State& state) {
    const auto hands = Half(int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveComplete(hands[i], 5));
        i = (i + 1) % hands.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// This cycles through both halves, so the figure mixes complete and random hands.
void TilesToReadyCall(benchmark::State& state) {
    const auto& hands = GetSamples().hands;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TilesToReady(hands[i], 5));
        i = (i + 1) % hands.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void ChooseDiscardCall(benchmark::State& state) {
    const auto& hands = GetSamples().hands;
    const TurnOptions options;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChooseDiscard(hands[i], 5, options));
        i = (i + 1) % hands.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The index wraps at the number of wins, since the random hands have no WinHand or context to
// score.
void ScoreWinCall(benchmark::State& state) {
    const Samples& s = GetSamples();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScoreWin(s.wins[i], s.contexts[i]).total);
        i = (i + 1) % s.wins.size();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(SelfPlayHands)->Unit(benchmark::kMillisecond);
BENCHMARK(IsCompleteCheck)->Arg(0)->Arg(1);
BENCHMARK(NaiveCompleteCheck)->Arg(0)->Arg(1);
BENCHMARK(TilesToReadyCall);
BENCHMARK(ChooseDiscardCall);
BENCHMARK(ScoreWinCall);

BENCHMARK_MAIN();
