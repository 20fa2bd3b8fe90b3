#include "testserver/table_commands.h"

#include "testserver/body_writer.h"

#include <algorithm>

namespace table_cmd {

namespace {

// The seat's text of the reset, join and restore commands: the name, 0x01, the avatar code
// (none unless the seat shows an avatar).
std::string NameText(const SeatInfo& seat) {
    return seat.name + "\x01" + seat.avatarCode;
}

} // namespace

std::string Reset(std::uint8_t masterSeconds, std::uint32_t tableValue,
                  const std::array<SeatInfo, 4>& seats) {
    BodyWriter w;
    w.Zeros(4).U8(masterSeconds).Zeros(3).U32(tableValue);
    for (const SeatInfo& s : seats) {
        const std::string text = NameText(s);
        const std::size_t length = std::min<std::size_t>(23 + text.size() + 1, 255);
        w.U8(std::uint8_t(length)).U8(0).U16(s.userId).U32(s.accountId);
        w.U64(std::uint64_t(s.points)).U8(s.master ? 1 : 0).U8(s.iconType).Zeros(3).U8(0);
        w.U8(s.chair);
        w.Text(text.substr(0, length - 24));
    }
    return w.Body();
}

std::string Prompt(std::uint16_t serial, std::uint16_t user, std::uint8_t seconds) {
    BodyWriter w;
    w.U16(serial).U16(user).U8(seconds);
    return w.Body();
}

std::string Dice(std::uint16_t roller, const std::array<int, 3>& faces,
                 const std::array<Tile, 6>& tiles, const std::array<std::uint32_t, 4>& winds,
                 std::uint8_t seconds) {
    BodyWriter w;
    w.U16(0).U16(roller);
    for (int f : faces)
        w.U8(std::uint8_t(f));
    for (Tile t : tiles)
        w.U8(t);
    w.Zeros(3);
    for (std::uint32_t v : winds)
        w.U32(v);
    w.U8(seconds);
    return w.Body();
}

std::string NewDeal(std::uint16_t roller, const std::array<int, 3>& faces,
                    const std::array<std::uint32_t, 4>& handWinds, std::uint8_t seconds) {
    BodyWriter w;
    w.U16(0).U16(roller);
    for (int f : faces)
        w.U8(std::uint8_t(f));
    w.U8(0);
    for (std::uint32_t v : handWinds)
        w.U32(v);
    w.U8(seconds);
    return w.Body();
}

std::string Deal(std::uint16_t recipient, const std::array<int, 3>& faces,
                 const std::vector<Tile>& tiles) {
    BodyWriter w;
    w.U16(0).U16(recipient);
    for (int f : faces)
        w.U8(std::uint8_t(f));
    for (std::size_t i = 0; i < 17; ++i)
        w.U8(i < tiles.size() ? tiles[i] : 0);
    return w.Body();
}

std::string DealFlowers(const std::vector<std::uint32_t>& entries) {
    BodyWriter w;
    w.Zeros(4).U32(std::uint32_t(entries.size()));
    for (std::uint32_t e : entries)
        w.U32(e);
    return w.Body();
}

std::string Flowers(std::uint16_t user, const std::vector<std::pair<Tile, Tile>>& entries) {
    BodyWriter w;
    w.U16(0).U16(user).U16(std::uint16_t(entries.size()));
    for (const auto& [flower, replacement] : entries)
        w.U16(std::uint16_t(flower << 8 | replacement));
    return w.Body();
}

std::string DiscardShow(std::uint16_t user, Tile tile) {
    BodyWriter w;
    w.U16(0).U16(user).U8(tile);
    return w.Body();
}

std::string Redraw(std::uint16_t user) {
    BodyWriter w;
    w.U16(0).U16(user);
    return w.Body();
}

std::string TileDrawn(std::uint16_t user, Tile tile, bool front) {
    BodyWriter w;
    w.U16(0).U16(user).U8(tile).U8(front ? 1 : 0);
    return w.Body();
}

std::string PassAck(std::uint16_t user, std::uint8_t answer) {
    BodyWriter w;
    w.U16(0).U16(user).U8(answer);
    return w.Body();
}

std::string ClaimOptions(std::uint16_t serial, std::uint16_t user, std::uint8_t seconds,
                         std::uint8_t mask, const std::vector<ClaimEntry>& entries) {
    BodyWriter w;
    w.U16(serial).U16(user).U8(seconds).U8(mask).U8(std::uint8_t(entries.size()));
    for (const ClaimEntry& e : entries) {
        w.U8(e.kind).U8(e.count);
        for (std::size_t i = 0; i < 9; ++i)
            w.U8(i < e.tiles.size() ? e.tiles[i] : 0);
    }
    return w.Body();
}

std::string Action(std::uint16_t user, std::uint16_t second, std::uint8_t action, std::uint8_t d15,
                   std::uint8_t d16, std::uint8_t d17) {
    BodyWriter w;
    w.U16(0).U16(user).U16(second).U8(action).U8(d15).U8(d16).U8(d17);
    return w.Body();
}

std::string SeatAutoplay(std::uint16_t user, std::uint8_t state) {
    BodyWriter w;
    w.U16(0).U16(user).U8(state);
    return w.Body();
}

std::string Tips(Tile tile) {
    BodyWriter w;
    w.Zeros(4).U8(tile);
    return w.Body();
}

std::string DrawnGame(std::uint8_t reason) {
    BodyWriter w;
    w.Zeros(4).U16(0).U8(reason);
    return w.Body();
}

std::string HandsShow(const std::vector<Tile>& wallRest, const std::array<ShownHand, 4>& hands) {
    BodyWriter w;
    const std::size_t n = std::min<std::size_t>(wallRest.size(), 255);
    w.Zeros(4).U8(std::uint8_t(n));
    for (std::size_t i = 0; i < n; ++i)
        w.U8(wallRest[i]);
    for (const ShownHand& h : hands) {
        const std::size_t t = std::min<std::size_t>(h.tiles.size(), 23);
        w.U16(h.userId).U8(std::uint8_t(t)).U8(std::uint8_t(9 + t));
        for (std::size_t i = 0; i < 5; ++i)
            w.U8(i < h.meldKinds.size() ? h.meldKinds[i] : 0);
        // Tile k (from 1) sits at +8+k, right after the fifth meld kind.
        for (std::size_t i = 0; i < t; ++i)
            w.U8(h.tiles[i]);
    }
    return w.Body();
}

std::string Result(const ResultBody& r) {
    BodyWriter w;
    w.U16(r.serial).Zeros(2).U8(r.seconds).Zeros(11); // to +24
    w.U8(0);                                          // hand slot 0
    for (std::size_t i = 0; i < 23; ++i)
        w.U8(i < r.winner.tiles.size() ? r.winner.tiles[i] : 0);
    for (std::size_t i = 0; i < 5; ++i)
        w.U8(i < r.winner.meldKinds.size() ? r.winner.meldKinds[i] : 0);
    for (std::size_t i = 0; i < 8; ++i)
        w.U8(i < r.flowers.size() ? r.flowers[i] : 0);
    const std::size_t items = std::min<std::size_t>(r.items.size(), 255);
    w.U8(std::uint8_t(items));
    const std::string text = r.text.substr(0, 33);
    w.Text(text).Zeros(34 - text.size() - 1); // +62 .. +95
    for (const ResultSeat& s : r.seats) {
        w.U32(s.userId).U8(s.kind).Zeros(3).U32(s.amount).Zeros(4);
        w.U64(std::uint64_t(s.points)).Zeros(8);
    }
    for (std::size_t i = 0; i < items; ++i)
        w.U16(std::uint16_t((r.items[i].first & 0xFF) << 8 | (r.items[i].second & 0xFF)));
    return w.Body();
}

std::string Master(std::uint32_t accountId) {
    BodyWriter w;
    w.U32(accountId);
    return w.Body();
}

std::string LowPoints(std::int64_t points, std::uint32_t required) {
    BodyWriter w;
    w.Zeros(8).U64(static_cast<std::uint64_t>(points)).U32(required);
    return w.Body();
}

std::string PlayerLeft(std::uint16_t user, std::uint16_t computer) {
    BodyWriter w;
    w.Zeros(4).U16(user).U16(computer);
    return w.Body();
}

std::string PlayerJoined(const SeatInfo& seat, std::uint16_t computer) {
    BodyWriter w;
    w.Zeros(4).U32(seat.accountId).U16(seat.userId).U16(computer).Zeros(4);
    w.U64(std::uint64_t(seat.points)).U8(0).Zeros(3).U8(0).Text(NameText(seat));
    return w.Body();
}

std::string NewHand(std::uint16_t code, std::uint8_t stays) {
    BodyWriter w;
    w.Zeros(4).U16(code).U8(stays);
    return w.Body();
}

std::string Restore(const RestoreBody& r) {
    BodyWriter w;
    w.Zeros(4).U8(r.indicator).U8(r.frontTaken).U8(r.backCounter).U8(0).U32(0);
    for (int d : r.dice)
        w.U8(std::uint8_t(d));
    const std::size_t pool = std::min<std::size_t>(r.pool.size(), 253);
    w.U8(std::uint8_t(2 + pool)).U8(std::uint8_t(pool));
    for (std::size_t i = 0; i < pool; ++i)
        w.U8(r.pool[i]);
    for (const RestoreSeat& s : r.seats) {
        const std::string text = NameText(s.info).substr(0, 200);
        w.U8(std::uint8_t(36 + text.size() + 1)).Zeros(3).U32(s.info.accountId);
        w.U16(s.info.userId).Zeros(6).U64(std::uint64_t(s.info.points)).U8(0);
        w.U8(s.info.iconType).U8(s.listening ? 1 : 0).U8(s.autoplay ? 1 : 0).Zeros(3).U8(0);
        w.U8(s.handWind).U8(s.seatWind).U8(s.stays).U8(s.info.master ? 1 : 0).Text(text);
    }
    for (const RestoreSeat& s : r.seats) {
        const std::size_t m = std::min<std::size_t>(s.meldKinds.size(), 5);
        const std::size_t f = std::min<std::size_t>(s.flowers.size(), 8);
        const std::size_t h = std::min<std::size_t>(s.tiles.size(), 23);
        w.U8(std::uint8_t(9 + m + f + h)).U8(0).U16(s.info.userId);
        w.U8(std::uint8_t(s.firstConcealed)).U8(std::uint8_t(h)).U8(std::uint8_t(h));
        w.U8(std::uint8_t(f)).U8(std::uint8_t(m));
        for (std::size_t i = 0; i < m; ++i)
            w.U8(s.meldKinds[i]);
        for (std::size_t i = 0; i < f; ++i)
            w.U8(s.flowers[i]);
        for (std::size_t i = 0; i < h; ++i)
            w.U8(s.tiles[i]);
    }
    return w.Body();
}

} // namespace table_cmd
