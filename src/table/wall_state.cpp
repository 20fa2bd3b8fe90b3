#include "table/wall_state.h"

#include "table/tile_code.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kStackCount = WallState::kSides * WallState::kStacks; // 72
constexpr int kLastTile = kTilesInWall - 1;

bool IsFace(int face) {
    return face >= 1 && face <= 6;
}

bool IsStack(int side, int stack) {
    return side >= 0 && side < WallState::kSides && stack >= 1 && stack <= WallState::kStacks;
}

// Sides 1 and 2 are taken from the front with rising stack index, sides 0 and 3 with falling.
bool FrontRises(int side) {
    return side == 1 || side == 2;
}

} // namespace

WallPointer NextFrontStack(WallPointer p) {
    if (!IsStack(p.side, p.stack)) return p;
    if (FrontRises(p.side)) {
        if (p.stack < WallState::kStacks) return {p.side, p.stack + 1};
        return p.side == 2 ? WallPointer{1, 1} : WallPointer{0, WallState::kStacks};
    }
    if (p.stack > 1) return {p.side, p.stack - 1};
    return p.side == 0 ? WallPointer{3, WallState::kStacks} : WallPointer{2, 1};
}

WallPointer NextBackStack(WallPointer p) {
    if (!IsStack(p.side, p.stack)) return p;
    if (FrontRises(p.side)) {
        if (p.stack > 1) return {p.side, p.stack - 1};
        return p.side == 1 ? WallPointer{2, WallState::kStacks} : WallPointer{3, 1};
    }
    if (p.stack < WallState::kStacks) return {p.side, p.stack + 1};
    return p.side == 3 ? WallPointer{0, 1} : WallPointer{1, WallState::kStacks};
}

bool WallState::Break(int dealerSide, int d1, int d2, int d3) {
    if (dealerSide < 0 || dealerSide >= kSides) return false;
    // Faces outside 1-6 would put the break outside the dealer's side.
    if (!IsFace(d1) || !IsFace(d2) || !IsFace(d3)) return false;
    const int total = d1 + d2 + d3; // 3-18
    WallPointer front;
    if (FrontRises(dealerSide)) {
        front = {dealerSide, total + 1};
        if (total + 1 > kStacks)
            front = dealerSide == 1 ? WallPointer{0, kStacks} : WallPointer{1, 1};
    } else {
        front = {dealerSide, kStacks - total};
        if (kStacks - total < 1)
            front = dealerSide == 0 ? WallPointer{3, kStacks} : WallPointer{2, 1};
    }
    order_[0] = front;
    for (int i = 1; i < kStackCount; ++i)
        order_[i] = NextFrontStack(order_[i - 1]);
    broken_ = true;
    return TakeToCounters(0, kLastTile);
}

void WallState::Reset() {
    broken_ = false;
    front_ = 0;
    back_ = kLastTile;
    frontPtr_ = backPtr_ = WallPointer{};
    for (auto& side : tiles_)
        std::fill(std::begin(side), std::end(side), 2);
}

bool WallState::TakeFront(WallTake* take) {
    if (!broken_ || back_ < front_) return false;
    Taken(front_++, take);
    return true;
}

bool WallState::TakeBack(WallTake* take) {
    if (!broken_ || back_ < front_) return false;
    Taken(back_--, take);
    return true;
}

bool WallState::TakeToCounters(int front, int back) {
    if (!broken_) return false;
    if (front < 0 || back > kLastTile || back < front - 1) return false;
    front_ = front;
    back_ = back;
    for (int tile = 0; tile < kTilesInWall; tile += 2)
        UpdateStack(tile);
    UpdatePointers();
    return true;
}

int WallState::TilesInStack(int side, int stack) const {
    if (!IsStack(side, stack)) return 0;
    if (!broken_) return 2;
    return tiles_[side][stack];
}

// Recounts the stack holding `tile`: its two tiles are still there while they lie between the
// two ends, whichever end took the other.
void WallState::UpdateStack(int tile) {
    const int pair = tile / 2 * 2;
    int left = 0;
    for (int t = pair; t < pair + 2; ++t)
        if (t >= front_ && t <= back_) ++left;
    const WallPointer at = order_[tile / 2];
    tiles_[at.side][at.stack] = static_cast<std::uint8_t>(left);
}

// After `tile` left the wall at either end: its stack recounted, both ends' stacks, the report.
void WallState::Taken(int tile, WallTake* take) {
    UpdateStack(tile);
    UpdatePointers();
    if (!take) return;
    take->stack = order_[tile / 2];
    take->tilesLeft = TilesInStack(take->stack.side, take->stack.stack);
}

// Each end points at the stack its next tile comes from.
void WallState::UpdatePointers() {
    frontPtr_ = order_[(front_ / 2) % kStackCount];
    backPtr_ = back_ >= 0 ? order_[back_ / 2] : order_[kStackCount - 1];
}
