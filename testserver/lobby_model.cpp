/*
 * Keeps the open tables in a map ordered by number and turns them, together with the users logged
 * in, into the body of the lobby contents packet. Where a user sits is not stored separately:
 * TableOf and BuildLobbyInfo work it out from the seats, so changing a seat is enough to move
 * someone. Entries vary in length, so each is written with a zero length byte that is filled in
 * once its text is known.
 */
#include "testserver/lobby_model.h"

#include "testserver/body_writer.h"

#include "platform/core/text.h"
#include "testserver/server_texts.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxName = 32;
constexpr std::size_t kMaxPassword = ServerLobbyTable::kMaxPassword;
// The limits keep an entry within its one length byte: a table takes 22 bytes, then at most 16 + 1
// + 63 of text and a zero, 103 in all.
constexpr std::size_t kMaxNote = 63;

} // namespace

// Computer players count as seated, since their ids are not 0.
int ServerLobbyTable::SeatedCount() const {
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](std::uint16_t id) { return id != 0; }));
}

std::uint8_t ServerLobbyTable::StateBits() const {
    // The lobby keeps two bits for the player count: a full table shows as 3.
    const int players = std::min(SeatedCount(), 3);
    // Table 3 of Sample has mode 0, four seated, started and in play: 3 << 3 is 0x18, and with
    // 0x20 and 0x40 that makes 0x78. The mask keeps a mode above 7 out of the count bits.
    return static_cast<std::uint8_t>((mode & 0x07) | (players << 3) | (started ? 0x20 : 0) |
                                     (inPlay ? 0x40 : 0));
}

LobbyModel LobbyModel::Sample() {
    constexpr std::uint16_t c0 = kFirstComputerId;
    LobbyModel lobby;
    ServerLobbyTable table;
    table.number = 1;
    table.base = 50;
    table.tai = 100;
    table.seats = {0, c0, static_cast<std::uint16_t>(c0 + 1), 0};
    lobby.AddTable(table);

    table = ServerLobbyTable();
    table.number = 2;
    table.base = 100;
    table.tai = 200;
    table.mode = 1;
    table.seats = {c0, 0, 0, 0};
    table.password = "1234";
    table.note = server_texts::kFriendsTableNote;
    lobby.AddTable(table);

    // A fresh record keeps the mode, password and note of table 2 from carrying over.
    table = ServerLobbyTable();
    table.number = 3;
    table.base = 200;
    table.tai = 50;
    table.started = true;
    table.inPlay = true;
    table.seats = {c0, static_cast<std::uint16_t>(c0 + 1), static_cast<std::uint16_t>(c0 + 2),
                   static_cast<std::uint16_t>(c0 + 3)};
    lobby.AddTable(table);

    table = ServerLobbyTable();
    table.number = 6;
    table.base = 50;
    table.tai = 100;
    table.seats = {0, 0, c0, 0};
    table.note = server_texts::kNewcomersTableNote;
    lobby.AddTable(table);
    return lobby;
}

bool LobbyModel::AddTable(const ServerLobbyTable& table) {
    if (table.number == 0 || table.number > highestTable) return false;
    // A taken number leaves the existing table as it was.
    return tables_.emplace(table.number, table).second;
}

ServerLobbyTable* LobbyModel::FindTable(std::uint16_t number) {
    auto found = tables_.find(number);
    // The pointer stays good while other tables are added or removed, but not after this one is
    // removed.
    return found == tables_.end() ? nullptr : &found->second;
}

void LobbyModel::RemoveTable(std::uint16_t number) {
    tables_.erase(number);
}

std::uint16_t LobbyModel::TableOf(std::uint16_t userId) const {
    for (const auto& [number, table] : tables_) {
        // Tables are searched in number order, so the lowest wins if an id sits at several. An id
        // of 0 would match any empty seat.
        if (std::find(table.seats.begin(), table.seats.end(), userId) != table.seats.end())
            return number;
    }
    return 0xFFFF;
}

std::string LobbyModel::BuildLobbyInfo(const std::map<std::uint16_t, OnlineUser>& users,
                                       std::int64_t ownPoints) const {
    BodyWriter body;
    // A user's entry is 17 bytes and its name; a table's at most about 130.
    body.Reserve(24 + users.size() * 30 + tables_.size() * 130);
    body.U8(idleMinutes).U8(0).U16(highestTable).U32(defaultBase).U32(defaultTai);
    body.U16(static_cast<std::uint16_t>(std::min<std::size_t>(users.size(), 0xFFFF)));
    body.U16(static_cast<std::uint16_t>(tables_.size()));
    body.U64(static_cast<std::uint64_t>(ownPoints));
    // Collects all seats once, so that listing the users needs one lookup each instead of a search
    // through every table.
    std::map<std::uint16_t, std::uint16_t> seatedAt;
    for (const auto& [number, table] : tables_) {
        for (std::uint16_t seat : table.seats)
            if (seat != 0) seatedAt[seat] = number;
    }
    std::size_t listed = 0;
    for (const auto& [id, user] : users) {
        // Stops at the number the count field above was capped to, so count and entries agree.
        if (listed++ == 0xFFFF) break;
        const std::string_view name = platform::Big5Truncate(user.name, kMaxName);
        const std::size_t start = body.Size();
        body.U8(0).U8(0).U16(user.userId).U32(user.accountId).U32(user.flags);
        const auto seated = seatedAt.find(user.userId);
        body.U16(seated == seatedAt.end() ? 0xFFFF : seated->second).Text(name);
        body.PutU8(start, static_cast<std::uint8_t>(body.Size() - start));
    }
    for (const auto& [number, table] : tables_) {
        const std::size_t start = body.Size();
        body.U8(0).U8(0).U16(table.number).U32(table.base).U32(table.tai);
        body.U8(0).U8(table.StateBits());
        for (std::uint16_t seat : table.seats)
            body.U16(seat);
        std::string text;
        // With only one of the two set the separator is still written: the password "1234" without
        // a note gives "1234\x01".
        if (!table.password.empty() || !table.note.empty()) {
            text = std::string(platform::Big5Truncate(table.password, kMaxPassword));
            text += '\x01';
            text += platform::Big5Truncate(table.note, kMaxNote);
        }
        body.Text(text);
        body.PutU8(start, static_cast<std::uint8_t>(body.Size() - start));
    }
    return body.Take();
}
