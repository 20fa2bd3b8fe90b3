// The table commands of a game, as bodies (the bytes from offset 8 on; FramePacketBytes adds
// the head): one builder per server-to-client command (the numbers are net/commands.h). Offsets in
// the comments count from the start of the packet, as the client reads them. Bytes not named are
// zero. Every table command travels clear.
#pragma once

#include "net/commands.h"
#include "testserver/rules/tile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace table_cmd {

using rules::Tile;

// A seat as the reset, join and restore commands describe it.
struct SeatInfo {
    std::uint16_t userId = 0;
    std::uint32_t accountId = 0;
    std::int64_t points = 0;
    std::string name;
    bool master = false;
    std::uint8_t chair = 0;
    std::uint8_t iconType = 0; // the player's picture choice
    std::string avatarCode;    // with icon type 252
};

// 3001: +12 master-start seconds, +16 table value, +20 four seat entries.
std::string Reset(std::uint8_t masterSeconds, std::uint32_t tableValue,
                  const std::array<SeatInfo, 4>& seats);
// 3004, 3007, 3014, 3018, 3020: +8 serial, +10 the user prompted, +12 seconds.
std::string Prompt(std::uint16_t serial, std::uint16_t user, std::uint8_t seconds);
// 3006: +10 roller, +12 faces, +15 six tiles, +24 four (user << 16 | seat wind), +40 seconds.
std::string Dice(std::uint16_t roller, const std::array<int, 3>& faces,
                 const std::array<Tile, 6>& tiles, const std::array<std::uint32_t, 4>& winds,
                 std::uint8_t seconds);
// 3009: +10 roller, +12 faces, +16 four (user << 16 | hand wind), +32 seconds.
std::string NewDeal(std::uint16_t roller, const std::array<int, 3>& faces,
                    const std::array<std::uint32_t, 4>& handWinds, std::uint8_t seconds);
// 3011: +10 the recipient, +12 faces, +15 17 tiles (16 and a 0 for all but the dealer).
std::string Deal(std::uint16_t recipient, const std::array<int, 3>& faces,
                 const std::vector<Tile>& tiles);
// 3012: +12 count, +16 entries (user << 16 | code or flower << 8 | replacement).
std::string DealFlowers(const std::vector<std::uint32_t>& entries);
// 3013: +10 user, +12 count, +14 entries (flower << 8 | replacement).
std::string Flowers(std::uint16_t user, const std::vector<std::pair<Tile, Tile>>& entries);
// 3016: +10 discarder, +12 tile.
std::string DiscardShow(std::uint16_t user, Tile tile);
// 3022: +10 user.
std::string Redraw(std::uint16_t user);
// 3023: +10 user, +12 tile, +13 front flag.
std::string TileDrawn(std::uint16_t user, Tile tile, bool front);
// 3024, 3025: +10 user, +12 answer (1 accepted).
std::string PassAck(std::uint16_t user, std::uint8_t answer);

struct ClaimEntry {
    std::uint8_t kind = 0; // one action bit
    std::vector<Tile> tiles;
    std::uint8_t count = 0; // runs of a chow, tiles of a kong, 0 otherwise
};
// 3026: +8 serial, +10 user, +12 seconds, +13 mask, +14 count, +15 entries of 11 bytes.
std::string ClaimOptions(std::uint16_t serial, std::uint16_t user, std::uint8_t seconds,
                         std::uint8_t mask, const std::vector<ClaimEntry>& entries);
// 3028: +10 acting user, +12 second user, +14 action, +15..+17 details.
std::string Action(std::uint16_t user, std::uint16_t second, std::uint8_t action,
                   std::uint8_t d15 = 0, std::uint8_t d16 = 0, std::uint8_t d17 = 0);
// 3031: +10 user, +12 state.
std::string SeatAutoplay(std::uint16_t user, std::uint8_t state);
// 3033: +12 tile.
std::string Tips(Tile tile);
// 3035: +12 user, +14 reason (6: the wall is used up).
std::string DrawnGame(std::uint8_t reason);

struct ShownHand {
    std::uint16_t userId = 0;
    std::vector<std::uint8_t> meldKinds; // at most five
    std::vector<Tile> tiles;             // melds first, then the concealed tiles
};
// 3036: +12 wall count, +13 wall tiles, then four hand entries.
std::string HandsShow(const std::vector<Tile>& wallRest, const std::array<ShownHand, 4>& hands);

struct ResultSeat {
    std::uint16_t userId = 0;
    std::uint8_t kind = 0; // 1 winner, 3 payer, 0 neither
    std::uint32_t amount = 0;
    std::int64_t points = 0;
};
struct ResultBody {
    std::uint16_t serial = 0;
    std::uint8_t seconds = 0;
    ShownHand winner; // tiles: melds then concealed, at most 23
    std::vector<Tile> flowers;
    std::vector<std::pair<int, int>> items; // (pattern id, Tai)
    std::string text;                       // at most 33 bytes
    std::array<ResultSeat, 4> seats;
};
// 3037.
std::string Result(const ResultBody& result);
// 3042: +8 account id.
std::string Master(std::uint32_t accountId);
// 3046: +12 the user leaving, +14 the computer player taking the seat.
std::string PlayerLeft(std::uint16_t user, std::uint16_t computer);
// 3047: +12 account, +16 user, +18 the computer replaced, +24 points, +37 "name\x01".
std::string PlayerJoined(const SeatInfo& seat, std::uint16_t computer);
// 3050: +12 hand code, +14 stay count.
std::string NewHand(std::uint16_t code, std::uint8_t stays);
// 3051: +16 the player's points, +24 the points needed to play on.
std::string LowPoints(std::int64_t points, std::uint32_t required);

struct RestoreSeat {
    SeatInfo info;
    bool listening = false;
    bool autoplay = false;
    std::uint8_t handWind = 0, seatWind = 0, stays = 0;
    std::vector<std::uint8_t> meldKinds;
    std::vector<Tile> flowers;
    std::vector<Tile> tiles; // slot 1 on: meld tiles, then the concealed tiles
    int firstConcealed = 1;  // slot index
};
struct RestoreBody {
    std::uint8_t indicator = 0;
    std::uint8_t frontTaken = 0;
    std::uint8_t backCounter = 143;
    std::array<int, 3> dice{};
    std::vector<Tile> pool;
    std::array<RestoreSeat, 4> seats;
};
// 3043.
std::string Restore(const RestoreBody& restore);

} // namespace table_cmd
