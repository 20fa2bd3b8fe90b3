// The program's own session and list query against the test server running in-process:
// real sockets on 127.0.0.1, the client on the main thread's message loop, the server on a
// thread of its own.
#include "server_fixture.h"

#include "foundation/app_globals.h"
#include "foundation/text_utils.h"
#include "net/list_client.h"
#include "net/network_client.h"
#include "platform/loop.h"

#include "support/pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace servertest;

using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

struct Posted {
    std::uintptr_t kind;
    std::intptr_t value = 0;
    std::string body; // a packet's body
};

// The notify window of a session or a list query: statuses and packets as they arrive.
class Recorder : public platform::MessageTarget {
public:
    explicit Recorder(std::uint32_t message) : message_(message) {}
    std::vector<Posted> posts;

    std::intptr_t OnMessage(const platform::Message& m) override {
        if (m.id != message_) return 0;
        if (m.wParam >= kNotifyLoginStatus && m.wParam <= kNotifyNetError) {
            posts.push_back({m.wParam, m.lParam, {}});
            return 0;
        }
        PacketPtr packet(reinterpret_cast<Packet*>(m.lParam));
        posts.push_back({m.wParam, 0,
                         std::string(reinterpret_cast<const char*>(packet->Bytes()) + 8,
                                     packet->Length() - 8)});
        return 0;
    }

    std::vector<std::intptr_t> Statuses(std::uintptr_t kind) const {
        std::vector<std::intptr_t> values;
        for (const Posted& p : posts)
            if (p.kind == kind) values.push_back(p.value);
        return values;
    }
    const Posted* PacketOf(std::uint16_t command) const {
        for (const Posted& p : posts)
            if (p.kind == command) return &p;
        return nullptr;
    }

private:
    std::uint32_t message_;
};

std::uint16_t U16At(const std::string& body, std::size_t at) {
    return LoadU16(reinterpret_cast<const unsigned char*>(body.data()) + at);
}
std::uint32_t U32At(const std::string& body, std::size_t at) {
    return LoadU32(reinterpret_cast<const unsigned char*>(body.data()) + at);
}

// One session of the program's own client, with its notify window.
struct ClientSession {
    Recorder recorder{WM_APP_NETWORK};
    CNetworkClient client;

    ClientSession() { client.SetNotifyWindow(recorder.Handle(), WM_APP_NETWORK); }
    ~ClientSession() {
        client.Close();
        PumpFor(20);
    }

    // The login's own status, or 0 when none was posted.
    std::intptr_t LogIn(std::uint16_t port, const std::string& account,
                        const std::string& password) {
        LoginRecord record = RawClient::Record(account, password);
        record.host = "127.0.0.1";
        record.port = port;
        g_nConnectCancel = 0;
        client.Connect(record, 5000, &g_nConnectCancel);
        PumpFor(30);
        const auto statuses = recorder.Statuses(kNotifyLoginStatus);
        return statuses.empty() ? 0 : statuses.front();
    }
};

class SessionAgainstServer : public ::testing::Test {
protected:
    SessionAgainstServer() : server(Config()) {}
    static ServerConfig Config() {
        ServerConfig config = TestConfig();
        config.accountsFile = TestAccountsFile();
        return config;
    }
    ServerThread server;
};

} // namespace

TEST_F(SessionAgainstServer, LogsInAnswersPingsAndGetsTheLobby) {
    ClientSession session;
    ASSERT_EQ(session.LogIn(server->GamePort(), "Alice", "alice"), kLoginOk);
    ASSERT_TRUE(session.client.IsConnected());
    const std::uint16_t ownId = g_wUserID;
    EXPECT_NE(ownId, 0);

    // A few ping cycles: the session answers every ping and stays connected.
    const std::uint64_t pongsBefore = server->Stats().pongsReceived;
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().pongsReceived >= pongsBefore + 3; }));
    EXPECT_TRUE(session.client.IsConnected());
    EXPECT_TRUE(session.recorder.Statuses(kNotifyClosed).empty());

    // The account information follows the login.
    const Posted* info = session.recorder.PacketOf(1506);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->body.size(), 28u);
    EXPECT_EQ(U32At(info->body, 0), 1001u); // alice is the first account of the file
    EXPECT_EQ(info->body[4], 1);            // community allowed

    ASSERT_EQ(session.client.RequestLobbyAndWait(5000, &g_nConnectCancel), 1);
    PumpFor(20);
    const Posted* lobby = session.recorder.PacketOf(NET_LOBBY_INFO);
    ASSERT_NE(lobby, nullptr);
    const std::string& body = lobby->body;
    ASSERT_GE(body.size(), 24u);
    EXPECT_EQ(U16At(body, 2), 20); // highest table
    EXPECT_EQ(U16At(body, 12), 1); // users: alice alone
    EXPECT_EQ(U16At(body, 14), 4); // tables
    std::int64_t points = 0;
    std::memcpy(&points, body.data() + 16, sizeof points);
    EXPECT_EQ(points, AccountBook::kStartingPoints);
    const std::size_t user = 24;
    EXPECT_EQ(U16At(body, user + 2), ownId);
    EXPECT_EQ(U32At(body, user + 4), 1001u);
    EXPECT_EQ(U16At(body, user + 12), 0xFFFF);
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
    auto first = std::make_unique<ClientSession>();
    ASSERT_EQ(first->LogIn(server->GamePort(), "bob", "bob"), kLoginOk);
    {
        ClientSession second;
        EXPECT_EQ(second.LogIn(server->GamePort(), "BOB", "bob"), 11010);
    }
    // Once the first session has gone, the account is free again.
    first.reset();
    ClientSession third;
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
    ASSERT_EQ(U16At(body, 12), 2);
    std::vector<std::string> names;
    std::size_t at = 24;
    for (int i = 0; i < 2; ++i) {
        names.emplace_back(body.c_str() + at + 14);
        at += static_cast<unsigned char>(body[at]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"carol", "dave"}));
}

TEST_F(SessionAgainstServer, TheListServerAnnouncesTheGameServer) {
    Recorder recorder(WM_APP_SERVERLIST);
    CNetworkISClient query;
    query.SetNotifyWindow(recorder.Handle(), WM_APP_SERVERLIST);
    ASSERT_TRUE(query.QueryServerList("127.0.0.1", server->ListPort(), 5000));
    PumpFor(30);
    const Posted* list = recorder.PacketOf(NET_SERVER_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(recorder.Statuses(kNotifyLoginStatus).empty());
    const std::string& body = list->body;
    ASSERT_GE(body.size(), 2u + 24u);
    EXPECT_EQ(U16At(body, 0), 1);
    const std::size_t entry = 2;
    EXPECT_EQ(U16At(body, entry), body.size() - entry); // the one entry fills the body
    EXPECT_EQ(U16At(body, entry + 2), server->GamePort());
    EXPECT_EQ(U32At(body, entry + 16), 20u); // most tables = the highest table number
    std::string text(body.c_str() + entry + 23);
    EXPECT_EQ(PopTokenString(text, "<`>"), "test");
    EXPECT_EQ(PopTokenString(text, "<`>"), "\xA5\xBB\xBE\xF7\xB4\xFA\xB8\xD5\xC0\x5D");
    EXPECT_EQ(PopTokenString(text, "<`>"), "127.0.0.1");
    EXPECT_EQ(text, "\xA5\xBB\xBE\xF7\xB4\xFA\xB8\xD5\xA6\xF8\xAA\x41\xBE\xB9");
    query.Close();
}
