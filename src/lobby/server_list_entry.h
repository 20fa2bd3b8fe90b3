// ServerListEntry: one game server of the welcome screen's list, and its three text forms:
// the entries of a NET_SERVER_LIST body from the list server, the line that caches an entry in
// the user-data store, and the two-line text the list box shows.
//
// Every text is Big5 and held to the size of its field (name 31 bytes, description 63, host
// 19, extra 255), cut at a character boundary. A host that does not fit its field is dropped
// rather than cut: a shortened host name would name another machine, so such an entry shows
// in the list but cannot connect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ServerListEntry {
    static constexpr std::size_t kNameMax = 31;
    static constexpr std::size_t kDescriptionMax = 63;
    static constexpr std::size_t kHostMax = 19;
    static constexpr std::size_t kExtraMax = 255;

    std::string name;        // stored and cached, never shown
    std::string description; // shown, and the server name the login takes
    std::string host;        // dotted IPv4 address or host name of the game server
    std::uint16_t port = 0;
    std::uint32_t users = 0;
    std::uint32_t maxUsers = 0;
    std::uint32_t tables = 0;
    std::uint32_t maxTables = 0;
    std::uint8_t flag1 = 0;
    std::uint8_t flag2 = 0;
    std::uint8_t icon = 0; // cell of the server-icon strip
    std::string extra;     // the item's second line; empty: none

    // Sets each text field from a piece of any length, held to the field as described above.
    void SetTexts(const std::string& nameText, const std::string& descriptionText,
                  const std::string& hostText, const std::string& extraText);
};

// The three-character separator of the entry texts: '<', '`', '>'.
extern const char kServerFieldSeparator[];

// What a NET_SERVER_LIST packet held. `complete` is false when the body ended before the
// count it announced, or an entry's length was shorter than an entry's fixed part or ran past
// the body: the entries before that one are kept, the rest of the body is not read.
struct ServerListReply {
    std::vector<ServerListEntry> entries;
    bool complete = true;
};

// Reads the entries of a whole NET_SERVER_LIST packet (`length` bytes from the header on).
ServerListReply ParseServerList(const unsigned char* packet, std::size_t length);

// The cache line of an entry: the twelve fields joined by the separator, numbers in decimal.
std::string FormatServerCacheLine(const ServerListEntry& entry);
// An entry from a cache line; a missing field gives an empty text or 0. The extra text is
// everything after the eleventh separator, so an extra that itself holds the separator comes
// back whole.
ServerListEntry ParseServerCacheLine(const std::string& line);

// The list-box text: "%s [人數:%u/%u 牌局: %u/%u]" with the description and the four counts,
// then "\n" and the extra text when there is one.
std::string FormatServerListLine(const ServerListEntry& entry);
