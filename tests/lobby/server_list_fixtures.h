// NET_SERVER_LIST bodies built byte by byte, as a list server (or a broken one) sends them.
#pragma once

#include "lobby/server_list_entry.h"
#include "net/packet.h"
#include "support/wire_body.h"

#include <cstdint>
#include <string>

namespace lobbytest {

using testsupport::WireBody;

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
    const std::size_t trueLength = 23 + text.size() + (terminate ? 1 : 0);
    WireBody e;
    e.U16(static_cast<std::uint16_t>(length ? length : trueLength)).U16(port);
    e.U32(12).U32(500).U32(3).U32(100).U8(1).U8(2).U8(icon).Raw(text);
    if (terminate) e.U8(0);
    return e.Bytes();
}

// The body: the entry count, then the entries.
inline std::string ListBody(unsigned count, const std::string& entries) {
    return WireBody().U16(static_cast<std::uint16_t>(count)).Raw(entries).Bytes();
}

// A whole packet as the client holds it once received: length, command, use count, body.
inline std::string ListPacket(unsigned count, const std::string& entries) {
    const std::string body = ListBody(count, entries);
    return WireBody()
        .U32(static_cast<std::uint32_t>(8 + body.size()))
        .U16(NET_SERVER_LIST)
        .U16(0)
        .Raw(body)
        .Bytes();
}

} // namespace lobbytest
