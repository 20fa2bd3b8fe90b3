// The program's own session and list query against the test server running in-process:
// real sockets on 127.0.0.1, the client on the main thread's message loop, the server on a
// thread of its own.
#include "client_session.h"

#include "foundation/app_globals.h"
#include "foundation/text_utils.h"
#include "net/list_client.h"
#include "net/network_client.h"
#include "platform/core/loop.h"

#include "support/pump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace servertest;

using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// Each test gets a fresh fixture, and so a server of its own: its counters start at zero and no
// account is logged in. The exact counts the tests expect rest on this.
class SessionAgainstServer : public ::testing::Test {
protected:
    SessionAgainstServer() : server(Config()) {}
    // Static, because it runs while the `server` member is still being constructed. The ports stay
    // 0 from TestConfig, so the tests ask the running server for its ports.
    static ServerConfig Config() {
        ServerConfig config = TestConfig();
        config.accountsFile = TestAccountsFile();
        return config;
    }
    // Outlives the sessions declared in a test body, so the clients go first and the server thread
    // is stopped and joined after them.
    ServerThread server;
};

} // namespace

TEST_F(SessionAgainstServer, LogsInAnswersPingsAndGetsTheLobby) {
    ClientSession session;
    // Logged in as "Alice", yet the lobby check below expects "alice": the name shown is not the
    // one typed.
    ASSERT_EQ(session.LogIn(server->GamePort(), "Alice", "alice"), kLoginOk);
    ASSERT_TRUE(session.client.IsConnected());
    // Copied from the global at once, to be compared with the id in the lobby's user record.
    const std::uint16_t ownId = g_wUserID;
    EXPECT_NE(ownId, 0);

    // A few ping cycles: the session answers every ping and stays connected.
    const std::uint64_t pongsBefore = server->Stats().pongsReceived;
    // Counted from the value before, so pongs already received don't help. At one ping every 50
    // ms, three more take about 150 ms, and the client can answer only while this thread pumps its
    // loop.
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().pongsReceived >= pongsBefore + 3; }));
    EXPECT_TRUE(session.client.IsConnected());
    EXPECT_TRUE(session.recorder.Statuses(kNotifyClosed).empty());

    // The account information follows the login.
    const Posted* info = session.recorder.PacketOf(1506);
    // Fatal, since the next lines dereference the pointer.
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->body.size(), 28u);
    EXPECT_EQ(testsupport::BodyU32(info->body, 0), 1001u); // alice is the first account of the file
    EXPECT_EQ(info->body[4], 1);                           // community allowed

    ASSERT_EQ(session.client.RequestLobbyAndWait(5000, &g_nConnectCancel), 1);
    // Gives the posted packet time to reach the recorder before it is looked up.
    PumpFor(20);
    const Posted* lobby = session.recorder.PacketOf(NET_LOBBY_INFO);
    ASSERT_NE(lobby, nullptr);
    const std::string& body = lobby->body;
    // Covers the fixed part only: the points end at 16 + 8 = 24, where the first user record
    // starts.
    ASSERT_GE(body.size(), 24u);
    EXPECT_EQ(testsupport::BodyU16(body, 2), 20); // highest table
    EXPECT_EQ(testsupport::BodyU16(body, 12), 1); // users: alice alone
    EXPECT_EQ(testsupport::BodyU16(body, 14), 4); // tables
    std::int64_t points = 0;
    std::memcpy(&points, body.data() + 16, sizeof points);
    EXPECT_EQ(points, AccountBook::kStartingPoints);
    const std::size_t user = 24;
    EXPECT_EQ(testsupport::BodyU16(body, user + 2), ownId);
    EXPECT_EQ(testsupport::BodyU32(body, user + 4), 1001u);
    EXPECT_EQ(testsupport::BodyU16(body, user + 12), 0xFFFF);
    EXPECT_EQ(std::string(body.c_str() + user + 14), "alice");
}

TEST_F(SessionAgainstServer, RefusalsCarryTheirStatus) {
    struct Row {
        const char* account;
        const char* password;
        std::intptr_t status;
        std::string text;
    };
    const Row rows[] = {
        {"alice", "wrong", 11004, ""},
        {"nobody", "alice", 11003, ""},
        {"ALICE", "Alice", 11004, ""}, // the name ignores case, the password does not
        {"mallory", "mallory", kLoginRefusedWithText, "This account is closed on the test server."},
    };
    // A new session for each row, so no status or text carries over from the refusal before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        ClientSession session;
        EXPECT_EQ(session.LogIn(server->GamePort(), row.account, row.password), row.status);
        EXPECT_FALSE(session.client.IsConnected());
        EXPECT_EQ(session.client.GetServerMessage(), row.text);
    }
    EXPECT_EQ(server->Stats().loginsRefused, std::size(rows));
    EXPECT_EQ(server->Stats().loginsAccepted, 0u);
}

