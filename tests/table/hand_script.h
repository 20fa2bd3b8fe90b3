// A seated table for the tests of a hand's commands: the own player and three others with
// their seat winds, and the bodies of the commands by their fields.
#pragma once

#include "body_bytes.h"
#include "net/commands.h"
#include "table/hand_ops.h"
#include "table/table_painter.h"
#include "table_fixture.h"

#include <initializer_list>
#include <vector>

namespace tabletest {

// The other seats' user ids, seats 1-3 (seat wind = seat, the own seat wind 0).
constexpr std::uint16_t kRight = 201, kOpposite = 202, kLeft = 203;
constexpr std::uint16_t kUnknownUser = 999;

inline std::uint32_t WindValue(std::uint16_t user, int wind) {
    return std::uint32_t(user) << 16 | std::uint32_t(wind);
}

// +8 serial, +10 user, +12 seconds: 3004, 3007, 3014, 3018, 3020.
inline Body Prompt(std::uint16_t serial, std::uint16_t user, std::uint8_t seconds) {
    return Body().U16(8, serial).U16(10, user).U8(12, seconds);
}
// 3016, 3017: +10 the discarder, +12 the tile.
inline Body Discard(std::uint16_t user, TileCode tile) {
    return Body().U16(8, 1).U16(10, user).U8(12, tile);
}
// 3023: +12 the tile, +13 the front flag.
inline Body Drawn(std::uint16_t user, TileCode tile, bool front) {
    return Body().U16(8, 1).U16(10, user).U8(12, tile).U8(13, front ? 1 : 0);
}
// 3028: +10 acting, +12 second user, +14 action, +15..+17 details.
inline Body Action(std::uint16_t user, std::uint16_t other, std::uint8_t action,
                   std::uint8_t d1 = 0, std::uint8_t d2 = 0, std::uint8_t d3 = 0) {
    return Body()
        .U16(8, 1)
        .U16(10, user)
        .U16(12, other)
        .U8(14, action)
        .U8(15, d1)
        .U8(16, d2)
        .U8(17, d3);
}
// 3009: +10 roller, +12 faces, +16 four (user << 16 | hand wind), +32 seconds.
inline Body NewDeal(std::uint16_t roller, const int faces[3], const std::uint32_t winds[4]) {
    Body body;
    body.U16(8, 1).U16(10, roller).U8(32, 0);
    for (int i = 0; i < 3; ++i)
        body.U8(12 + i, std::uint8_t(faces[i]));
    for (int i = 0; i < 4; ++i)
        body.U32(16 + 4 * i, winds[i]);
    return body;
}
// 3011: +10 the recipient, +12 faces, +15 seventeen tiles.
inline Body Deal(std::uint16_t user, const int faces[3], const std::vector<TileCode>& tiles) {
    Body body;
    body.U16(8, 1).U16(10, user).U8(31, 0);
    for (int i = 0; i < 3; ++i)
        body.U8(12 + i, std::uint8_t(faces[i]));
    for (std::size_t i = 0; i < tiles.size() && i < 17; ++i)
        body.U8(15 + i, tiles[i]);
    return body;
}
inline std::uint32_t DealFlowerEntry(std::uint16_t user, std::uint8_t code, TileCode tile) {
    return std::uint32_t(user) << 16 | std::uint32_t(code) << 8 | tile;
}
// 3012: +12 the count (the entries' number unless given), +16 the entries.
inline Body DealFlowers(const std::vector<std::uint32_t>& entries, long count = -1) {
    Body body;
    body.U16(8, 1).U32(12, count < 0 ? std::uint32_t(entries.size()) : std::uint32_t(count));
    for (std::size_t i = 0; i < entries.size(); ++i)
        body.U32(16 + 4 * i, entries[i]);
    return body;
}
// 3013: +10 user, +12 the count, +14 entries (flower << 8 | replacement).
inline Body Flowers(std::uint16_t user, const std::vector<std::uint16_t>& entries,
                    long count = -1) {
    Body body;
    body.U16(8, 1).U16(10, user).U16(12, count < 0 ? std::uint16_t(entries.size())
                                                   : std::uint16_t(count));
    for (std::size_t i = 0; i < entries.size(); ++i)
        body.U16(14 + 2 * i, entries[i]);
    return body;
}

class SeatedTable : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        if (HasFatalFailure()) return;
        SeatPlayers();
    }

    // The own seat with wind 0 and the three others with winds 1-3 in seats 1-3.
    static void SeatPlayers() {
        const std::uint16_t others[3] = {kRight, kOpposite, kLeft};
        g_Users[0].m_bySeatWind = 0;
        for (int seat = 1; seat <= 3; ++seat) {
            CQinvarUser& user = g_Users[seat];
            user.m_wUserID = others[seat - 1];
            user.m_dwAccountID = 2000 + seat;
            user.m_strName = "p" + std::to_string(seat);
            user.m_byChair = std::uint8_t(seat);
            user.m_bySeatWind = std::uint8_t(seat);
        }
    }

    // Delivers and replays; true when the table took the packet.
    bool Run(std::uint16_t command, const std::string& body) {
        const bool kept = Deliver(command, body);
        Replay();
        return kept;
    }

    // Gives a seat a hand: `meldKinds` then the tiles from slot 1 (melds first); the concealed
    // tiles start after the melds' slots.
    static void SetHand(int seat, std::initializer_list<std::uint8_t> meldKinds,
                        std::initializer_list<TileCode> tiles) {
        CQinvarUser& user = g_Users[seat];
        std::fill(std::begin(user.m_byHand), std::end(user.m_byHand), 0);
        std::fill(std::begin(user.m_byMeldKinds), std::end(user.m_byMeldKinds), 0);
        int meldSlots = 0, i = 0;
        for (std::uint8_t kind : meldKinds) {
            user.m_byMeldKinds[i++] = kind;
            meldSlots += kind >= kMeldExposedKong ? 4 : 3;
        }
        int slot = 1;
        for (TileCode tile : tiles)
            user.m_byHand[slot++] = tile;
        user.m_byFirstConcealed = std::uint8_t(meldSlots + 1);
        user.m_byLastConcealed = std::uint8_t(slot - 1);
    }
    static std::vector<TileCode> Slots(int seat, int from, int to) {
        return std::vector<TileCode>(g_Users[seat].m_byHand + from,
                                     g_Users[seat].m_byHand + to + 1);
    }

    WallState& Wall() { return table->Painter().Wall(); }
    DiscardPool& Pool() { return table->Painter().Pool(); }
    // Breaks the wall with the own seat as the dealer, so that draws can be counted.
    void BreakWall() { ASSERT_TRUE(Wall().Break(0, 3, 4, 5)); }
};

} // namespace tabletest
