// The table's two byte codes. A tile is suit x 10 + value: 11-19, 21-29 and 31-39 the three
// numbered suits, 41-44 the winds (wind w is 41 + w), 51-53 the dragons, 61-68 the flowers;
// 0 is an empty slot (or a tile the client does not see). Some commands add 100 to mark a
// tile as concealed; the receiver takes it off before storing it. A claim action is the action
// byte of NET_T_ACTION; the values 1 to 32 are also the bits of the action bar's mask.
#pragma once

#include <cstdint>

using TileCode = std::uint8_t;

constexpr TileCode kNoTile = 0;
constexpr TileCode kConcealedMark = 100;
constexpr TileCode kFirstWindTile = 41;
constexpr TileCode kFirstFlower = 61;
constexpr TileCode kLastFlower = 68;
constexpr int kTilesInWall = 144;

enum ClaimAction : std::uint8_t {
    kClaimNone = 0,
    kClaimChow = 1,
    kClaimPong = 2,
    kClaimKong = 4,
    kClaimListen = 8,
    kClaimWinOnDiscard = 16,
    kClaimSelfDrawn = 32,
    kClaimEightFlowers = 71,
    kClaimSevenRobOne = 72,
};

// Meld kinds of a seat's meld list, in hand order; 0 ends the list.
enum MeldKind : std::uint8_t {
    kMeldNone = 0,
    kMeldChow = 1,
    kMeldPong = 2,
    kMeldExposedKong = 3,
    kMeldConcealedKong = 4,
};

// True exactly for the codes of the 144 tiles' kinds.
constexpr bool IsValidTile(unsigned code) {
    const unsigned suit = code / 10, value = code % 10;
    if (code >= 100) return false;
    if (suit >= 1 && suit <= 3) return value >= 1;
    if (suit == 4) return value >= 1 && value <= 4;
    if (suit == 5) return value >= 1 && value <= 3;
    if (suit == 6) return value >= 1 && value <= 8;
    return false;
}

constexpr bool IsFlowerTile(unsigned code) {
    return code >= kFirstFlower && code <= kLastFlower;
}

// The tile without the concealed mark (codes of 100 and above lose 100; others stay).
constexpr TileCode WithoutConcealedMark(unsigned code) {
    return static_cast<TileCode>(code >= kConcealedMark ? code - kConcealedMark : code);
}
