// The list server's NET_SERVER_LIST packet as the welcome screen reads it, and the cache line
// each entry is kept as: every entry read must come back whole from its cache line.
#include "lobby/server_list_entry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ServerListReply reply = ParseServerList(data, size);
    for (const ServerListEntry& entry : reply.entries) {
        const std::string line = FormatServerCacheLine(entry);
        if (FormatServerCacheLine(ParseServerCacheLine(line)) != line) std::abort();
        (void)FormatServerListLine(entry);
    }
    return 0;
}
