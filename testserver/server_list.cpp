/*
 * Packs the server entries into one packet body, each with a length in front that is filled in
 * once its text is written.
 */
#include "testserver/server_list.h"

#include "testserver/body_writer.h"

#include "platform/core/text.h"

#include <algorithm>

namespace {

constexpr char kSeparator[] = "<`>";

} // namespace

std::string BuildServerListBody(const std::vector<GameServerInfo>& servers) {
    BodyWriter body;
    // The count field has 16 bits, so servers past 65535 are left out and the count still matches
    // the entries.
    const std::size_t count = std::min<std::size_t>(servers.size(), 0xFFFF);
    body.U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const GameServerInfo& s = servers[i];
        std::string text(platform::Big5Truncate(s.name, 31));
        text += kSeparator;
        text += platform::Big5Truncate(s.description, 63);
        text += kSeparator;
        text += platform::Big5Truncate(s.host, 19);
        text += kSeparator;
        text += platform::Big5Truncate(s.extra, 255);
        const std::size_t start = body.Size();
        body.U16(0).U16(s.port).U32(s.users).U32(s.maxUsers).U32(s.tables).U32(s.maxTables);
        body.U8(s.flag1).U8(s.flag2).U8(s.icon).Text(text);
        // Measured from the length field itself: with four empty texts it is 23 + 9 separator
        // bytes + 1 zero = 33.
        body.PutU16(start, static_cast<std::uint16_t>(body.Size() - start));
    }
    return body.Body();
}
