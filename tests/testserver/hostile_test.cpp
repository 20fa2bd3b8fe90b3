// Many clients at once and clients that misbehave: the server ends each bad connection on
// its own and everybody else carries on. Raw sockets on 127.0.0.1 against the server on its
// own thread.
#include "server_fixture.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace servertest;

namespace {

// Tests start a server of their own, connect raw sockets to it, send or withhold bytes, and check
// what the client sees: a reply, a close or both. Where the server's statistics are read, protocol
// errors, silence and an overflowing queue have separate counters, so a drop for the wrong reason
// fails too. Game clients take the greeting first, through Hello or LogIn, because a login request
// must echo its session key. Header copies a raw 32-bit value as it lies in memory, unchecked, so
// a row can announce a length that no body follows.
std::string Header(std::uint32_t raw) {
    return std::string(reinterpret_cast<const char*>(&raw), 4);
}

// Returned by value, so a test can shorten or stretch single timeouts in its copy before the
// server starts.
ServerConfig Config() {
    ServerConfig config = TestConfig();
    config.accountsFile = TestAccountsFile();
    return config;
}

// The accounts of the load test: one per client, all with the same password.
std::string ManyAccounts(int count) {
    // Names run from user0 to user(count - 1): a count of 51 ends with user50.
    std::string text = "# many\n";
    for (int i = 0; i < count; ++i)
        text += "user" + std::to_string(i) + " secret\n";
    return text;
}

} // namespace

