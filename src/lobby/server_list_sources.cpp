#include "lobby/server_list_sources.h"

#include "foundation/app_globals.h"
#include "foundation/error_log.h"
#include "platform/core/profile.h"
#include "texts/texts.h"

#include <cstdlib>
#include <set>

const char kListServerFallbackIp[] = "127.0.0.1";

namespace {

constexpr char kServerListSection[] = "Server";
constexpr std::uint16_t kCustomServerPort = 1880;
constexpr std::uint16_t kBuiltInPort = 1881;
constexpr std::uint16_t kListServerPort = 1681;
constexpr std::uint8_t kCustomServerIcon = 42;
// Where the operator's servers are when neither the program data nor the profile names them.
constexpr char kDefaultListHost[] = "127.0.0.1";
constexpr char kDefaultGameHost[] = "127.0.0.1";
// Longer than any value these keys hold; a longer host is refused, not cut.
constexpr std::size_t kProfileBuffer = 1024;

std::string Profile(const std::string& path, const std::string& key,
                    const std::string& defaultValue = "") {
    return platform::GetProfileString(path, kServerListSection, key, defaultValue, kProfileBuffer);
}

int ProfileInt(const std::string& path, const std::string& key, int defaultValue) {
    const std::string text = Profile(path, key);
    return text.empty() ? defaultValue : std::atoi(text.c_str());
}

// The list is read again on every refresh: each fault of the profile is logged once a run.
void ReportOnce(const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(line).second) WriteErrorLog(line);
}

int KeyCount(int count) {
    return count < 0 ? 0 : (count > kMaxServerKeys ? kMaxServerKeys : count);
}

} // namespace

std::string ProfileFilePath() {
    return g_strProgramDir + "Qinvar16.ini";
}

std::vector<ServerListEntry> ReadServerCache(const CCryptIniFile& store) {
    std::vector<ServerListEntry> entries;
    const int count = KeyCount(store.GetInt(kServerListSection, "Count", 0));
    for (int i = 1; i <= count; ++i) {
        const std::string line = store.GetString(kServerListSection, std::to_string(i), "");
        if (!line.empty()) entries.push_back(ParseServerCacheLine(line));
    }
    return entries;
}

void WriteServerCache(CCryptIniFile& store, const std::vector<ServerListEntry>& entries) {
    store.SetAutoSave(false);
    int key = 0;
    for (const ServerListEntry& entry : entries)
        store.WriteString(kServerListSection, std::to_string(++key), FormatServerCacheLine(entry));
    store.WriteInt(kServerListSection, "Count", key);
    store.SetAutoSave(true);
}

std::vector<ServerListEntry> ReadCustomServers(const std::string& profilePath) {
    std::vector<ServerListEntry> entries;
    const int count = KeyCount(ProfileInt(profilePath, "Count", 0));
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        const std::string name = Profile(profilePath, "Name" + n);
        if (name.empty()) continue;
        const std::string host = Profile(profilePath, "Host" + n);
        // A cut host would name another machine and an empty one fails the login with no
        // hint: the entry is left out, and the log says why.
        if (host.size() > ServerListEntry::kHostMax) {
            ReportOnce("Qinvar16.ini [Server] Host" + n + " is longer than " +
                       std::to_string(ServerListEntry::kHostMax) + " bytes: the server \"" + name +
                       "\" is left out of the list");
            continue;
        }
        ServerListEntry entry;
        // "自訂", "此伺服器並非官方提供"
        entry.SetTexts(texts::kCustomServerGroup, name, host, texts::kCustomServerNote);
        entry.port =
            static_cast<std::uint16_t>(ProfileInt(profilePath, "Port" + n, kCustomServerPort));
        entry.flag1 = entry.flag2 = 255;
        entry.icon = kCustomServerIcon;
        entries.push_back(std::move(entry));
    }
    return entries;
}

ServerListEntry BuiltInServerEntry() {
    ServerListEntry entry;
    // "伺服器", "麻將館", "預設伺服器"
    entry.SetTexts(texts::kServerGroup, texts::kDefaultServerName, kDefaultGameHost,
                   texts::kDefaultServerNote);
    entry.port = kBuiltInPort;
    entry.flag1 = entry.flag2 = 1;
    return entry;
}

ListServerEndpoint ListServerAddress(const std::string& profilePath, const CCryptIniFile& config) {
    ListServerEndpoint endpoint;
    endpoint.host = Profile(profilePath, "EServerHost");
    if (endpoint.host.empty())
        endpoint.host = config.GetString("EnumCore", "ServerListHost", kDefaultListHost);
    int port = ProfileInt(profilePath, "EServerPort", 0);
    if (port == 0) port = config.GetInt("EnumCore", "ServerListPort", kListServerPort);
    endpoint.port = static_cast<std::uint16_t>(port);
    return endpoint;
}

// A time of 0 or less would wait for nothing or tick without pause: the default instead.
std::uint32_t Milliseconds(const CCryptIniFile& config, const char* key, int defaultValue) {
    const int value = config.GetInt("Timer", key, defaultValue);
    return static_cast<std::uint32_t>(value > 0 ? value : defaultValue);
}

std::uint32_t ListServerTimeout(const CCryptIniFile& config) {
    return Milliseconds(config, "ConnectServerTimeOut", 8000);
}

std::uint32_t ListRefreshPeriod(const CCryptIniFile& config) {
    return Milliseconds(config, "EnumServer", 10000);
}
