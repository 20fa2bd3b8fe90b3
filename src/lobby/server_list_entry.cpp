/*
 * Reads server entries from a binary packet or a cache line, and writes them as a cache line or a
 * display line. ParseServerList and ParseServerCacheLine both put the texts through SetTexts,
 * which holds them to their limits. FormatServerCacheLine writes the fields in the order
 * ParseServerCacheLine pops them, so the two must change together. When a packet breaks off, the
 * entries read so far are kept and complete turns false.
 */
#include "lobby/server_list_entry.h"

#include "foundation/text_utils.h"
#include "platform/core/text.h"
#include "texts/texts.h"

#include <cstdlib>
#include <cstring>

const char kServerFieldSeparator[] = "<`>";

namespace {

// The fixed part of a wire entry, before its text: length, port, four counts, three bytes.
constexpr std::size_t kEntryFixedSize = 23;
constexpr std::size_t kCountOffset = 8;
constexpr std::size_t kFirstEntryOffset = 10;

// Low byte first whatever the machine's own order, and with no alignment needed: bytes 39 30 give
// 0x3039, which is 12345.
std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string Fit(const std::string& text, std::size_t maxBytes) {
    return std::string(platform::Big5Truncate(text, maxBytes));
}

// A decimal field of the cache; the store has always held these as signed numbers, so "-1"
// reads back as the same 32 bits.
std::uint32_t ReadNumber(const std::string& text) {
    // Text without a number reads as 0, and "4294967295" gives the same bits as "-1".
    return static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Splits an entry text into name, description, host and the rest (the extra text).
void SetTextsFromJoined(ServerListEntry& entry, std::string text) {
    // Each pop takes a field off the front of text, so these run as separate statements: the order
    // in which call arguments are evaluated is not fixed.
    const std::string name = PopTokenString(text, kServerFieldSeparator);
    const std::string description = PopTokenString(text, kServerFieldSeparator);
    const std::string host = PopTokenString(text, kServerFieldSeparator);
    entry.SetTexts(name, description, host, text);
}

} // namespace

void ServerListEntry::SetTexts(const std::string& nameText, const std::string& descriptionText,
                               const std::string& hostText, const std::string& extraText) {
    name = Fit(nameText, kNameMax);
    description = Fit(descriptionText, kDescriptionMax);
    // A shortened host would name another machine, so one over the limit is dropped whole, while
    // the other texts are cut.
    host = hostText.size() <= kHostMax ? hostText : std::string();
    extra = Fit(extraText, kExtraMax);
}

ServerListReply ParseServerList(const unsigned char* packet, std::size_t length) {
    ServerListReply reply;
    // Ten bytes are needed to hold the count at offset 8; a null or shorter packet gives no
    // entries.
    if (!packet || length < kFirstEntryOffset) {
        reply.complete = false;
        return reply;
    }
    const unsigned count = ReadU16(packet + kCountOffset);
    std::size_t offset = kFirstEntryOffset;
    for (unsigned i = 0; i < count; ++i) {
        // offset never passes length, since each entry is checked against the bytes left, so this
        // unsigned subtraction cannot wrap.
        if (length - offset < kEntryFixedSize) {
            reply.complete = false;
            break;
        }
        const unsigned char* p = packet + offset;
        const std::size_t entryLength = ReadU16(p);
        // The length counts the fixed part too. Below 23 the room for text would wrap around;
        // above the bytes left the entry would run past the packet.
        if (entryLength < kEntryFixedSize || entryLength > length - offset) {
            reply.complete = false;
            break;
        }
        ServerListEntry entry;
        entry.port = ReadU16(p + 2);
        entry.users = ReadU32(p + 4);
        entry.maxUsers = ReadU32(p + 8);
        entry.tables = ReadU32(p + 12);
        entry.maxTables = ReadU32(p + 16);
        entry.flag1 = p[20];
        entry.flag2 = p[21];
        entry.icon = p[22];
        // The text ends at its NUL, or at the end of its entry when the NUL is missing.
        const char* text = reinterpret_cast<const char*>(p + kEntryFixedSize);
        // An entry of 30 bytes leaves 7 for text; memchr searches no further, so it cannot run
        // into the next entry.
        const std::size_t room = entryLength - kEntryFixedSize;
        const void* nul = std::memchr(text, 0, room);
        const std::size_t textLength =
            nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : room;
        SetTextsFromJoined(entry, std::string(text, textLength));
        reply.entries.push_back(std::move(entry));
        offset += entryLength;
    }
    return reply;
}

std::string FormatServerCacheLine(const ServerListEntry& entry) {
    const std::string sep = kServerFieldSeparator;
    // Written as signed: 0xFFFFFFFF becomes "-1", which ReadNumber turns back into the same value.
    auto number = [](std::uint32_t value) {
        return std::to_string(static_cast<std::int32_t>(value));
    };
    // extra goes last because it is read back as all that remains, so a separator inside it
    // survives.
    return entry.name + sep + entry.description + sep + entry.host + sep + number(entry.port) +
           sep + number(entry.users) + sep + number(entry.maxUsers) + sep + number(entry.tables) +
           sep + number(entry.maxTables) + sep + number(entry.flag1) + sep + number(entry.flag2) +
           sep + number(entry.icon) + sep + entry.extra;
}

ServerListEntry ParseServerCacheLine(const std::string& line) {
    std::string rest = line;
    ServerListEntry entry;
    const std::string name = PopTokenString(rest, kServerFieldSeparator);
    const std::string description = PopTokenString(rest, kServerFieldSeparator);
    const std::string host = PopTokenString(rest, kServerFieldSeparator);
    entry.port =
        static_cast<std::uint16_t>(ReadNumber(PopTokenString(rest, kServerFieldSeparator)));
    entry.users = ReadNumber(PopTokenString(rest, kServerFieldSeparator));
    entry.maxUsers = ReadNumber(PopTokenString(rest, kServerFieldSeparator));
    entry.tables = ReadNumber(PopTokenString(rest, kServerFieldSeparator));
    entry.maxTables = ReadNumber(PopTokenString(rest, kServerFieldSeparator));
    entry.flag1 =
        static_cast<std::uint8_t>(ReadNumber(PopTokenString(rest, kServerFieldSeparator)));
    entry.flag2 =
        static_cast<std::uint8_t>(ReadNumber(PopTokenString(rest, kServerFieldSeparator)));
    entry.icon = static_cast<std::uint8_t>(ReadNumber(PopTokenString(rest, kServerFieldSeparator)));
    entry.SetTexts(name, description, host, rest);
    return entry;
}

// Name, host and port are left out; the extra text, when there is any, follows on a new line.
std::string FormatServerListLine(const ServerListEntry& entry) {
    // " [人數:" ... " 牌局: " ... "]"
    std::string line = entry.description + texts::kServerUsersCaption +
                       std::to_string(entry.users) + "/" + std::to_string(entry.maxUsers) +
                       texts::kServerTablesCaption + std::to_string(entry.tables) + "/" +
                       std::to_string(entry.maxTables) + "]";
    if (!entry.extra.empty()) line += "\n" + entry.extra;
    return line;
}
