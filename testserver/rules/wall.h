// The wall of one hand: all 144 tiles in a seeded, deterministic order. Tiles are drawn from
// the front; kong and flower replacements come from the back. The last 16 tiles (the dead
// wall) are not drawn: once only they remain, the hand is drawn. The one exception is the
// replacement of a flower that was the last drawable tile (DrawBackFromDeadWall).
#pragma once

#include "testserver/rules/random.h"
#include "testserver/rules/tile.h"

#include <array>
#include <vector>

namespace rules {

class Wall {
public:
    static constexpr int kSize = 144;
    static constexpr int kDeadWall = 16;

    // Every tile once, in code order: four of each suited and honour tile, one of each flower.
    static std::vector<Tile> FullSet();
    // True when the tiles are exactly the full set in some order.
    static bool IsFullSet(const std::vector<Tile>& tiles);

    // A Fisher-Yates shuffle of the full set.
    explicit Wall(Random& random);
    // A stacked wall, front first; the caller made sure it IsFullSet.
    explicit Wall(const std::vector<Tile>& order);

    int Remaining() const { return back_ - front_; }
    // Tiles that may still be drawn before only the dead wall remains.
    int Drawable() const { return Remaining() > kDeadWall ? Remaining() - kDeadWall : 0; }
    bool CanDraw() const { return Drawable() > 0; }
    int FrontTaken() const { return front_; }
    int BackTaken() const { return kSize - back_; }

    // Both require CanDraw().
    Tile DrawFront();
    Tile DrawBack();
    // A replacement from the back once only the dead wall is left; requires Remaining() > 0.
    Tile DrawBackFromDeadWall();

    // The tiles still in the wall, front first.
    std::vector<Tile> Rest() const;

private:
    std::array<Tile, kSize> tiles_{};
    int front_ = 0;
    int back_ = kSize;
};

} // namespace rules
