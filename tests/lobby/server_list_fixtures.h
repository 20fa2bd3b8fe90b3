// NET_SERVER_LIST bodies built byte by byte, as a list server (or a broken one) sends them.
#pragma once

#include "lobby/server_list_entry.h"
#include "net/packet.h"

#include <cstdint>
#include <string>

namespace lobbytest {

inline void PutU16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// name, description, host and extra joined by the separator.
inline std::string EntryText(const std::string& name, const std::string& description,
                             const std::string& host, const std::string& extra) {
    const std::string sep = kServerFieldSeparator;
    return name + sep + description + sep + host + sep + extra;
}

// One wire entry (12 users of 500, 3 tables of 100, flags 1 and 2); `length` 0 writes the
// true length.
inline std::string WireEntry(const std::string& text, unsigned length = 0,
                             std::uint16_t port = 7801, std::uint8_t icon = 1,
                             bool terminate = true) {
    std::string e;
    const std::size_t trueLength = 23 + text.size() + (terminate ? 1 : 0);
    PutU16(e, length ? length : static_cast<unsigned>(trueLength));
    PutU16(e, port);
    PutU32(e, 12);
    PutU32(e, 500);
    PutU32(e, 3);
    PutU32(e, 100);
    e += '\x01';
    e += '\x02';
    e += static_cast<char>(icon);
    e += text;
    if (terminate) e += '\0';
    return e;
}

// The body: the entry count, then the entries.
inline std::string ListBody(unsigned count, const std::string& entries) {
    std::string body;
    PutU16(body, count);
    return body + entries;
}

// A whole packet as the client holds it once received: length, command, use count, body.
inline std::string ListPacket(unsigned count, const std::string& entries) {
    const std::string body = ListBody(count, entries);
    std::string packet;
    PutU32(packet, static_cast<std::uint32_t>(8 + body.size()));
    PutU16(packet, NET_SERVER_LIST);
    PutU16(packet, 0);
    return packet + body;
}

} // namespace lobbytest
