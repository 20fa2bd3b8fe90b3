// Where the welcome screen's server list comes from besides the list server: the copy of the
// last list kept in the user-data store ([Server] "Count", "1".."n"), the user's own servers
// in the profile file ([Server] "Count", "Name%d", "Host%d", "Port%d"), and the one built-in
// entry that stands in when there is nothing else. Also where the list server itself is, and
// the two times the screen waits by.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "lobby/server_list_entry.h"

#include <cstdint>
#include <string>
#include <vector>

// More numbered keys than this in either [Server] section are not read: a damaged count
// must not keep the screen reading for ever.
constexpr int kMaxServerKeys = 512;

// The profile file the user's own servers and the list-server override live in.
std::string ProfileFilePath();

// The entries of the cache, in key order; empty values skipped.
std::vector<ServerListEntry> ReadServerCache(const CCryptIniFile& store);
// Replaces the cache by these entries, saving the store once.
void WriteServerCache(CCryptIniFile& store, const std::vector<ServerListEntry>& entries);

// The user's own servers: description "Name%d", host "Host%d", port "Port%d" (1880 when
// missing); an entry with an empty name is left out, and one whose host does not fit the
// entry's host field is left out with a line in the error log.
std::vector<ServerListEntry> ReadCustomServers(const std::string& profilePath);

// The entry shown when neither the list server nor the cache has one.
ServerListEntry BuiltInServerEntry();

struct ListServerEndpoint {
    std::string host;
    std::uint16_t port = 0;
};
// The profile's "EServerHost" / "EServerPort" when set, else the program data's
// [EnumCore] "ServerListHost" / "ServerListPort". The host is as configured, not resolved.
ListServerEndpoint ListServerAddress(const std::string& profilePath, const CCryptIniFile& config);
// The address to try when the list server's name does not resolve.
extern const char kListServerFallbackIp[];

// [Timer] "ConnectServerTimeOut" (the list-server wait) and "EnumServer" (the refresh period).
std::uint32_t ListServerTimeout(const CCryptIniFile& config);
std::uint32_t ListRefreshPeriod(const CCryptIniFile& config);