TEST(HostileClients, EachIsClosedAndTheServerGoesOn) {
    ServerThread server(Config());
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::string noise(3000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Row {
        const char* name;
        bool logInFirst;
        std::string bytes;
        int stopReadingMs; // 0: the server must close at once
    };
    // Several rows send a header and little or nothing after it. The server has to judge the
    // header by itself; if it waited for the announced bytes, the close would not come in time.
    // The second row is complete: 4 header bytes and 296 more make 300, which is 0x012C, so only
    // the check can fail.
    const Row rows[] = {
        {"garbage", false, noise, 0},
        {"a header whose check fails", false, Header(0x1700012C) + std::string(296, 'x'), 0},
        {"a length below 8", false, Header(MakeHeader(4, false)), 0},
        {"a zero header", false, Header(0), 0},
        {"a huge announced length", false, Header(MakeHeader(kMaxPacketLength, false)), 0},
        {"a login request over the login limit", false,
         Header(MakeHeader(5000, true)) + std::string(100, 'x'), 0},
        {"another command before the login", false, FramePacketBytes(NET_LOBBY_ENUM_REQ, {}), 0},
        {"a pong before the login", false, FramePacketBytes(NET_PONG, {}), 0},
        {"garbage after the login", true, noise, 0},
        {"a packet over the limit after the login", true,
         Header(MakeHeader(2 * 1024 * 1024, false)), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawClient bad(server->GamePort());
        ASSERT_TRUE(bad.Connected());
        // Both branches consume the greeting, so the bad bytes are sent on a connection the server
        // has already set up.
        if (row.logInFirst) {
            ASSERT_EQ(bad.LogIn("erin", "erin"), kLoginOk);
        } else {
            ASSERT_FALSE(bad.Hello().empty());
        }
        bad.Write(row.bytes);
        // EXPECT lets the remaining rows run after a failure, while the ASSERTs above end the
        // whole test.
        EXPECT_TRUE(bad.WaitForClose(3000));
    }
    // Everybody else still gets served.
    RawClient good(server->GamePort());
    EXPECT_EQ(good.LogIn("frank", "frank"), kLoginOk);
    // One drop per row and no more: the ten bad clients count, frank's good login does not.
    EXPECT_EQ(server->Stats().droppedProtocol, std::size(rows));
}

TEST(HostileClients, AMalformedLoginIsAnsweredThenClosed) {
    ServerThread server(Config());
    struct Row {
        const char* name;
        // Offsets count from the start of the packet, header included. XOR with 0x20 changes the
        // key byte whatever its value is, and replacing one \x01 separator joins two fields into
        // one, leaving one field fewer.
        std::function<void(std::string& request)> spoil; // on the deciphered wire bytes
    };
    const Row rows[] = {
        {"a wrong client identifier", [](std::string& r) { r[8] = 'X'; }},
        {"the session key not echoed", [](std::string& r) { r[45] ^= 0x20; }},
        {"a login text with 11 fields", [](std::string& r) { r[r.find('\x01', 61)] = '_'; }},
        {"no zero bytes at the end", [](std::string& r) { r[r.size() - 1] = 'z'; }},
        {"a length that is not the text's plus 64", [](std::string& r) { r.push_back('\0'); }},
        {"bytes after the session key", [](std::string& r) { r[54] = '1'; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawClient client(server->GamePort());
        const std::string key = client.Hello();
        ASSERT_FALSE(key.empty());
        std::uint32_t length = 0;
        // A correct request is built first and then spoiled in one place, so the refusal can come
        // from that single change.
        PacketPtr request(MakeLoginRequest(RawClient::Record("alice", "alice"), key, length));
        std::string body(reinterpret_cast<const char*>(request->Bytes()) + 8, length - 8);
        // Eight zero bytes stand in for the header so that the offsets in the rows fit; substr(8)
        // takes them off again, since Send is given the body alone.
        std::string wire = std::string(8, '\0') + body;
        row.spoil(wire);
        client.Send(NET_LOGIN_REQ, wire.substr(8), true);
        const WirePacket reply = client.ReadPacket();
        ASSERT_TRUE(reply.ok);
        EXPECT_EQ(reply.command, NET_LOGIN_RESULT);
        // The code is little-endian: 11002 is 0x2AFA, sent as FA 2A. The explicit length 3 keeps
        // the final zero byte, at which a plain literal would end.
        EXPECT_EQ(reply.body, std::string("\xFA\x2A\x00", 3)); // 11002
        EXPECT_TRUE(client.WaitForClose(3000));
    }
}

TEST(HostileClients, ASilentClientIsDroppedAfterItsMissedPings) {
    ServerThread server(Config());
    RawClient silent(server->GamePort());
    ASSERT_EQ(silent.LogIn("alice", "alice"), kLoginOk);
    // These three packets follow the login unasked. They are read first so that the loop below
    // meets nothing but pings.
    ASSERT_EQ(silent.ReadPacket().command, 1506);
    ASSERT_EQ(silent.ReadPacket().command, 1529);
    ASSERT_EQ(silent.ReadPacket().command, NET_FRIEND_LIST);
    int pings = 0;
    while (true) {
        const WirePacket packet = silent.ReadPacket(3000);
        // A failed read may mean a close or three seconds without a packet; the WaitForClose after
        // the loop tells the two apart.
        if (!packet.ok) break;
        EXPECT_EQ(packet.command, NET_PING);
        EXPECT_TRUE(packet.body.empty());
        ++pings;
    }
    EXPECT_TRUE(silent.WaitForClose(100));
    // Three pings unanswered, and the connection ends where the fourth would have gone.
    EXPECT_EQ(pings, 3);
    EXPECT_EQ(server->Stats().droppedSilent, 1u);
}

TEST(HostileClients, AClientThatNeverLogsInIsDropped) {
    ServerConfig config = Config();
    // The limit runs against a client that has taken the greeting but sends no login. The drop is
    // counted as silent, in the same counter as missed pings.
    config.loginTimeoutMs = 100;
    ServerThread server(config);
    RawClient idle(server->GamePort());
    ASSERT_FALSE(idle.Hello().empty());
    EXPECT_TRUE(idle.WaitForClose(3000));
    EXPECT_EQ(server->Stats().droppedSilent, 1u);
}

TEST(ManyClients, FiftyLogInWhileOneSendsGarbageAndOneStopsReading) {
    constexpr int kClients = 50;
    testsupport::TempDir dir;
    // One account more than kClients: user0 to user49 log in together, user50 is the slow reader.
    // The directory is declared before the server and so is removed after it has stopped.
    testsupport::WriteFile(dir.File("accounts.txt"), ManyAccounts(kClients + 1));
    ServerConfig config = Config();
    config.accountsFile = dir.File("accounts.txt");
    // Pings come seldom here: the raw clients answer them only while reading.
    config.pingIntervalMs = 60000;
    ServerThread server(config);

    // The slow reader floods the server with lobby requests and never reads the answers.
    RawClient slow(server->GamePort(), 4096);
    // The slow reader logs in before the crowd, so its flood consists of requests the server has
    // to answer.
    ASSERT_EQ(slow.LogIn("user50", "secret"), kLoginOk);
    const std::string request = FramePacketBytes(NET_LOBBY_ENUM_REQ, {});
    std::string flood;
    for (int i = 0; i < 4000; ++i)
        flood += request;

    RawClient garbage(server->GamePort());
    ASSERT_FALSE(garbage.Hello().empty());

    // All 50 connect before the first greeting is read, so the connections are open at the same
    // time. keys[i] belongs to clients[i]; a login with another client's key would be refused.
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<std::string> keys;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(server->GamePort()));
        ASSERT_TRUE(clients.back()->Connected());
    }
    std::set<std::uint16_t> userIds;
    for (auto& client : clients) {
        std::uint16_t userId = 0;
        keys.push_back(client->Hello(&userId));
        ASSERT_FALSE(keys.back().empty());
        EXPECT_NE(userId, 0);
        userIds.insert(userId);
    }
    // A set drops duplicates, so equal sizes mean no id was given out twice.
    EXPECT_EQ(userIds.size(), clients.size()) << "user ids are not unique";
    // Everything goes out interleaved: logins, the flood, the garbage.
    for (int i = 0; i < kClients; ++i) {
        const std::string account = "user" + std::to_string(i);
        ASSERT_TRUE(clients[i]->Write(
            RawClient::LoginBytes(RawClient::Record(account, "secret"), keys[i])));
        // The flood is written five times, at i = 0, 10, 20, 30 and 40, and the garbage once after
        // the 26th login, so both fall among logins still unanswered.
        if (i % 10 == 0) slow.Write(flood, 200);
        if (i == kClients / 2) garbage.Write(std::string(5000, '\xEE'));
    }
    for (auto& client : clients) {
        const WirePacket reply = client->ReadPacket();
        ASSERT_TRUE(reply.ok);
        ASSERT_EQ(reply.command, NET_LOGIN_RESULT);
        // Only the two code bytes are compared: 11000 is 0x2AF8, sent as F8 2A.
        EXPECT_EQ(reply.body.substr(0, 2), std::string("\xF8\x2A", 2)); // 11000
        EXPECT_EQ(client->ReadPacket().command, 1506);
        EXPECT_EQ(client->ReadPacket().command, 1529);
        client->Send(NET_LOBBY_ENUM_REQ, {});
    }
    // A second loop, so that the lobby requests of all clients are under way before the first
    // answer is read.
    for (auto& client : clients) {
        const WirePacket lobby = client->ReadPacketSkippingPings();
        ASSERT_TRUE(lobby.ok);
        EXPECT_EQ(lobby.command, NET_LOBBY_INFO);
    }
    EXPECT_TRUE(garbage.WaitForClose(3000));
    // The slow reader keeps asking until its own queue overflows and it is dropped.
    ASSERT_TRUE(WaitUntil([&] {
        slow.Write(flood, 50);
        return server->Stats().droppedOverflow == 1;
    }));
    // The 50 clients and the slow reader make 51 accepted logins. The garbage client is the one
    // protocol drop; the slow reader must show up as overflow instead.
    EXPECT_EQ(server->Stats().loginsAccepted, static_cast<std::uint64_t>(kClients + 1));
    EXPECT_EQ(server->Stats().droppedProtocol, 1u);
}

TEST(HostileClients, AListClientThatStaysIsClosedAfterTheHold) {
    ServerConfig config = Config();
    config.listHoldMs = 100;
    ServerThread server(config);
    RawClient client(server->ListPort());
    // The list arrives without a request from the client.
    const WirePacket list = client.ReadPacket();
    ASSERT_TRUE(list.ok);
    EXPECT_EQ(list.command, NET_SERVER_LIST);
    // Bytes from the client must not prolong the hold; the close is still expected.
    client.Write("ignored bytes");
    EXPECT_TRUE(client.WaitForClose(3000));
}
