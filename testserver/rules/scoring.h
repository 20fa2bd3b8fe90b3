// The Tai of a won hand: every pattern of the Tai table that applies, with the patterns they
// replace left out, on the reading of the hand (sets and pair) that counts most.
#pragma once

#include "testserver/rules/meld.h"
#include "testserver/rules/tile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rules {

enum class WinKind : std::uint8_t {
    kDiscard,      // on another player's discard
    kSelfDrawn,    // on an own draw (or the dealer's deal)
    kRobbedKong,   // on a tile added to a pong (搶槓); the player adding it pays
    kEightFlowers, // all eight flowers (八仙過海); everyone pays as for a self-drawn win
    kSevenRobOne,  // seven flowers robbing the eighth (七搶一); the robbed player pays
};

struct WinHand {
    std::vector<Tile> concealed; // without the winning tile
    std::vector<Meld> melds;
    std::vector<Tile> flowers;
    Tile winningTile = 0; // 0 for the flower wins
};

struct WinContext {
    WinKind kind = WinKind::kDiscard;
    int seatWind = 0;  // the winner's, 0-3; the dealer's is always east (0)
    int fromWind = -1; // the paying player's for a win on one player's tile, else -1
    int roundWind = 0;
    int streak = 0;           // how many times the dealer has stayed (連莊)
    bool replacement = false; // self-drawn on a replacement tile after a kong or a flower
    bool lastTile = false;    // self-drawn on the last drawable tile, or won on the last discard
    // Nothing claimed in the hand yet and: the dealer wins on the deal (天胡); a non-dealer
    // self-draws on its first draw (地胡); a non-dealer wins on a discard before its first draw
    // (人胡).
    bool firstGoRound = false;
    bool ready = false;      // declared ready (報聽)
    bool readyFirst = false; // declared with its first discard, nothing claimed before (地聽)
};

struct TaiItem {
    int id;
    int tai;
};

struct Score {
    std::vector<TaiItem> items; // in id order
    int total = 0;
    int dealerTai = 0; // the part from 莊家 and 連莊: owed only between the dealer and the other
};

// Whether a hand and its way of winning fit together: tile counts, 17 tiles with the winning
// tile, a complete hand (except for the flower wins, which need all eight flowers). "" when
// they do, else what is wrong.
std::string CheckWinHand(const WinHand& hand, WinKind kind);

// The score of a hand that passed CheckWinHand.
Score ScoreWin(const WinHand& hand, const WinContext& context);

} // namespace rules
