#include "testserver/rules/ready_distance.h"

#include <algorithm>
#include <atomic>

namespace rules {

namespace {

// A group is a suit (nine kinds, chows allowed) or the honours (seven kinds, no chows), its
// counts packed as base-5 digits. Its table entry holds, for "the hand's pair is in this
// group" p = 0/1 and for b = 0-5 blocks (sets plus partial sets) counted from it, the most sets
// among those b blocks (3 bits each, stored + 1 so that 0 means impossible). Bit 63 marks an
// entry as filled; two threads filling one entry write the same value.
using Entry = std::uint64_t;
constexpr Entry kFilled = 1ull << 63;
constexpr int kMaxBlocks = 5;

struct Values {
    std::int8_t sets[2][kMaxBlocks + 1];
};

constexpr std::uint32_t kPow5[10] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

std::atomic<Entry> gSuitTable[kPow5[9]];
std::atomic<Entry> gHonourTable[kPow5[7]];

int Get(Entry e, int p, int b) {
    return int((e >> (3 * (p * 6 + b))) & 7) - 1;
}

Values Unpack(Entry e) {
    Values v;
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b <= kMaxBlocks; ++b)
            v.sets[p][b] = std::int8_t(Get(e, p, b));
    return v;
}

Entry Pack(const Values& v) {
    Entry e = kFilled;
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b <= kMaxBlocks; ++b)
            e |= Entry(v.sets[p][b] + 1) << (3 * (p * 6 + b));
    return e;
}

Values Impossible() {
    Values v;
    for (auto& row : v.sets)
        std::fill(std::begin(row), std::end(row), std::int8_t(-1));
    return v;
}

void Merge(Values& into, const Values& from) {
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b <= kMaxBlocks; ++b)
            into.sets[p][b] = std::max(into.sets[p][b], from.sets[p][b]);
}

// A set taken out first: counted, it adds a block and a set.
Values WithSet(const Values& rest) {
    Values v = rest;
    for (int p = 0; p < 2; ++p)
        for (int b = 1; b <= kMaxBlocks; ++b)
            v.sets[p][b] = rest.sets[p][b - 1] < 0 ? -1 : std::int8_t(rest.sets[p][b - 1] + 1);
    return v;
}

// A partial set taken out first: counted or not, it adds no set.
Values WithPartial(const Values& rest) {
    Values v = rest;
    for (int p = 0; p < 2; ++p)
        for (int b = 1; b <= kMaxBlocks; ++b)
            v.sets[p][b] = std::max(rest.sets[p][b], rest.sets[p][b - 1]);
    return v;
}

// The hand's pair taken out first.
Values WithPair(const Values& rest) {
    Values v = Impossible();
    for (int b = 0; b <= kMaxBlocks; ++b)
        v.sets[1][b] = rest.sets[0][b];
    return v;
}

Entry Lookup(std::atomic<Entry>* table, std::uint32_t index, bool runs, int kinds);

Entry Fill(std::atomic<Entry>* table, std::uint32_t index, bool runs, int kinds) {
    if (index == 0) {
        Values v = Impossible();
        v.sets[0][0] = 0;
        return Pack(v);
    }
    int c[9] = {};
    std::uint32_t x = index;
    for (int i = 0; i < kinds; ++i, x /= 5)
        c[i] = int(x % 5);
    int i = 0;
    while (!c[i])
        ++i;
    // Every way to use the lowest tile present: alone, in a pong, a chow, the pair, a pair
    // kept as a partial set, or a partial chow with the next or the one after.
    auto rest = [&](std::uint32_t minus) {
        return Unpack(Lookup(table, index - minus, runs, kinds));
    };
    const std::uint32_t one = kPow5[i];
    Values best = rest(one);
    if (c[i] >= 3) Merge(best, WithSet(rest(3 * one)));
    if (c[i] >= 2) {
        const Values afterPair = rest(2 * one);
        Merge(best, WithPair(afterPair));
        Merge(best, WithPartial(afterPair));
    }
    if (runs && i + 1 < kinds && c[i + 1]) {
        Merge(best, WithPartial(rest(one + kPow5[i + 1])));
        if (i + 2 < kinds && c[i + 2])
            Merge(best, WithSet(rest(one + kPow5[i + 1] + kPow5[i + 2])));
    }
    if (runs && i + 2 < kinds && c[i + 2]) Merge(best, WithPartial(rest(one + kPow5[i + 2])));
    return Pack(best);
}

Entry Lookup(std::atomic<Entry>* table, std::uint32_t index, bool runs, int kinds) {
    Entry e = table[index].load(std::memory_order_relaxed);
    if (e & kFilled) return e;
    e = Fill(table, index, runs, kinds);
    table[index].store(e, std::memory_order_relaxed);
    return e;
}

Entry GroupEntry(int group, std::uint32_t index) {
    return group < 3 ? Lookup(gSuitTable, index, true, 9) : Lookup(gHonourTable, index, false, 7);
}

std::uint32_t GroupIndex(const TileCounts& c, int group) {
    const int first = group * 9;
    const int kinds = group < 3 ? 9 : 7;
    std::uint32_t index = 0;
    for (int i = kinds - 1; i >= 0; --i)
        index = index * 5 + c[first + i];
    return index;
}

int Combine(const Entry (&entries)[4], int sets) {
    // best[p][b]: the highest 2 x sets + partial sets over the groups so far, p = pair found.
    int best[2][kMaxBlocks + 1];
    for (auto& row : best)
        std::fill(std::begin(row), std::end(row), -1);
    best[0][0] = 0;
    for (const Entry e : entries) {
        int next[2][kMaxBlocks + 1];
        for (auto& row : next)
            std::fill(std::begin(row), std::end(row), -1);
        for (int p0 = 0; p0 < 2; ++p0)
            for (int b0 = 0; b0 <= sets; ++b0) {
                if (best[p0][b0] < 0) continue;
                for (int p = 0; p + p0 < 2; ++p)
                    for (int b = 0; b0 + b <= sets; ++b) {
                        const int m = Get(e, p, b);
                        if (m >= 0)
                            next[p0 + p][b0 + b] =
                                std::max(next[p0 + p][b0 + b], best[p0][b0] + m + b);
                    }
            }
        std::copy(&next[0][0], &next[0][0] + 2 * (kMaxBlocks + 1), &best[0][0]);
    }
    int value = 0;
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b <= sets; ++b)
            if (best[p][b] >= 0) value = std::max(value, best[p][b] + p);
    return 2 * sets - value;
}

} // namespace

int TilesToReady(const TileCounts& concealed, int sets) {
    return ReadyDistance(concealed, sets).Distance();
}

ReadyDistance::ReadyDistance(const TileCounts& concealed, int sets)
    : sets_(std::clamp(sets, 0, kMaxBlocks)) {
    for (int g = 0; g < 4; ++g)
        index_[g] = GroupIndex(concealed, g);
}

int ReadyDistance::Distance(int without, int with) const {
    std::uint32_t index[4] = {index_[0], index_[1], index_[2], index_[3]};
    if (without >= 0) index[without / 9] -= kPow5[without % 9];
    if (with >= 0) index[with / 9] += kPow5[with % 9];
    Entry entries[4];
    for (int g = 0; g < 4; ++g)
        entries[g] = GroupEntry(g, index[g]);
    return Combine(entries, sets_);
}

} // namespace rules
