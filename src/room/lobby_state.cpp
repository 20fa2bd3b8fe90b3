/*
 * Keeps the lobby's users and tables in two maps, keyed by user id and table number, and turns
 * server packets into changes to them. ReadLobbyInfo refills both maps and sets the highest table
 * number that later packets are checked against. Apply picks one handler by command; the handler
 * checks the length and the record, changes the maps and returns effects (tables to redraw, chat
 * lines, a prompt to close) for the caller to carry out. The remaining functions read join answers
 * into the seat records and table settings, word the texts and build requests.
 */
#include "room/lobby_state.h"

#include "net/outgoing_packet.h"
#include "net/packet_fields.h"
#include "platform/core/text.h"
#include "room/friend_entry.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "texts/texts.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

namespace {

// A COLORREF holds red in its low byte, so 0x0000FF is red, not blue.
constexpr COLORREF kWelcomeColour = 0x0000FF;
constexpr COLORREF kFriendEnterColour = 0x00A800;
constexpr COLORREF kTableOpenColour = 0x005800;

// NET_LOBBY_INFO: the fixed part, and the least length of a user and of a table entry (their
// fields and the NUL of their text).
constexpr std::size_t kInfoFixedSize = 32;
// The name starts at +14 of the entry, and one byte more for its NUL makes 15; in a table entry
// the text starts at +22, which makes 23.
constexpr std::size_t kUserEntryMin = 15;
constexpr std::size_t kTableEntryMin = 23;
// The least lengths of the other bodies.
constexpr std::size_t kUserEnterSize = 23;
// Enough for the two-byte number at +8. UserLeft uses it as well, since the user id sits at the
// same place.
constexpr std::size_t kTableNumberSize = 10;
constexpr std::size_t kTableOpenSize = 26;
constexpr std::size_t kSeatTakenSize = 14;
constexpr std::size_t kSeatLeftSize = 15;
constexpr std::size_t kTableNoteSize = 11;
constexpr std::size_t kTableStakeSize = 20;
// Covers the kind at +9 but not the text at +10, so a chat packet without text still passes.
constexpr std::size_t kChatSize = 10;
constexpr std::size_t kUserFlagsSize = 12;
constexpr std::size_t kUserFlagsEntry = 8;
constexpr std::size_t kTableStateSize = 11;
constexpr std::size_t kTableProgressSize = 20;
// A refusal needs only the code at +8 and the value at +12; an acceptance must reach past the mode
// at +53, up to the text at +55.
constexpr std::size_t kJoinRefusedSize = 16;
constexpr std::size_t kJoinAcceptedSize = 55;

// The same range as the two count bits of a table's state byte, so a count from a seat packet
// cannot leave the four background shades.
constexpr std::uint8_t kMaxPlayerCount = 3;
constexpr int kSeatCount = 4;

// "HH時MM分SS秒" in local time.
std::string ClockText(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, texts::kClockFormat, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

// A table's text "password\x01note" (or empty) into its two fields, each cut at its limit.
void SplitPasswordAndNote(std::string_view text, LobbyTable& table) {
    // "abc\x01hello" gives password "abc" and note "hello". Without the separator the whole text
    // is the password and the note is emptied; a second separator stays in the note.
    const std::size_t split = text.find('\x01');
    const std::string_view password = text.substr(0, split);
    const std::string_view note =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    table.password.assign(platform::Big5Truncate(password, LobbyTable::kMaxPassword));
    table.note.assign(platform::Big5Truncate(note, LobbyTable::kMaxNote));
}

std::string CappedName(std::string_view name) {
    return std::string(platform::Big5Truncate(name, LobbyUser::kMaxName));
}

// The text at `offset` up to its NUL, at most `maxBytes` bytes, never past the packet; a view
// into the packet (PacketFields::Text without the copy).
std::string_view TextIn(const Packet& packet, std::size_t offset, std::size_t maxBytes) {
    // This test must come before the subtraction below, which is unsigned and would wrap for an
    // offset past the end.
    if (offset >= packet.Length()) return {};
    const char* begin = reinterpret_cast<const char*>(packet.Bytes()) + offset;
    const std::size_t limit = std::min<std::size_t>(packet.Length() - offset, maxBytes);
    // Without a NUL the text ends at the limit, so a name that fills its entry does not run on
    // into the next one.
    const void* nul = std::memchr(begin, '\0', limit);
    return std::string_view(begin, nul ? static_cast<const char*>(nul) - begin : limit);
}

// Puts a record under its key, replacing one there; lists come in rising order, so the end is
// tried first.
template <typename Record>
void Store(std::map<std::uint16_t, std::unique_ptr<Record>>& map, std::uint16_t key,
           std::unique_ptr<Record> record) {
    // The empty test guards rbegin. A key equal to the last one must take the other branch,
    // because emplace_hint would leave the old record in place where the assignment replaces it.
    if (map.empty() || map.rbegin()->first < key)
        map.emplace_hint(map.end(), key, std::move(record));
    else
        map[key] = std::move(record);
}

// A user's table as the user record keeps it (16 bits, signed): -1 for none (0xFFFF), 0, a
// number the lobby does not have, or one the record cannot hold.
std::int16_t UserTable(std::uint16_t number, std::uint16_t highest) {
    // With a highest table of 40, 40 stays 40 and 41 becomes -1. The INT16_MAX test keeps a large
    // number from turning into some other negative value in the cast.
    if (number == 0 || number > highest || number > INT16_MAX) return -1;
    return static_cast<std::int16_t>(number);
}

// The effects of a change to one table: handled, and the table redrawn.
LobbyEffects TableChanged(std::uint16_t number) {
    LobbyEffects effects;
    effects.handled = true;
    effects.redraw.push_back(number);
    return effects;
}

} // namespace

// False only for a packet shorter than the fixed part, and then the old lists are untouched
// because the test precedes Clear. A list that breaks off later still gives true, with the entries
// read up to there.
bool LobbyState::ReadLobbyInfo(const Packet& packet) {
    const PacketFields fields(packet);
    if (!fields.Has(0, kInfoFixedSize)) return false;
    Clear();
    // Minutes become seconds: 5 gives 300.
    m_nIdleLimit = fields.Read<std::uint8_t>(8) * 60;
    // Read before the lists, because both loops check table numbers against it.
    m_wHighest = fields.Read<std::uint16_t>(10);
    m_dwDefaultBase = fields.Read<std::uint32_t>(12);
    m_dwDefaultTai = fields.Read<std::uint32_t>(16);
    const std::uint16_t userCount = fields.Read<std::uint16_t>(20);
    const std::uint16_t tableCount = fields.Read<std::uint16_t>(22);
    m_llPoints = fields.Read<std::int64_t>(24);

    // Each entry starts with its own length. A length too small for the entry's fields or
    // reaching past the packet ends the lists: nothing after it can be found.
    std::size_t at = kInfoFixedSize;
    // Requiring at least the entry's fixed fields also rejects a length of 0, so each accepted
    // entry moves the position forward, and it keeps the subtractions of 14 and 22 below from
    // wrapping.
    const auto nextEntry = [&](std::size_t least, std::size_t& length) {
        if (!fields.Has(at, 1)) return false;
        length = fields.Read<std::uint8_t>(at);
        return length >= least && fields.Has(at, length);
    };
    // Shared by both loops, whose step adds it to the position even after a continue: a skipped
    // entry is still stepped over. The tables start where the last user ended.
    std::size_t length = 0;
    for (std::uint16_t i = 0; i < userCount; ++i, at += length) {
        // A broken user list gives up the tables too, since their start is unknown.
        if (!nextEntry(kUserEntryMin, length)) return true;
        auto user = std::make_unique<LobbyUser>();
        user->userId = fields.Read<std::uint16_t>(at + 2);
        user->accountId = fields.Read<std::uint32_t>(at + 4);
        user->flags = fields.Read<std::uint32_t>(at + 8);
        user->table = UserTable(fields.Read<std::uint16_t>(at + 12), m_wHighest);
        user->name = CappedName(TextIn(packet, at + 14, length - 14));
        if (user->userId == 0 || user->accountId == 0 || user->name.empty()) continue;
        // Copied first because function arguments have no fixed order of evaluation: the move
        // could empty the pointer before the id is read from it.
        const std::uint16_t id = user->userId;
        Store(m_users, id, std::move(user));
    }
    for (std::uint16_t i = 0; i < tableCount; ++i, at += length) {
        if (!nextEntry(kTableEntryMin, length)) return true;
        const std::uint16_t number = fields.Read<std::uint16_t>(at + 2);
        // Keeps number 0 out of the map, so it can stand for "no table" in the lookups.
        if (number == 0 || number > m_wHighest) continue;
        auto table = std::make_unique<LobbyTable>();
        table->number = number;
        table->base = fields.Read<std::uint32_t>(at + 4);
        table->tai = fields.Read<std::uint32_t>(at + 8);
        table->SetStateBits(fields.Read<std::uint8_t>(at + 13));
        for (int seat = 0; seat < kSeatCount; ++seat)
            table->seats[seat] = fields.Read<std::uint16_t>(at + 14 + 2 * seat);
        SplitPasswordAndNote(TextIn(packet, at + 22, length - 22), *table);
        Store(m_tables, number, std::move(table));
    }
    return true;
}

LobbyEffects LobbyState::Apply(const Packet& packet, bool busy,
                               const std::function<int(const std::string&)>& friendState,
                               std::time_t now) {
    LobbyEffects effects;
    const PacketFields fields(packet);
    const std::uint16_t command = packet.command;

    // Decides whether the command is taken at all. While busy, the first group is dropped, not
    // queued, so those changes never reach the maps; chat, user flags and play state are taken
    // either way. Unknown commands return with handled false. A new command has to be added to
    // both switches.
    switch (command) {
    case NET_LOBBY_USER_ENTER:
    case NET_LOBBY_USER_LEAVE:
    case NET_LOBBY_TABLE_OPEN:
    case NET_LOBBY_TABLE_CLOSE:
    case NET_LOBBY_SEAT_TAKEN:
    case NET_LOBBY_SEAT_LEFT:
    case NET_LOBBY_TABLE_NOTE:
    case NET_LOBBY_TABLE_STAKE:
    case NET_LOBBY_TABLE_PLAYING:
        if (busy) return effects;
        break;
    case NET_LOBBY_CHAT:
    case NET_LOBBY_USER_FLAGS:
    case NET_LOBBY_TABLE_STATE:
        break;
    default:
        return effects;
    }

    switch (command) {
    case NET_LOBBY_USER_ENTER:
        return UserEntered(fields, friendState, now);
    case NET_LOBBY_USER_LEAVE:
        return UserLeft(fields);
    case NET_LOBBY_TABLE_OPEN:
        return TableOpened(fields, now);
    case NET_LOBBY_TABLE_CLOSE:
        return TableClosed(fields);
    case NET_LOBBY_SEAT_TAKEN:
        return SeatTaken(fields);
    case NET_LOBBY_SEAT_LEFT:
        return SeatLeft(fields);
    case NET_LOBBY_TABLE_NOTE:
        return TableNoteChanged(fields);
    case NET_LOBBY_TABLE_STAKE:
        return TableStakeChanged(fields);
    case NET_LOBBY_CHAT:
        return ChatReceived(fields);
    case NET_LOBBY_TABLE_PLAYING:
        return TableStartedPlay(fields);
    case NET_LOBBY_USER_FLAGS:
        return UserFlagsChanged(fields);
    case NET_LOBBY_TABLE_STATE:
        return TablePlayStateChanged(fields);
    default:
        return effects;
    }
}

// The table number at +8 of the commands that carry one: 0 when it is not a table of this lobby.
std::uint16_t LobbyState::TableNumberAt8(const PacketFields& fields) const {
    // Maps a number above the highest table to 0, the value that FindTableToChange answers with
    // null, so the handlers need no range test of their own.
    const std::uint16_t number = fields.Read<std::uint16_t>(8);
    return number > m_wHighest ? 0 : number;
}

// The map owns the record; the pointer holds until that table is erased or replaced.
LobbyTable* LobbyState::FindTableToChange(std::uint16_t number) {
    if (number == 0) return nullptr;
    auto it = m_tables.find(number);
    return it == m_tables.end() ? nullptr : it->second.get();
}

LobbyUser* LobbyState::FindUserToChange(std::uint16_t userId) {
    auto it = m_users.find(userId);
    return it == m_users.end() ? nullptr : it->second.get();
}

// Adds the user, or replaces a record with the same id. This packet gives no table, so the new
// record starts at table -1 until a seat packet sets one.
LobbyEffects LobbyState::UserEntered(const PacketFields& fields,
                                     const std::function<int(const std::string&)>& friendState,
                                     std::time_t now) {
    LobbyEffects effects;
    if (!fields.Has(0, kUserEnterSize)) return effects;
    auto user = std::make_unique<LobbyUser>();
    user->userId = fields.Read<std::uint16_t>(8);
    user->accountId = fields.Read<std::uint32_t>(12);
    user->flags = fields.Read<std::uint32_t>(16);
    user->name = CappedName(fields.Text(22));
    // An id of 0 must never enter the map: empty seats hold 0, and AutoScrollRow relies on finding
    // no user for them.
    if (user->userId == 0 || user->accountId == 0 || user->name.empty()) return effects;
    // Kept because the record is moved into the map before the friend test and the line need the
    // name.
    const std::string name = user->name;
    m_users[user->userId] = std::move(user);
    effects.handled = true;
    effects.userCountChanged = true;
    const int state = friendState ? friendState(name) : 0;
    // Either friend state counts, so the line does not depend on whether the friend list has
    // already marked him as on line.
    if (state == kFriendOnline || state == kFriendOffline) {
        // 你的好友 <time> 玩家 <name> 登入了喔..
        effects.lines.push_back(
            {texts::kYourFriend + ClockText(now) + texts::kPlayer + name + texts::kFriendLoggedIn,
             kFriendEnterColour, true});
    }
    return effects;
}

LobbyEffects LobbyState::UserLeft(const PacketFields& fields) {
    LobbyEffects effects;
    if (!fields.Has(0, kTableNumberSize)) return effects;
    // erase returns 0 for an unknown id, and the packet then counts as not handled. Seats that
    // hold the id are not touched here.
    effects.handled = m_users.erase(fields.Read<std::uint16_t>(8)) != 0;
    effects.userCountChanged = effects.handled;
    return effects;
}

LobbyEffects LobbyState::TableOpened(const PacketFields& fields, std::time_t now) {
    LobbyEffects effects;
    const std::uint16_t number = TableNumberAt8(fields);
    // A table already in the map is kept as it is, unlike a user who enters twice.
    if (!fields.Has(0, kTableOpenSize) || number == 0 || FindTableToChange(number)) return effects;
    auto table = std::make_unique<LobbyTable>();
    table->number = number;
    table->base = fields.Read<std::uint32_t>(12);
    table->tai = fields.Read<std::uint32_t>(16);
    table->SetStateBits(fields.Read<std::uint8_t>(20));
    const std::uint8_t seat = fields.Read<std::uint8_t>(21);
    const std::uint16_t opener = fields.Read<std::uint16_t>(24);
    // A seat number past the four is ignored, but the table is still opened.
    if (seat < kSeatCount) table->seats[seat] = opener;
    // Copied because the move into the map on the next line leaves the local pointer empty.
    const std::uint32_t base = table->base, tai = table->tai;
    m_tables[number] = std::move(table);
    effects.handled = true;
    effects.redraw.push_back(number);
    // An opener the lobby does not know still gets his table and its redraw; only the announcement
    // is left out.
    if (LobbyUser* user = FindUserToChange(opener)) {
        user->ClearSitDownFlags();
        // <time> 玩家 <name> 在第 <n> 桌(底: <base>,台: <tai>)開桌了..
        effects.lines.push_back(
            {ClockText(now) + texts::kPlayer + user->name + texts::kTableOpenedAt +
                 std::to_string(number) + texts::kTableOpenedBase + std::to_string(base) +
                 texts::kTableOpenedTai + std::to_string(tai) + texts::kTableOpenedTail,
             kTableOpenColour, true});
    }
    return effects;
}

LobbyEffects LobbyState::TableClosed(const PacketFields& fields) {
    LobbyEffects effects;
    const std::uint16_t number = TableNumberAt8(fields);
    if (!fields.Has(0, kTableNumberSize) || !FindTableToChange(number)) return effects;
    // Users at the table go back to -1, or their records would name a table that no longer exists.
    // Both sides go through UserTable, so the comparison is between numbers in the same form.
    for (auto& [id, user] : m_users)
        if (user->table == UserTable(number, m_wHighest)) user->table = -1;
    m_tables.erase(number);
    effects.handled = true;
    // The number is still redrawn after the erase, so that its old picture goes.
    effects.redraw.push_back(number);
    return effects;
}

LobbyEffects LobbyState::SeatTaken(const PacketFields& fields) {
    LobbyEffects effects;
    LobbyTable* table = FindTableToChange(TableNumberAt8(fields));
    const std::uint8_t seat = fields.Read<std::uint8_t>(12);
    // Has to precede the writes below: it keeps the seat number inside the array and the table
    // pointer from being null.
    if (!fields.Has(0, kSeatTakenSize) || !table || seat >= kSeatCount) return effects;
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    table->seats[seat] = userId;
    table->playerCount = std::min(fields.Read<std::uint8_t>(13), kMaxPlayerCount);
    // The seat is filled even when the user is unknown; a known user's record is brought into line
    // with it.
    if (LobbyUser* user = FindUserToChange(userId)) {
        user->table = UserTable(table->number, m_wHighest);
        user->ClearSitDownFlags();
    }
    return TableChanged(table->number);
}

LobbyEffects LobbyState::SeatLeft(const PacketFields& fields) {
    LobbyEffects effects;
    LobbyTable* table = FindTableToChange(TableNumberAt8(fields));
    const std::uint8_t seat = fields.Read<std::uint8_t>(12);
    if (!fields.Has(0, kSeatLeftSize) || !table || seat >= kSeatCount) return effects;
    // Cleared by seat number, whoever the record shows there. The user id at +10 serves only to
    // take that user off the table.
    table->seats[seat] = 0;
    table->seatByte = fields.Read<std::uint8_t>(13);
    table->playerCount = std::min(fields.Read<std::uint8_t>(14), kMaxPlayerCount);
    if (LobbyUser* user = FindUserToChange(fields.Read<std::uint16_t>(10))) user->table = -1;
    return TableChanged(table->number);
}

LobbyEffects LobbyState::TableNoteChanged(const PacketFields& fields) {
    LobbyEffects effects;
    LobbyTable* table = FindTableToChange(TableNumberAt8(fields));
    if (!fields.Has(0, kTableNoteSize) || !table) return effects;
    // Replaces both fields together, so an empty text clears the password and the note.
    SplitPasswordAndNote(fields.Text(10), *table);
    return TableChanged(table->number);
}

// Changes only the mode, base and tai; seats, count and play state stay as they were.
LobbyEffects LobbyState::TableStakeChanged(const PacketFields& fields) {
    LobbyEffects effects;
    LobbyTable* table = FindTableToChange(TableNumberAt8(fields));
    if (!fields.Has(0, kTableStakeSize) || !table) return effects;
    // The mode picks a column of the table picture: eight of them.
    table->mode = fields.Read<std::uint8_t>(10) & 0x07;
    table->base = fields.Read<std::uint32_t>(12);
    table->tai = fields.Read<std::uint32_t>(16);
    return TableChanged(table->number);
}

LobbyEffects LobbyState::ChatReceived(const PacketFields& fields) {
    LobbyEffects effects;
    if (!fields.Has(0, kChatSize)) return effects;
    effects.handled = true;
    const std::string text = fields.Text(10);
    // An empty text counts as handled but adds no line.
    if (!text.empty()) effects.lines.push_back(ChatLine(fields.Read<std::uint8_t>(9), text));
    return effects;
}

LobbyEffects LobbyState::TableStartedPlay(const PacketFields& fields) {
    LobbyEffects effects;
    LobbyTable* table = FindTableToChange(TableNumberAt8(fields));
    if (!fields.Has(0, kTableNumberSize) || !table) return effects;
    table->started = 1;
    table->inPlay = 1;
    effects.handled = true;
    effects.redraw.push_back(table->number);
    // Names the table whose prompt the caller should close, since a table in play cannot be
    // joined.
    effects.closePromptForTable = table->number;
    return effects;
}

LobbyEffects LobbyState::UserFlagsChanged(const PacketFields& fields) {
    LobbyEffects effects;
    if (!fields.Has(0, kUserFlagsSize)) return effects;
    effects.handled = true;
    const std::uint8_t count = fields.Read<std::uint8_t>(8);
    std::set<std::uint16_t> changed;
    // Entry i starts at 12 + 8 * i, so the third is at 28. When the count promises more than the
    // packet holds, the loop stops and the entries already read stay applied.
    for (std::size_t i = 0, at = kUserFlagsSize; i < count; ++i, at += kUserFlagsEntry) {
        if (!fields.Has(at, kUserFlagsEntry)) break;
        const std::uint16_t userId = fields.Read<std::uint16_t>(at);
        if (LobbyUser* user = FindUserToChange(userId)) {
            user->flags = fields.Read<std::uint32_t>(at + 4);
            changed.insert(userId);
        }
    }
    // The seat pictures follow the flags: every table that seats a changed user.
    std::set<std::uint16_t> tables;
    // Only ids found above are in the set and nothing has been erased since, so the lookup cannot
    // give null here. Testing for a table above 0 comes before the cast, which would turn -1 into
    // 65535.
    for (std::uint16_t userId : changed) {
        const LobbyUser* user = FindUserToChange(userId);
        if (user->table > 0 && FindTableToChange(static_cast<std::uint16_t>(user->table)))
            tables.insert(static_cast<std::uint16_t>(user->table));
    }
    // The user's own table number is not enough: TableOpened fills a seat without setting it. The
    // set keeps a table found both ways from being listed twice.
    for (const auto& [number, table] : m_tables)
        for (std::uint16_t seat : table->seats)
            if (seat != 0 && changed.count(seat)) tables.insert(number);
    effects.redraw.assign(tables.begin(), tables.end());
    return effects;
}

LobbyEffects LobbyState::TablePlayStateChanged(const PacketFields& fields) {
    LobbyEffects effects;
    LobbyTable* table = FindTableToChange(TableNumberAt8(fields));
    if (!fields.Has(0, kTableStateSize) || !table) return effects;
    // Covers both directions, a game beginning and one ending; started is left alone, unlike in
    // TableStartedPlay.
    table->inPlay = fields.Read<std::uint8_t>(10) != 0 ? 1 : 0;
    effects.handled = true;
    effects.redraw.push_back(table->number);
    effects.closePromptForTable = table->number;
    return effects;
}

const LobbyTable* LobbyState::FindTable(std::uint16_t number) const {
    auto it = m_tables.find(number);
    return it == m_tables.end() ? nullptr : it->second.get();
}

const LobbyUser* LobbyState::FindUser(std::uint16_t userId) const {
    auto it = m_users.find(userId);
    return it == m_users.end() ? nullptr : it->second.get();
}

// Empties the two maps only; the highest table, the defaults and the points keep their values.
void LobbyState::Clear() {
    m_tables.clear();
    m_users.clear();
}

int LobbyState::LastScrollRow() const {
    // Rows of four, three shown: the last row shows the highest table.
    const int rows = (m_wHighest + 3) / 4;
    return rows > 3 ? rows - 3 : 0;
}

// Looks for the first row with room: a table nobody has opened, or one not in play with a free
// seat. Row 0 holds tables 1 to 4, row 1 holds 5 to 8. The last position itself is not tested, and
// 0 is returned when no earlier row has room.
int LobbyState::AutoScrollRow() const {
    const int last = LastScrollRow();
    for (int row = 0; row < last; ++row) {
        for (int n = 4 * row + 1; n <= 4 * row + 4; ++n) {
            const LobbyTable* table = FindTable(static_cast<std::uint16_t>(n));
            if (!table) return row;
            if (table->inPlay) continue;
            // A seat counts as free when no user has its id: 0 is never in the map, and an id
            // whose user has left the lobby is treated the same way.
            for (std::uint16_t seat : table->seats)
                if (!FindUser(seat)) return row;
        }
    }
    return 0;
}

// With red in the low byte, kinds 1 to 6 are red, green, blue, yellow, cyan and magenta; any other
// kind is black.
COLORREF LobbyState::ChatKindColour(std::uint8_t kind) {
    switch (kind) {
    case 1:
        return 0x0000FF;
    case 2:
        return 0x00FF00;
    case 3:
        return 0xFF0000;
    case 4:
        return 0x00FFFF;
    case 5:
        return 0xFFFF00;
    case 6:
        return 0xFF00FF;
    default:
        return 0;
    }
}

// The sender ends at the first separator: "ab\x01hi" becomes "ab : hi". Kind 1 carries one more
// field, so "ab\x01x\x01hi" becomes "ab [x] : hi". A missing separator leaves the parts after it
// empty, and an empty text gives a line with only its colour set.
LobbyChatLine LobbyState::ChatLine(std::uint8_t kind, const std::string& text) {
    LobbyChatLine line;
    line.colour = ChatKindColour(kind);
    if (text.empty()) return line;
    std::string rest = text;
    const std::size_t first = rest.find('\x01');
    const std::string sender = rest.substr(0, first);
    rest = first == std::string::npos ? std::string() : rest.substr(first + 1);
    if (kind == 1) {
        const std::size_t second = rest.find('\x01');
        const std::string field = rest.substr(0, second);
        rest = second == std::string::npos ? std::string() : rest.substr(second + 1);
        line.text = sender + " [" + field + "] : " + rest;
    } else {
        line.text = sender + " : " + rest;
    }
    return line;
}

LobbyChatLine LobbyState::WelcomeLine(const std::string& account, const std::string& server,
                                      std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below: 100 and 0 print as
    // year 2000, month 1.
    char when[96];
    // YYYY年MM月DD日HH時MM分SS秒
    std::snprintf(when, sizeof when, texts::kDateTimeFormat, local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // 歡迎 <account> 進入<server> [ <time> ]
    return {texts::kWelcomeHead + account + texts::kWelcomeEnters + server + " [ " + when + " ]",
            kWelcomeColour, true};
}

bool ReadTableProgress(const Packet& packet, TableProgress& out) {
    const PacketFields fields(packet);
    // On false the caller's record is left unchanged.
    if (!fields.Has(0, kTableProgressSize)) return false;
    out.table = fields.Read<std::uint16_t>(8);
    out.percent = fields.Read<std::uint8_t>(10);
    out.winds = fields.Read<std::uint8_t>(11);
    out.hand = fields.Read<std::uint32_t>(12);
    out.round = fields.Read<std::uint32_t>(16);
    return true;
}

bool ReadJoinResult(const Packet& packet, JoinResultBody& out) {
    const PacketFields fields(packet);
    if (!fields.Has(0, kJoinRefusedSize)) return false;
    const std::uint16_t code = fields.Read<std::uint16_t>(8);
    // The longer length is asked only of an acceptance, because ApplyJoinAccepted uses the fields
    // that a refusal may not carry.
    if (code == kJoinOk && !fields.Has(0, kJoinAcceptedSize)) return false;
    // Starts from defaults, so nothing from an earlier answer stays in a reused record.
    out = JoinResultBody();
    out.code = code;
    out.value = fields.Read<std::uint32_t>(12);
    out.points = fields.Read<std::int64_t>(16);
    out.value1 = fields.Read<float>(24);
    out.value2 = fields.Read<float>(28);
    out.idleMinutes = fields.Read<std::uint8_t>(32);
    for (int i = 0; i < 3; ++i)
        out.state[i] = fields.Read<std::uint8_t>(33 + i);
    out.chair = fields.Read<std::uint8_t>(37) & 0x03; // one of the four seats
    out.master = fields.Read<std::uint8_t>(38);
    out.table = fields.Read<std::uint16_t>(40);
    out.base = fields.Read<std::uint32_t>(44);
    out.tai = fields.Read<std::uint32_t>(48);
    out.option = fields.Read<std::uint8_t>(52);
    out.mode = fields.Read<std::uint8_t>(53);
    out.passwordAndNote = fields.Text(55);
    return true;
}

// For an accepted answer only. Seats 1 to 3 are emptied, so players of the last table do not
// linger. Seat 0, the user's own, gets no Reset: its fields are written one by one, and those not
// named here keep what they had.
void ApplyJoinAccepted(const JoinResultBody& body, std::uint16_t ownUserId,
                       std::uint32_t ownAccountId, const std::string& account) {
    for (int seat = 1; seat < 4; ++seat) {
        g_Users[seat].Reset(true);
        g_Users[seat].ResetTiles();
    }
    CQinvarUser& own = g_Users[0];
    own.ResetTiles();
    own.m_wUserID = ownUserId;
    own.m_dwAccountID = ownAccountId;
    own.m_strName = account;
    own.m_nAutoPlay = 0;
    own.m_byChair = body.chair;
    own.m_byMaster = body.master;
    own.m_llPoints = body.points;
    own.m_fValue1 = body.value1;
    own.m_fValue2 = body.value2;
    for (int i = 0; i < 3; ++i)
        own.m_byState[i] = body.state[i];

    // The body holds minutes and the settings hold seconds: 3 becomes 180.
    g_TableSettings.idleLimit = body.idleMinutes * 60;
    g_TableSettings.number = body.table;
    g_TableSettings.base = body.base;
    g_TableSettings.tai = body.tai;
    g_TableSettings.option = body.option;
    g_TableSettings.mode = body.mode;
    g_TableSettings.SetPasswordAndNote(body.passwordAndNote);
}

std::string JoinRefusalText(std::uint16_t code, std::uint32_t value) {
    const std::string number = std::to_string(value);
    // The cases count from kJoinOk, so kJoinOk + 5 is case 5. A smaller code becomes -1 and, like
    // kJoinOk itself and the unlisted 12 and 13, gets the general text. The value is added only
    // where the text ends in a required amount or a limit.
    switch (code >= kJoinOk ? code - kJoinOk : -1) {
    case 1:
        return texts::kJoinTablesFull;
    case 2:
        return texts::kJoinOpenPointsTooLow + number;
    case 3:
        return texts::kJoinAccountExpired;
    case 4:
        return texts::kJoinTablesClosed;
    case 5:
        return texts::kJoinPointsTooLow + number; // 抱歉，您的點數不足夠加入此桌，必須點數為
    case 6:
        return texts::kJoinAccountBlocked;
        // 抱歉，您的帳號已經被封鎖無法加入牌局，請洽管理人員為您服務
    case 7:
        return texts::kPlayAccountBlocked;
        // 抱歉，您的帳號已經被封鎖無法牌局，請洽管理人員為您服務
    case 8:
        return texts::kJoinCreditTooLow +
               number; // 抱歉，您的帳號信用點數不夠，請洽管理人員為您服務，必須點數為
    case 9:
        return texts::kJoinSeatTaken;
    case 10:
        return texts::kJoinBaseTooHigh + number;
    case 11:
        return texts::kJoinTaiTooHigh + number;
    case 14:
        return texts::kJoinRestrictedPlayer;
        // 加入的牌局有受限制的玩家，無法加入該牌局
    default:
        return texts::kJoinFailed;
        // 抱歉，加入牌局失敗
    }
}

std::string LobbyPointsLabel(std::int64_t points) {
    // Millions once the amount no longer fits 32 bits, whichever its sign; a debt shows its
    // sign, never "0 M".
    constexpr std::int64_t kLargest32 = 0xFFFFFFFFLL;
    // 4294967295 is still written in full and 4294967296 becomes "4294 M". Division drops the
    // fraction toward zero on both sides, so -5500000000 gives "-5500 M".
    if (points > kLargest32 || points < -kLargest32) return std::to_string(points / 1000000) + " M";
    return std::to_string(points);
}

namespace {

// Lays out the requests that differ only in the command, a 16-bit number at +8 and a byte at +10.
// Null when no packet could be made, which the three callers below pass on.
Packet* MakeTwelveByteRequest(std::uint16_t command, std::uint16_t word, std::uint8_t byte) {
    Packet* packet = MakeOutgoingPacket(command, 12);
    if (!packet) return nullptr;
    StoreU16(packet->Bytes() + 8, word);
    packet->Bytes()[10] = byte;
    return packet;
}

} // namespace

// The byte carries the wanted seat; the two requests below send 0 there.
Packet* MakeJoinRequest(std::uint16_t table, std::uint8_t seat) {
    return MakeTwelveByteRequest(NET_JOIN_REQ, table, seat);
}

Packet* MakeTableProgressRequest(std::uint16_t table) {
    return MakeTwelveByteRequest(NET_TABLE_PROGRESS_REQ, table, 0);
}

// The number at +8 is a user id here, not a table.
Packet* MakeStatsRequest(std::uint16_t userId) {
    return MakeTwelveByteRequest(NET_STATS_REQ, userId, 0);
}
