/*
 * Tests and reads concealed tiles in two ways. IsComplete only answers yes or no, looking each
 * suit up in the table behind Shapes, and WaitingTiles tries candidate tiles through it.
 * Decompositions searches recursively with Collect to list the actual blocks, and ShapeOf
 * classifies how a winning tile fits one such block.
 */
#include "testserver/rules/hand_shape.h"

#include <cstdint>

namespace rules {

namespace {

// Which counts of one suit (base-5 digits, value 1 lowest) split into sets only (bit 0) and
// into sets and a pair (bit 1). Built once by putting together every choice of up to five sets
// (a suit never holds more in a 17-tile hand) and a pair, at most four of a tile.
constexpr std::uint32_t kPow5[10] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

struct SuitShapes {
    // One byte for each of the 5^9 count patterns. The index adds count x 5^(value - 1), so
    // 1-1-1-2 is 3 + 5 = 8.
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(kPow5[9]);

    SuitShapes() {
        std::array<int, 9> c{};
        Add(c, 0, 0, 0);
    }

    // Sets are numbered 0-8 pongs, 9-15 chows; `first` keeps each choice counted once.
    void Add(std::array<int, 9>& c, std::uint32_t index, int first, int sets) {
        bits[index] |= 1;
        // Each choice of sets also marks every pair that still fits, so the pair needs no
        // recursion of its own.
        for (int v = 0; v < 9; ++v)
            if (c[v] + 2 <= 4) bits[index + 2 * kPow5[v]] |= 2;
        if (sets == 5) return;
        // Starting at `first` rather than after it lets a chow repeat, as in 1-1-2-2-3-3.
        for (int set = first; set < 16; ++set) {
            const int low = set < 9 ? set : set - 9;
            int need[3] = {0, 0, 0};
            if (set < 9)
                need[0] = 3;
            else
                need[0] = need[1] = need[2] = 1;
            bool fits = true;
            std::uint32_t step = 0;
            for (int i = 0; i < 3; ++i) {
                // The skip also protects the array: for a pong of nines, low + 1 is already past
                // its end.
                if (!need[i]) continue;
                fits &= c[low + i] + need[i] <= 4;
                step += std::uint32_t(need[i]) * kPow5[low + i];
            }
            if (!fits) continue;
            for (int i = 0; i < 3; ++i)
                if (need[i]) c[low + i] += need[i];
            Add(c, index + step, set, sets + 1);
            for (int i = 0; i < 3; ++i)
                if (need[i]) c[low + i] -= need[i];
        }
    }
};

const std::vector<std::uint8_t>& Shapes() {
    static const SuitShapes shapes;
    return shapes.bits;
}

// Works on the lowest kind left, which must be in a pong, a pair or the start of a chow, as
// nothing lower remains. Each branch puts its tiles back, so `c` and `current` return unchanged.
// The same blocks can turn up in two orders: 1-1-1-2-3 gives chow then pair, and pair then chow.
void Collect(TileCounts& c, int sets, bool pairUsed, Decomposition& current,
             std::vector<Decomposition>& out) {
    int k = 0;
    while (k < kKinds && !c[k])
        ++k;
    if (k == kKinds) {
        if (sets == 0 && pairUsed) out.push_back(current);
        return;
    }
    const Tile t = TileOfKind(k);
    if (c[k] >= 3 && sets > 0) {
        c[k] -= 3;
        current.blocks[current.count++] = {Block::kPong, t};
        Collect(c, sets - 1, pairUsed, current, out);
        --current.count;
        c[k] += 3;
    }
    if (IsSuited(t) && ValueOf(t) <= 7 && c[k + 1] && c[k + 2] && sets > 0) {
        --c[k], --c[k + 1], --c[k + 2];
        current.blocks[current.count++] = {Block::kChow, t};
        Collect(c, sets - 1, pairUsed, current, out);
        --current.count;
        ++c[k], ++c[k + 1], ++c[k + 2];
    }
    if (c[k] >= 2 && !pairUsed) {
        c[k] -= 2;
        current.blocks[current.count++] = {Block::kPair, t};
        Collect(c, sets, true, current, out);
        --current.count;
        c[k] += 2;
    }
}

} // namespace

bool IsComplete(const TileCounts& c, int sets) {
    if (sets < 0) return false;
    int total = 0, pairs = 0;
    for (int k = 27; k < kKinds; ++k) {
        // Honors make no runs, so a kind must be absent, a pair or a pong.
        if (c[k] == 1 || c[k] >= 4) return false;
        pairs += c[k] == 2;
        total += c[k];
    }
    std::uint32_t index[3];
    int pairSuit = -1;
    for (int s = 0; s < 3; ++s) {
        int suitTotal = 0;
        std::uint32_t x = 0;
        // Value 9 goes in first and ends as the highest digit, matching the table's index. A count
        // above 4 would spill into the next digit.
        for (int v = 8; v >= 0; --v) {
            if (c[s * 9 + v] > 4) return false;
            suitTotal += c[s * 9 + v];
            x = x * 5 + c[s * 9 + v];
        }
        index[s] = x;
        // Sets take three tiles and the pair two: remainder 1 cannot work, and remainder 2 marks
        // the suit holding the pair.
        if (suitTotal % 3 == 1) return false;
        if (suitTotal % 3 == 2) {
            ++pairs;
            pairSuit = s;
        }
        total += suitTotal;
    }
    if (pairs != 1 || total != 3 * sets + 2) return false;
    const auto& shapes = Shapes();
    // With a pair of honors pairSuit stays -1 and every suit must split into sets only. A suit
    // without tiles has index 0, which passes as no sets.
    for (int s = 0; s < 3; ++s)
        if (!(shapes[index[s]] & (s == pairSuit ? 2 : 1))) return false;
    return true;
}

std::vector<Tile> WaitingTiles(const TileCounts& concealed, int sets, const TileCounts& held) {
    std::vector<Tile> waits;
    if (TotalOf(concealed) != 3 * sets + 1) return waits;
    TileCounts c = concealed;
    for (int k = 0; k < kKinds; ++k) {
        if (held[k] >= 4) continue;
        // A tile that touches nothing in the hand can only finish a pair wait on itself.
        const Tile t = TileOfKind(k);
        bool near = c[k] > 0;
        if (IsSuited(t))
            for (int d = -2; d <= 2 && !near; ++d) {
                const int v = ValueOf(t) + d;
                near = v >= 1 && v <= 9 && c[k + d] > 0;
            }
        if (!near) continue;
        ++c[k];
        if (IsComplete(c, sets)) waits.push_back(t);
        --c[k];
    }
    return waits;
}

std::vector<Decomposition> Decompositions(const TileCounts& concealed, int sets) {
    std::vector<Decomposition> out;
    if (sets < 0 || TotalOf(concealed) != 3 * sets + 2) return out;
    TileCounts c = concealed;
    Decomposition current;
    Collect(c, sets, false, current, out);
    for (auto& d : out) // the pair last, as the header promises
        for (int i = 0; i + 1 < d.count; ++i)
            if (d.blocks[i].kind == Block::kPair) std::swap(d.blocks[i], d.blocks[d.count - 1]);
    return out;
}

// The block decides: a 3 is an edge wait in 1-2-3 but two-sided in 3-4-5. `winning` must belong to
// the block, because the last line takes it for the chow's highest tile.
WaitShape ShapeOf(const Block& block, Tile winning) {
    if (block.kind == Block::kPair) return WaitShape::kPair;
    if (block.kind == Block::kPong) return WaitShape::kPong;
    if (winning == block.tile + 1) return WaitShape::kMiddle;
    if (winning == block.tile)
        return ValueOf(block.tile) == 7 ? WaitShape::kEdge : WaitShape::kTwoSided;
    return ValueOf(block.tile) == 1 ? WaitShape::kEdge : WaitShape::kTwoSided;
}

} // namespace rules
