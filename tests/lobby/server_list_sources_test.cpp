// Where the server list comes from besides the list server: the cache in the user-data store,
// the user's own servers in the profile, the built-in entry, and where the list server is.
#include "lobby/server_list_sources.h"

#include "foundation/app_globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// Members are built in order, so dir must stay above profile, whose path comes from it. The two
// stores start out unloaded and get their files in SetUp.
struct Sources : ::testing::Test {
    TempDir dir;
    std::string profile = dir.File("Qinvar16.ini");
    CCryptIniFile store;
    CCryptIniFile config;

    // Copied at construction, before SetUp changes the global, so that TearDown can give later
    // tests the old folder back.
    std::string savedProgramDir = g_strProgramDir;

    void SetUp() override {
        // The error log goes to the program folder: a private one.
        g_strProgramDir = dir.Path();
        // Load gives 2 here because the directory is new and the file does not exist yet; the
        // reload in the cache test gives 1 once the file has been written.
        ASSERT_EQ(store.Load("user-key", dir.File("Qinvar16.dat")), 2);
        ASSERT_EQ(config.Load("sys-key", dir.File("Qinvar16.sys")), 2);
    }
    void TearDown() override { g_strProgramDir = savedProgramDir; }
};

// Name, extra and port are the same for each entry, so the cases tell entries apart by description
// and host.
ServerListEntry Entry(const std::string& description, const std::string& host) {
    ServerListEntry e;
    e.SetTexts("n", description, host, "");
    e.port = 7801;
    return e;
}

} // namespace

TEST_F(Sources, TheCacheHoldsExactlyTheEntriesWrittenAndSurvivesAReload) {
    EXPECT_TRUE(ReadServerCache(store).empty());
    WriteServerCache(store, {Entry("A", "1.1.1.1"), Entry("B", "2.2.2.2"), Entry("C", "3.3.3.3")});
    // A shorter list replaces it: Count says how many are read, older keys beyond it stay unread.
    WriteServerCache(store, {Entry("D", "4.4.4.4"), Entry("E", "5.5.5.5")});
    // A second object on the same file with the same key sees only what reached the disk, not what
    // store still holds in memory.
    CCryptIniFile reloaded;
    ASSERT_EQ(reloaded.Load("user-key", dir.File("Qinvar16.dat")), 1);
    EXPECT_EQ(reloaded.GetInt("Server", "Count", 0), 2);
    const std::vector<ServerListEntry> cached = ReadServerCache(reloaded);
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[0].description, "D");
    EXPECT_EQ(cached[1].host, "5.5.5.5");
}

// Entries sit under the keys 1 up to Count. Key 2 is not written, so a Count of 3 leads past a
// gap: keys 1 and 3 give two entries, and C moves up to index 1.
TEST_F(Sources, TheCacheSkipsEmptyKeysAndABoundlessCount) {
    store.WriteString("Server", "1", FormatServerCacheLine(Entry("A", "h")));
    store.WriteString("Server", "3", FormatServerCacheLine(Entry("C", "h")));
    store.WriteInt("Server", "Count", 3);
    const auto cached = ReadServerCache(store);
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[1].description, "C");
    // A damaged count is not followed to the end of the integers.
    store.WriteInt("Server", "Count", 2000000000);
    // The same two entries must come back, and without a walk over two billion keys, which would
    // hold the test up.
    EXPECT_EQ(ReadServerCache(store).size(), 2u);
}

TEST_F(Sources, OwnServersFromTheProfile) {
    WriteFile(profile, "[Server]\r\nCount=4\r\n"
                       "Name1=Home\r\nHost1=192.168.0.5\r\nPort1=7000\r\n"
                       "Name2=\r\nHost2=10.0.0.9\r\n"
                       "Name3=NoPort\r\nHost3=10.0.0.3\r\n"
                       "Name4=LongHost\r\nHost4=" +
                           std::string(20, 'h') + "\r\n");
    // Name2 has a host but an empty name, and Host4 has 20 bytes, so the third server of the
    // profile becomes own[1].
    const std::vector<ServerListEntry> own = ReadCustomServers(profile);
    ASSERT_EQ(own.size(), 2u); // the empty name and the host too long to hold are left out
    EXPECT_EQ(own[0].description, "Home");
    EXPECT_EQ(own[0].host, "192.168.0.5");
    EXPECT_EQ(own[0].port, 7000);
    // The expected texts are Big5 bytes written as escapes, so they do not depend on the encoding
    // of the source.
    EXPECT_EQ(own[0].name, "\xA6\xDB\xAD\x71"); // 自訂
    EXPECT_EQ(own[0].extra, "\xA6\xB9\xA6\xF8\xAA\x41\xBE\xB9\xA8\xC3\xAB\x44\xA9\x78\xA4\xE8"
                            "\xB4\xA3\xA8\xD1"); // 此伺服器並非官方提供
    // The profile gives no icon, flags or counts; these are the values the reader fills in by
    // itself.
    EXPECT_EQ(own[0].icon, 42);
    EXPECT_EQ(own[0].flag1, 255);
    EXPECT_EQ(own[0].flag2, 255);
    EXPECT_EQ(own[0].users + own[0].maxUsers + own[0].tables + own[0].maxTables, 0u);
    EXPECT_EQ(own[1].description, "NoPort");
    // Server 3 has no Port3 key and gets the default, which differs from the 1881 of the built-in
    // entry.
    EXPECT_EQ(own[1].port, 1880);

    EXPECT_TRUE(ReadCustomServers(dir.File("missing.ini")).empty());
}

