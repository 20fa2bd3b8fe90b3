// Tiles as they travel on the wire: code = suit x 10 + value. Suits 11-19, 21-29, 31-39;
// winds 41-44 (east, south, west, north); dragons 51-53 (中, 發, 白); flowers 61-68
// (春夏秋冬 梅蘭竹菊); 0 = no tile. The 34 playing kinds also have a dense index 0-33
// (suits, then winds, then dragons), which the hand arithmetic counts by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rules {

using Tile = std::uint8_t;
constexpr int kKinds = 34;
using TileCounts = std::array<std::uint8_t, kKinds>;

constexpr Tile kEast = 41;
constexpr Tile kRed = 51;   // 中
constexpr Tile kGreen = 52; // 發
constexpr Tile kWhite = 53; // 白
constexpr Tile kFirstFlower = 61;
constexpr int kFlowers = 8;

constexpr bool IsSuited(Tile t) {
    return t >= 11 && t <= 39 && t % 10 != 0;
}
constexpr bool IsWind(Tile t) {
    return t >= 41 && t <= 44;
}
constexpr bool IsDragon(Tile t) {
    return t >= 51 && t <= 53;
}
constexpr bool IsHonour(Tile t) {
    return IsWind(t) || IsDragon(t);
}
constexpr bool IsFlower(Tile t) {
    return t >= 61 && t <= 68;
}
constexpr bool IsPlayingTile(Tile t) {
    return IsSuited(t) || IsHonour(t);
}
constexpr int SuitOf(Tile t) {
    return t / 10;
}
constexpr int ValueOf(Tile t) {
    return t % 10;
}
constexpr bool IsTerminal(Tile t) {
    return IsSuited(t) && (t % 10 == 1 || t % 10 == 9);
}

// The wind tile of wind 0-3 (0 = east).
constexpr Tile WindTile(int wind) {
    return Tile(kEast + wind);
}

// Dense index 0-33 of a playing tile, -1 for anything else.
constexpr int KindOf(Tile t) {
    if (IsSuited(t)) return (t / 10 - 1) * 9 + t % 10 - 1;
    if (IsWind(t)) return 27 + t - 41;
    if (IsDragon(t)) return 31 + t - 51;
    return -1;
}

constexpr Tile TileOfKind(int kind) {
    if (kind < 27) return Tile((kind / 9 + 1) * 10 + kind % 9 + 1);
    if (kind < 31) return Tile(41 + kind - 27);
    return Tile(51 + kind - 31);
}

// Text notation of tiles, used by the hand notation and by test tables:
//   digits followed by m, p or s: suited tiles of suit 1, 2 or 3 ("123m" = 11 12 13);
//   E S W N: winds; C F P: 中 發 白 (each letter one tile, "EEE" = three east winds);
//   f1-f8: the flowers 61-68;
//   a bare two-digit number: the tile code itself ("41").
// Appends the tiles of one token; false when the token is no tile text.
bool ParseTiles(const std::string& token, std::vector<Tile>& tiles);
// The tiles of a whitespace-separated text; false at the first bad token.
bool ParseTileList(const std::string& text, std::vector<Tile>& tiles);
// One tile in the same notation ("3m", "E", "f2").
std::string TileName(Tile t);
// Tiles in the notation, suited runs grouped ("123m 55p EE f1").
std::string TileListName(const std::vector<Tile>& tiles);

TileCounts CountsOf(const std::vector<Tile>& tiles);
int TotalOf(const TileCounts& counts);
std::vector<Tile> TilesOf(const TileCounts& counts);

} // namespace rules