TEST_F(SessionAgainstServer, AnAccountLogsInOnceAtATime) {
    // Held by pointer so that the test can end this session midway.
    auto first = std::make_unique<ClientSession>();
    ASSERT_EQ(first->LogIn(server->GamePort(), "bob", "bob"), kLoginOk);
    {
        ClientSession second;
        // The other spelling must still count as the same account, or "BOB" would get in beside
        // "bob".
        EXPECT_EQ(second.LogIn(server->GamePort(), "BOB", "bob"), 11010);
    }
    // Once the first session has gone, the account is free again.
    first.reset();
    ClientSession third;
    // The server notices the closed connection on its own thread, some time after the reset, so
    // early attempts may still be refused. Clearing the posts keeps an earlier refusal from being
    // taken for the current attempt's result.
    ASSERT_TRUE(PumpUntil([&] {
        third.recorder.posts.clear();
        return third.LogIn(server->GamePort(), "bob", "bob") == kLoginOk;
    }));
}

TEST_F(SessionAgainstServer, TheLobbyListsEveryLoggedInUser) {
    ClientSession a, b;
    ASSERT_EQ(a.LogIn(server->GamePort(), "carol", "carol"), kLoginOk);
    ASSERT_EQ(b.LogIn(server->GamePort(), "dave", "dave"), kLoginOk);
    ASSERT_EQ(b.client.RequestLobbyAndWait(5000, &g_nConnectCancel), 1);
    PumpFor(20);
    const Posted* lobby = b.recorder.PacketOf(NET_LOBBY_INFO);
    ASSERT_NE(lobby, nullptr);
    const std::string& body = lobby->body;
    ASSERT_EQ(testsupport::BodyU16(body, 12), 2);
    std::vector<std::string> names;
    std::size_t at = 24;
    for (int i = 0; i < 2; ++i) {
        names.emplace_back(body.c_str() + at + 14);
        // A record's first byte is its length. The cast matters from 128 up: where char is signed,
        // 0x90 would read as -112 and step backwards.
        at += static_cast<unsigned char>(body[at]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"carol", "dave"}));
}

TEST_F(SessionAgainstServer, TheListServerAnnouncesTheGameServer) {
    Recorder recorder(WM_APP_SERVERLIST);
    CNetworkISClient query;
    // Set before the query starts, so that its notifications have a window to go to.
    query.SetNotifyWindow(recorder.Handle(), WM_APP_SERVERLIST);
    ASSERT_TRUE(query.QueryServerList("127.0.0.1", server->ListPort(), 5000));
    PumpFor(30);
    const Posted* list = recorder.PacketOf(NET_SERVER_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(recorder.Statuses(kNotifyLoginStatus).empty());
    const std::string& body = list->body;
    ASSERT_GE(body.size(), 2u + 24u);
    EXPECT_EQ(testsupport::BodyU16(body, 0), 1);
    const std::size_t entry = 2;
    EXPECT_EQ(testsupport::BodyU16(body, entry),
              body.size() - entry); // the one entry fills the body
    EXPECT_EQ(testsupport::BodyU16(body, entry + 2), server->GamePort());
    EXPECT_EQ(testsupport::BodyU32(body, entry + 16),
              20u); // most tables = the highest table number
    // A copy, because each PopTokenString call takes a token off its front. The last check
    // compares what is left, so an extra field at the end would fail it.
    std::string text(body.c_str() + entry + 23);
    EXPECT_EQ(PopTokenString(text, "<`>"), "test");
    EXPECT_EQ(PopTokenString(text, "<`>"), "\xA5\xBB\xBE\xF7\xB4\xFA\xB8\xD5\xC0\x5D");
    EXPECT_EQ(PopTokenString(text, "<`>"), "127.0.0.1");
    EXPECT_EQ(text, "\xA5\xBB\xBE\xF7\xB4\xFA\xB8\xD5\xA6\xF8\xAA\x41\xBE\xB9");
    query.Close();
}