TEST_F(Sources, AnOwnServerWhoseHostDoesNotFitIsLeftOutAndLoggedOnce) {
    const std::string log = dir.File("Error.log");
    // The rows stand on both sides of the limit: 19 bytes is the longest host that is kept, 20 the
    // first that is refused.
    struct Case {
        std::size_t hostBytes;
        bool listed;
    } cases[] = {{1, true}, {19, true}, {20, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostBytes);
        const std::string host(c.hostBytes, 'h');
        // The length is part of the server's name, so each row has its own message and the one for
        // 20 bytes cannot pass for the one for 255.
        WriteFile(profile, "[Server]\r\nCount=1\r\nName1=Far" + std::to_string(c.hostBytes) +
                               "\r\nHost1=" + host + "\r\n");
        // Each row starts without a log, so the text read below comes from its own two reads. The
        // result is ignored because the file may not exist.
        std::remove(log.c_str());
        for (int read = 0; read < 2; ++read) { // the screen reads the list again on each refresh
            const std::vector<ServerListEntry> own = ReadCustomServers(profile);
            ASSERT_EQ(own.size(), c.listed ? 1u : 0u);
            if (c.listed) {
                EXPECT_EQ(own[0].host, host);
            }
        }
        const std::string logged = testsupport::FileExists(log) ? testsupport::ReadFile(log) : "";
        if (c.listed) {
            EXPECT_EQ(logged, "");
        } else {
            EXPECT_NE(logged.find("Host1 is longer than 19 bytes: the server \"Far" +
                                  std::to_string(c.hostBytes) + "\" is left out"),
                      std::string::npos)
                << logged;
            // The inner find gives the first "Host1" and the outer one searches from the byte
            // after it. With no "Host1" at all, npos + 1 wraps to 0 and this check passes too, so
            // it relies on the one above to show that the message is there.
            EXPECT_EQ(logged.find("Host1", logged.find("Host1") + 1), std::string::npos)
                << "logged once: " << logged;
        }
    }
}

TEST_F(Sources, TheBuiltInEntry) {
    const ServerListEntry e = BuiltInServerEntry();
    EXPECT_EQ(e.name, "\xA6\xF8\xAA\x41\xBE\xB9");                  // 伺服器
    EXPECT_EQ(e.description, "\xB3\xC2\xB1\x4E\xC0\x5D");           // 麻將館
    EXPECT_EQ(e.extra, "\xB9\x77\xB3\x5D\xA6\xF8\xAA\x41\xBE\xB9"); // 預設伺服器
    EXPECT_FALSE(e.host.empty());
    EXPECT_EQ(e.port, 1881);
    EXPECT_EQ(e.flag1, 1);
    EXPECT_EQ(e.flag2, 1);
    EXPECT_EQ(e.icon, 0);
}

TEST_F(Sources, TheListServerAddressAndTheTimes) {
    // An empty configHost or a configPort of 0 means that the key is not written to the program
    // data.
    struct Row {
        const char* name;
        std::string profileText;
        std::string configHost;
        int configPort;
        std::string host;
        std::uint16_t port;
    };
    const Row rows[] = {
        {"defaults", "", "", 0, "127.0.0.1", 1681},
        {"the program data", "", "list.example", 1700, "list.example", 1700},
        {"the profile overrides both", "[Server]\r\nEServerHost=10.9.8.7\r\nEServerPort=7800\r\n",
         "list.example", 1700, "10.9.8.7", 7800},
        {"a profile port of 0 leaves the program data's",
         "[Server]\r\nEServerHost=h\r\nEServerPort=0\r\n", "", 1700, "h", 1700},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(profile, row.profileText);
        CCryptIniFile cfg;
        // Each row uses a file named after it, so no value carries over to the next. The first row
        // passes a store that was never loaded and must still get the defaults.
        if (!row.configHost.empty()) cfg.Load("k", dir.File(std::string(row.name) + ".sys"));
        if (!row.configHost.empty()) cfg.WriteString("EnumCore", "ServerListHost", row.configHost);
        if (row.configPort) {
            // Loads the store only if the host has not done so already, as in the last row, which
            // has a port but no host.
            if (row.configHost.empty()) cfg.Load("k", dir.File(std::string(row.name) + ".sys"));
            cfg.WriteInt("EnumCore", "ServerListPort", row.configPort);
        }
        const ListServerEndpoint endpoint = ListServerAddress(profile, cfg);
        EXPECT_EQ(endpoint.host, row.host);
        EXPECT_EQ(endpoint.port, row.port);
    }

    // The fixture's config has no Timer keys yet, so these are the defaults.
    EXPECT_EQ(ListServerTimeout(config), 8000u);
    EXPECT_EQ(ListRefreshPeriod(config), 10000u);
    config.WriteInt("Timer", "ConnectServerTimeOut", 300);
    config.WriteInt("Timer", "EnumServer", 0); // a period of 0 would tick without pause
    EXPECT_EQ(ListServerTimeout(config), 300u);
    EXPECT_EQ(ListRefreshPeriod(config), 10000u);
}
