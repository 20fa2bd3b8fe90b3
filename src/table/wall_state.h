// The wall: four sides of 18 stacks of two tiles. The deal breaks it where the three dice say;
// tiles are then taken at the front end (the deal and every ordinary draw) and at the back end
// (flower and kong replacements) until the two ends meet. Sides are numbered by the seat they
// lie in front of: 0 bottom, 1 right, 2 top, 3 left.
//
// The front end runs along sides 1 and 2 with rising stack index and along sides 0 and 3 with
// falling index, side order 2, 1, 0, 3, 2; the back end runs the other way. The counters say
// how many tiles went: front from 0 up, back from 143 down; nothing is taken once back < front.
#pragma once

#include <cstdint>

struct WallPointer {
    int side = 0;  // 0-3
    int stack = 1; // 1-18
    bool operator==(const WallPointer& o) const { return side == o.side && stack == o.stack; }
};

// One take: which stack it changed and how many tiles that stack still shows (0, 1 or 2).
struct WallTake {
    WallPointer stack;
    int tilesLeft = 0;
};

class WallState {
public:
    static constexpr int kSides = 4;
    static constexpr int kStacks = 18;

    // Breaks the wall for a dealer on side `dealerSide` (0-3) with dice faces d1, d2, d3; false
    // (and the wall unchanged) for a side or a face out of range.
    bool Break(int dealerSide, int d1, int d2, int d3);
    // A full wall with no break yet (nothing can be taken).
    void Reset();

    // Takes one tile at the front; false when none is left.
    bool TakeFront(WallTake* take = nullptr);
    // Takes one tile at the back; false when none is left.
    bool TakeBack(WallTake* take = nullptr);

    int FrontCounter() const { return front_; }
    int BackCounter() const { return back_; }
    // Sets the counters as a restore gives them, taking from the broken wall front tiles from
    // the front and (143 - back) from the back; false for counters that do not fit.
    bool TakeToCounters(int front, int back);
    WallPointer Front() const { return frontPtr_; }
    WallPointer Back() const { return backPtr_; }
    bool IsBroken() const { return broken_; }
    int TilesLeft() const { return broken_ && back_ >= front_ ? back_ - front_ + 1 : 0; }
    // Tiles the stack still shows (2 for a full wall before the break).
    int TilesInStack(int side, int stack) const;

private:
    bool broken_ = false;
    int front_ = 0;
    int back_ = 143;
    WallPointer frontPtr_, backPtr_;
    std::uint8_t tiles_[kSides][kStacks + 1] = {}; // tiles left per stack, index 1-18
    // The stacks in the order the front end takes them: tile t (0-143) lies in stack t / 2.
    WallPointer order_[kSides * kStacks];

    void Taken(int tile, WallTake* take);
    void UpdateStack(int tile);
    void UpdatePointers();
};

// The stack after `p` at the front end, and at the back end.
WallPointer NextFrontStack(WallPointer p);
WallPointer NextBackStack(WallPointer p);
