/*
 * Drives CNetworkClient through whole sessions against a scripted server: hello, login request,
 * login reply, lobby request and sends, with each way a wait or a session can end. Connect and
 * RequestLobbyAndWait block but keep messages and timers running, which lets the tests cancel or
 * call in again from a timer. What happened is judged from the return value, the notes the window
 * received, IsConnected and g_wUserID together, since no single one tells the endings apart. The
 * user ID and the cancel word are globals shared with the client.
 */
#include "net/network_client.h"

#include "foundation/app_globals.h"
#include "foundation/ara_crypt.h"
#include "platform/core/loop.h"
#include "support/scripted_peer.h"

#include "support/net_frames.h"
#include "support/pump.h"
#include "support/test_login.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using testsupport::PeerConnection;
using testsupport::RefusingPort;
using testsupport::ScriptedPeer;

using testsupport::Frame;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::ReadPeerPacket;

namespace {

// The hello of user 0x1234 with the session key "ABCDEFGH", as a server sends it.
const std::string kHello("\x12\x00\x00\x09\xA8\x00\x00\x00\x34\x12\x10\x3A\xA6\x56\x7E\xBA\x59\xAB",
                         18);
// The sizes are given because the bytes contain zeros, at which a plain string literal would be
// cut. Ping and pong differ only in the command byte, E0 against E1.
const std::string kPing("\x08\x00\x00\x04\xE0\x05\x00\x00", 8);
const std::string kPong("\x08\x00\x00\x04\xE1\x05\x00\x00", 8);
const std::string kLobbyRequest("\x08\x00\x00\x04\xE9\x05\x00\x00", 8);

// Copies the word as it lies in memory, low byte first on a little-endian machine. 0x1700012C,
// used below as a bad header, becomes 2C 01 00 17; its low half is 300, the same as the 4 bytes
// here and the 296 that follow them.
std::string Header(std::uint32_t raw) {
    return std::string(reinterpret_cast<const char*>(&raw), 4);
}

// The login reply: u16 result, one byte the client does not read, then the text if any.
std::string Reply(std::uint16_t result, const std::string& text = {}, bool terminate = true) {
    std::string body(reinterpret_cast<const char*>(&result), 2);
    body += '\x01';
    body += text;
    // Leaving out the terminator lets a test check that the client stops at the end of the packet.
    // An empty text adds nothing at all, so the shortest reply is 8 + 3 = 11 bytes.
    if (terminate && !text.empty()) body += '\0';
    return Frame(NET_LOGIN_RESULT, body);
}

LoginRecord Record(std::uint16_t port) {
    LoginRecord r = testsupport::TestLoginRecord("alice", "pw");
    r.serverName = "test";
    r.host = "127.0.0.1";
    r.port = port;
    return r;
}

// One message the session posted: a status (value in lParam) or a packet (body kept).
struct Note {
    // Holds the status kind or the packet's command. For a packet the value stays 0, because its
    // lParam is an address that no expectation could name.
    std::uintptr_t kind;
    std::intptr_t value = 0;
    std::string body;
    bool operator==(const Note& o) const {
        return kind == o.kind && value == o.value && body == o.body;
    }
};

// GoogleTest prints a Note through this operator when a comparison fails, so that the message
// shows the kind, value and body.
std::ostream& operator<<(std::ostream& out, const Note& n) {
    return out << "(" << n.kind << ", " << n.value << ", \"" << n.body << "\")";
}

Note Status(std::uintptr_t kind, std::intptr_t value) {
    return {kind, value, {}};
}
Note PacketNote(std::uint16_t command, const std::string& body) {
    return {command, 0, body};
}

class NotifyRecorder : public platform::MessageTarget {
public:
    std::vector<Note> notes;
    std::intptr_t OnMessage(const platform::Message& m) override {
        if (m.id != WM_APP_NETWORK) return 0;
        // Statuses and packets share one message and are told apart by wParam alone. A packet
        // whose command fell into this range would be noted as a status, with its address as the
        // value, and never be freed.
        if (m.wParam >= kNotifyLoginStatus && m.wParam <= kNotifyNetError) {
            notes.push_back(Status(m.wParam, m.lParam));
            return 0;
        }
        // From here the packet belongs to the recorder, which keeps a copy of the body and frees
        // the packet on return.
        PacketPtr packet(reinterpret_cast<Packet*>(m.lParam));
        EXPECT_EQ(packet->command, m.wParam);
        notes.push_back(
            PacketNote(packet->command, std::string(reinterpret_cast<char*>(packet->Bytes()) + 8,
                                                    packet->Length() - 8)));
        return 0;
    }
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.SetNotifyWindow(recorder.Handle(), WM_APP_NETWORK);
        // The word is global and the timers below only ever add bits to it, so a cancel left by an
        // earlier test would end the next wait at once.
        g_nConnectCancel = 0;
        packetsBefore = LivePacketCount();
    }
    void TearDown() override {
        // Closing first lets the session drop its queued packets, and the pumping then delivers
        // those already posted, which the recorder frees. Only after both does the count have to
        // match.
        client.Close();
        PumpFor(20);
        EXPECT_EQ(LivePacketCount(), packetsBefore) << "a packet was lost without being freed";
    }

    // Pumps until everything posted so far has reached the recorder.
    void Settle() { PumpFor(50); }

    // Declared before the client, so it is destroyed after it and the window outlasts the session
    // that posts to it.
    NotifyRecorder recorder;
    CNetworkClient client;
    std::size_t packetsBefore = 0;
};

} // namespace

TEST_F(SessionTest, LogsInAnswersPingsAndGetsTheLobby) {
    // The script fills these while the client waits. They are read only after peer.Done(), when
    // nothing writes to them any more.
    std::string request, pongInLogin, lobbyRequest, pongInLobby;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(kHello);
        request = ReadPeerPacket(*c);
        c->Write(kPing); // during the login wait
        // The login reply is written only after this read, so the client has to answer the ping
        // while it is still waiting for the login. The lobby wait is tested the same way further
        // down.
        pongInLogin = c->Read(8);
        c->Write(Reply(kLoginOk));
        lobbyRequest = c->Read(8);
        c->Write(kPing); // during the lobby wait
        pongInLobby = c->Read(8);
        c->Write(Frame(NET_LOBBY_INFO, "lobby contents"));
        c->WaitForClose();
    });
    ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, &g_nConnectCancel));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(g_wUserID, 0x1234);
    EXPECT_EQ(client.RequestLobbyAndWait(5000, &g_nConnectCancel), 1);
    Settle();
    EXPECT_EQ(recorder.notes, (std::vector<Note>{Status(kNotifyLoginStatus, kLoginOk),
                                                 PacketNote(NET_LOBBY_INFO, "lobby contents")}));
    client.Close();
    // Close has to come before this wait, since the script ends only when the client hangs up.
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    Settle();
    EXPECT_EQ(recorder.notes.size(), 2u); // a close by the client posts nothing
    EXPECT_EQ(g_wUserID, 0);

    EXPECT_EQ(pongInLogin, kPong);
    EXPECT_EQ(pongInLobby, kPong);
    EXPECT_EQ(lobbyRequest, kLobbyRequest);

    // The login request, against the known enciphered bytes and then field by field.
    ASSERT_EQ(request.size(), 139u);
    EXPECT_EQ(request.substr(0, 20), std::string("\x8B\x00\x00\xC5\xDD\x05\x00\x00\x66\x3C\xD6\x57"
                                                 "\x0A\xC5\x5F\xD3\x02\xCB\x9E\xB8",
                                                 20));
    std::string body = request.substr(8);
    CARACrypt cipher;
    // Applying the cipher a second time with the same key restores the plain bytes. The 8 header
    // bytes were removed first, so each offset is 8 less than in the whole packet: the session key
    // is at 37 and not at 45.
    cipher.TransformText(kPacketKey, body);
    EXPECT_EQ(body.substr(0, 37), std::string("7D3E19A0-4B62-4f1c-8E25-C09A61F4B2D7\0", 37));
    EXPECT_EQ(body.substr(37, 9), std::string("ABCDEFGH\0", 9));
    EXPECT_EQ(body.substr(46, 2), std::string(2, '\0'));
    EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(body.data()) + 48), 950u);
    EXPECT_EQ(body[52], '\x01');
    EXPECT_EQ(body.substr(53, 76), std::string("alice\x01pw\x01"
                                               "1.0.0.1\x01TW\x01Linux\x01x\x01Taiwan [Chinese]\x01"
                                               "d\x01m\x01"
                                               "127.0.0.1,\x01"
                                               "001122334455,\x01"
                                               "0") +
                                       '\0');
    EXPECT_EQ(body.substr(129), std::string(2, '\0'));
}

TEST_F(SessionTest, EveryWayALoginAttemptEnds) {
    const std::string refusalText = "\xB1\x62\xB8\xB9\xB0\xB1\xA5\xCE"; // 帳號停用
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& ch : noise)
        ch = static_cast<char>(random());
    struct Row {
        const char* name;
        bool hello;        // the server greets and reads the login request first
        std::string bytes; // then writes these
        bool close;        // and then closes
        // True in each row, even for a refusal or an error: it says that the attempt came to an
        // end before the time-out. Whether the client is logged in is the separate connected
        // column.
        bool result;       // what Connect returns
        std::vector<Note> notes;
        bool connected;
        std::string serverText;
        std::string later = {}; // written 200 ms after the bytes
    };
    const std::intptr_t badHeader = NetErrorValue(kNetReceiving, kNetErrBadHeader);
    // Sizes decide several rows. The short login reply is 8 + 1 = 9 bytes, and the two short
    // hellos are 10 and 17 where 18 are needed. The huge length is announced with only 1000 bytes
    // behind it, so the client goes on waiting until the server's close ends the attempt.
    const Row rows[] = {
        {"accepted", true, Reply(kLoginOk), false, true, {Status(10, kLoginOk)}, true, ""},
        {"wrong password", true, Reply(11004), false, true, {Status(10, 11004)}, false, ""},
        {"refused with the server's text",
         true,
         Reply(11020, refusalText),
         false,
         true,
         {Status(10, 11020)},
         false,
         refusalText},
        {"refusal text without its terminator",
         true,
         Reply(11020, "no end", false),
         false,
         true,
         {Status(10, 11020)},
         false,
         "no end"},
        {"login reply shorter than 10 bytes",
         true,
         Frame(NET_LOGIN_RESULT, "\xF8"),
         false,
         true,
         {Status(10, badHeader)},
         false,
         ""},
        {"a bad header",
         true,
         Header(0x1700012C) + std::string(296, 'x'),
         false,
         true,
         {Status(10, badHeader)},
         false,
         ""},
        {"the server closes during the wait",
         true,
         "",
         true,
         true,
         {Status(10, NetErrorValue(kNetClosing, platform::WSAEDISCON))},
         false,
         ""},
        {"a lobby packet does not end the login wait",
         true,
         Frame(NET_LOBBY_INFO, "early"),
         false,
         true,
         {PacketNote(NET_LOBBY_INFO, "early"), Status(10, kLoginOk)},
         true,
         "",
         Reply(kLoginOk)},
        {"commands no window receives are dropped",
         true,
         Frame(10, "x") + Frame(11, "") + Frame(12, "12") + Frame(1250, "") + Frame(2001, "kept") +
             Reply(kLoginOk),
         false,
         true,
         {PacketNote(2001, "kept"), Status(10, kLoginOk)},
         true,
         ""},
        {"a hello shorter than 18 bytes",
         false,
         Frame(NET_HELLO, std::string("\x34\x12", 2)),
         false,
         true,
         {Status(10, badHeader)},
         false,
         ""},
        {"a hello of 17 bytes",
         false,
         Frame(NET_HELLO, kHello.substr(8, 9)),
         false,
         true,
         {Status(10, badHeader)},
         false,
         ""},
        {"random bytes", false, noise, false, true, {Status(10, badHeader)}, false, ""},
        {"a huge announced length, then the server closes",
         false,
         Header(MakeHeader(kMaxPacketLength, false)) + std::string(1000, 'h'),
         true,
         true,
         {Status(10, NetErrorValue(kNetClosing, platform::WSAEDISCON))},
         false,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.notes.clear();
        std::atomic<bool> sawClose{false};
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            // Rows without the hello send their bytes in its place, which tests the client before
            // it has a session key or has sent its login.
            if (row.hello) {
                c->Write(kHello);
                ReadPeerPacket(*c);
            }
            c->Write(row.bytes);
            if (!row.later.empty()) {
                // The pause separates the two writes, so Connect must still be waiting after the
                // early lobby packet for the login reply to count.
                c->Pause(200);
                c->Write(row.later);
            }
            // Leaving the script here drops the connection, which is how these rows hang up.
            if (row.close) return;
            sawClose = c->WaitForClose(3000);
        });
        EXPECT_EQ(client.Connect(Record(peer.Port()), 5000, nullptr), row.result);
        Settle();
        EXPECT_EQ(recorder.notes, row.notes);
        EXPECT_EQ(client.IsConnected(), row.connected);
        // The text belongs to the last login reply; other endings leave it as it was.
        const Note& last = row.notes.back();
        if (last.kind == kNotifyLoginStatus && last.value >= kLoginOk && last.value <= 11020) {
            EXPECT_EQ(client.GetServerMessage(), row.serverText);
        }
        // Where neither side is meant to stay connected and the server did not hang up, the client
        // must have closed by itself. This is checked before the Close below, which would hide a
        // connection left open.
        if (!row.connected && !row.close) {
            ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
            EXPECT_TRUE(sawClose) << "the client should have ended the connection";
        }
        client.Close();
        PumpUntil([&] { return peer.Done(); });
    }
}

TEST_F(SessionTest, AConnectThatCannotStartAndOneThatIsRefused) {
    LoginRecord nowhere = Record(7801);
    nowhere.host = "";
    // An attempt that cannot start returns false, while a refused connection returns true because
    // it ran to an end. Both post a login status, so the window hears of either.
    EXPECT_FALSE(client.Connect(nowhere, 1000, nullptr));
    RefusingPort refusing;
    EXPECT_TRUE(client.Connect(Record(refusing.Port()), 5000, nullptr));
    Settle();
    EXPECT_EQ(
        recorder.notes,
        (std::vector<Note>{Status(10, kLoginCannotConnect),
                           Status(10, NetErrorValue(kNetConnecting, platform::WSAECONNREFUSED))}));
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(SessionTest, ATimeOutEndsTheAttemptAndALateReplyChangesNothing) {
    std::atomic<bool> clientClosed{false};
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(kHello);
        ReadPeerPacket(*c);
        c->Pause(600); // answer only after the client gave up
        c->Write(Reply(kLoginOk));
        clientClosed = c->WaitForClose(3000);
    });
    // The client gives up after 300 ms and the server answers 600 ms after reading the request, so
    // the reply comes well after the end. Unlike the list query, a login that times out closes its
    // connection, and the late reply is not posted.
    EXPECT_FALSE(client.Connect(Record(peer.Port()), 300, &g_nConnectCancel));
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    PumpFor(200);
    EXPECT_EQ(recorder.notes, std::vector<Note>{Status(10, kLoginTimedOut)});
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(clientClosed);
}

namespace {

// Sets the user's cancel bit from a timer, as the connecting box does from its button.
class CancelButton : public platform::MessageTarget {
public:
    void OnTimer(std::uint32_t id) override {
        // Killed first so that it fires once. The bit is added with |= to keep whatever else the
        // word holds.
        KillTimer(id);
        g_nConnectCancel |= kConnectCancelled;
    }
};

} // namespace

TEST_F(SessionTest, ACancelDuringTheWaitClosesAndPostsCancelled) {
    std::atomic<bool> clientClosed{false};
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(kHello);
        ReadPeerPacket(*c);
        clientClosed = c->WaitForClose(5000);
    });
    CancelButton button;
    button.SetTimer(1, 100);
    // The timer can fire only because Connect handles messages while it waits. At 100 ms it falls
    // into the login wait, as the server reads the request and never answers.
    EXPECT_FALSE(client.Connect(Record(peer.Port()), 5000, &g_nConnectCancel));
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    Settle();
    EXPECT_EQ(recorder.notes, std::vector<Note>{Status(10, kLoginCancelled)});
    EXPECT_TRUE(clientClosed);
    EXPECT_FALSE(client.IsConnected());
}

namespace {

// A server that logs the client in and then does what the test asks.
void LoginThen(PeerConnection& c, const std::function<void(PeerConnection&)>& then) {
    c.Write(kHello);
    ReadPeerPacket(c);
    c.Write(Reply(kLoginOk));
    then(c);
}

} // namespace

TEST_F(SessionTest, TheServerClosingAfterLoginIsPostedOnce) {
    std::atomic<bool> closeNow{false};
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        LoginThen(*c, [&](PeerConnection& conn) {
            // The server waits for closeNow, which is set only after Connect has returned. A close
            // during the login wait would be posted as a login status and not as kNotifyClosed.
            while (!closeNow && !p.Stopping())
                conn.Pause(5);
            conn.Close();
        });
    });
    ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, nullptr));
    closeNow = true;
    ASSERT_TRUE(PumpUntil([&] { return recorder.notes.size() == 2; }));
    // Two notes have arrived by now; the extra 100 ms are there to catch a second closing note.
    PumpFor(100);
    EXPECT_EQ(recorder.notes, (std::vector<Note>{Status(10, kLoginOk), Status(kNotifyClosed, 0)}));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(g_wUserID, 0);
}

TEST_F(SessionTest, AnErrorWhileLoggedInIsANetworkErrorAndEndsTheLobbyWait) {
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        LoginThen(*c, [&](PeerConnection& conn) {
            // Reading the request first puts the bad header inside the lobby wait and not before
            // it.
            conn.Read(8); // the lobby request
            conn.Write(Header(0x1700012C) + std::string(296, 'x'));
            conn.WaitForClose();
        });
    });
    ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, nullptr));
    // The result is 1 although no lobby came: the error ended the wait. A caller has to look at
    // IsConnected or at the notes before relying on a lobby.
    EXPECT_EQ(client.RequestLobbyAndWait(5000, nullptr), 1);
    Settle();
    EXPECT_EQ(recorder.notes,
              (std::vector<Note>{
                  Status(10, kLoginOk),
                  Status(kNotifyNetError, NetErrorValue(kNetReceiving, kNetErrBadHeader))}));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.RequestLobbyAndWait(5000, nullptr), -2); // not connected: nothing to wait for
}

TEST_F(SessionTest, PongsToAServerThatNeverReadsEndTheSessionAtTheSendQueuesBound) {
    // Pings, each answered with a pong, until the session ends; nothing the client sends is
    // read after the login.
    std::atomic<std::size_t> pingsWritten{0};
    ScriptedPeer peer(
        [&](ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            LoginThen(*c, [&](PeerConnection& conn) {
                std::string pings;
                for (int i = 0; i < 8192; ++i)
                    pings += kPing;
                // Each pass writes 8192 pings of 8 bytes, 65536 in all, until Write fails because
                // the client has ended the connection. The count grows only after a complete
                // write.
                while (!p.Stopping() && conn.Write(pings))
                    pingsWritten += 8192;
            });
        },
        4096);
    ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return recorder.notes.size() == 2; }, 20000));
    EXPECT_EQ(
        recorder.notes,
        (std::vector<Note>{Status(10, kLoginOk),
                           Status(kNotifyNetError, NetErrorValue(kNetSending, kNetErrQueueFull))}));
    EXPECT_FALSE(client.IsConnected());
    // At most the bound's worth of pongs waited, and what the socket's buffers took besides.
    const std::size_t mostPongs = kMaxQueuedSendBytes / (8 + kQueuedPacketOverhead);
    EXPECT_GE(pingsWritten.load() + 8192, mostPongs);
    EXPECT_LE(LivePacketCount(), packetsBefore) << "the queued pongs went with the session";
}

TEST_F(SessionTest, TheLobbyWaitEndsOnCancelAndOnTimeOut) {
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        LoginThen(*c, [&](PeerConnection& conn) { conn.WaitForClose(); });
    });
    ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, nullptr));
    // A time-out gives -2 and the cancel below gives -1. Both leave the session open, unlike the
    // same endings in Connect.
    EXPECT_EQ(client.RequestLobbyAndWait(100, nullptr), -2);
    CancelButton button;
    button.SetTimer(1, 50);
    EXPECT_EQ(client.RequestLobbyAndWait(5000, &g_nConnectCancel), -1);
    EXPECT_TRUE(client.IsConnected()); // neither closes the session
}

namespace {

// Sets the high half of the progress word from a timer, as a caller does when its attempt
// has ended; only the low half is the user's cancel.
class AttemptEnded : public platform::MessageTarget {
public:
    void OnTimer(std::uint32_t id) override {
        KillTimer(id);
        g_nConnectCancel |= kConnectAttemptEnded;
    }
};

} // namespace

TEST_F(SessionTest, WhatEndsAWaitAndWhatDoesNot) {
    const std::intptr_t badHeader = NetErrorValue(kNetReceiving, kNetErrBadHeader);
    // The times place each event inside the wait it is meant for. In the first row the bit is set
    // at 30 ms and the reply comes 150 ms after the request; in the second the lobby follows its
    // request by 150 ms.
    const struct {
        const char* name;
        int replyAfterMs;  // the login reply waits this long
        bool lobbyWait;    // the client then asks for the lobby and waits
        std::string bytes; // what the server writes next, 150 ms later
        bool highHalf;     // the high half of the progress word is set 30 ms in
        std::vector<Note> notes;
        bool connected;
    } rows[] = {
        {"the high half during the login wait", 150, false, "", true, {Status(10, kLoginOk)}, true},
        {"the high half during the lobby wait",
         0,
         true,
         Frame(NET_LOBBY_INFO, "lobby"),
         true,
         {Status(10, kLoginOk), PacketNote(NET_LOBBY_INFO, "lobby")},
         true},
        // A refusal after the login ends the session as the server's close does.
        {"a login reply ends the lobby wait",
         0,
         true,
         Reply(11004),
         false,
         {Status(10, kLoginOk), Status(kNotifyClosed, 0)},
         false},
        {"a login reply refusing the session while not waiting",
         0,
         false,
         Reply(11004),
         false,
         {Status(10, kLoginOk), Status(kNotifyClosed, 0)},
         false},
        {"a second welcome after the login",
         0,
         false,
         Reply(kLoginOk),
         false,
         {Status(10, kLoginOk)},
         true},
        // A second hello would key the session again and send the login once more.
        {"a hello after the login",
         0,
         false,
         std::string("\x12\x00\x00\x09\xA8\x00\x00\x00\x78\x56", 10) + kHello.substr(10),
         false,
         {Status(10, kLoginOk)},
         true},
        {"an error while logged in and not waiting",
         0,
         false,
         Header(0x1700012C) + std::string(296, 'x'),
         false,
         {Status(10, kLoginOk), Status(kNotifyNetError, badHeader)},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.notes.clear();
        // The previous row's timer may have left its bit in the word, so each row starts from
        // zero.
        g_nConnectCancel = 0;
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            c->Write(kHello);
            ReadPeerPacket(*c);
            c->Pause(row.replyAfterMs);
            c->Write(Reply(kLoginOk));
            // The lobby request is taken off first, so the 150 ms start when the client is already
            // waiting for the lobby.
            if (row.lobbyWait) c->Read(8);
            c->Pause(150);
            c->Write(row.bytes);
            c->WaitForClose();
        });
        AttemptEnded caller;
        if (row.highHalf) caller.SetTimer(1, 30);
        ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, &g_nConnectCancel));
        if (row.lobbyWait) {
            // Also 1 in the row where a refusal ends the wait; the notes and the connected column
            // show that the session is gone.
            EXPECT_EQ(client.RequestLobbyAndWait(5000, &g_nConnectCancel), 1);
        }
        // Waits for at least the expected number of notes, then settles, so that both a missing
        // note and a surplus one fail the row.
        ASSERT_TRUE(PumpUntil([&] { return recorder.notes.size() >= row.notes.size(); }));
        Settle();
        EXPECT_EQ(recorder.notes, row.notes);
        EXPECT_EQ(client.IsConnected(), row.connected);
        // The second hello names user 0x5678, bytes 78 56, so finding 0x1234 here shows that it
        // was ignored. A session that ended must have put the ID back to 0.
        EXPECT_EQ(g_wUserID, row.connected ? 0x1234 : 0);
        client.Close();
        ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    }
}

TEST_F(SessionTest, ASecondWaitIsRefusedWhileOneRuns) {
    // A timer that tries both waits again while the login wait runs.
    class Intruder : public platform::MessageTarget {
    public:
        CNetworkClient* client = nullptr;
        LoginRecord record;
        // Both start at -1, which neither call gives here, so a timer that never ran is not taken
        // for a refusal.
        int connectResult = -1, lobbyResult = -1;
        std::atomic<bool> done{false};
        void OnTimer(std::uint32_t id) override {
            KillTimer(id);
            connectResult = client->Connect(record, 5000, nullptr);
            lobbyResult = client->RequestLobbyAndWait(5000, nullptr);
            done = true;
        }
    } intruder;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(kHello);
        ReadPeerPacket(*c);
        // The reply is held back until both inner calls have returned, so they are certain to fall
        // into the running login wait.
        while (!intruder.done && !p.Stopping())
            c->Pause(5);
        c->Write(Reply(kLoginOk));
        c->WaitForClose();
    });
    intruder.client = &client;
    intruder.record = Record(peer.Port());
    intruder.SetTimer(1, 50);
    EXPECT_TRUE(client.Connect(Record(peer.Port()), 5000, nullptr));
    // The inner Connect returns false at once and must not disturb the connection the outer one is
    // using. Unlike a refused list query it does post a status, which is why that note comes first
    // below.
    EXPECT_EQ(intruder.connectResult, 0);
    EXPECT_EQ(intruder.lobbyResult, -2); // never 1, which would say the lobby arrived
    Settle();
    // The refused login says so; the running one goes on and ends with its own reply.
    EXPECT_EQ(recorder.notes,
              (std::vector<Note>{Status(10, kLoginCannotConnect), Status(10, kLoginOk)}));
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(SessionTest, SendPacketAlwaysTakesThePacket) {
    Packet* early = AllocPacket(12);
    // The packet is gone after this call although it returned 0, so a caller must not free or
    // reuse it. The count in TearDown would show it if a failed send kept it.
    EXPECT_EQ(client.SendPacket(early, 12, false), 0); // not connected: freed
    EXPECT_EQ(client.SendPacket(nullptr, 12, false), 0);

    std::string got;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        LoginThen(*c, [&](PeerConnection& conn) {
            got = ReadPeerPacket(conn);
            conn.WaitForClose();
        });
    });
    ASSERT_TRUE(client.Connect(Record(peer.Port()), 5000, nullptr));
    // A length the framing cannot carry is the sender's mistake: dropped, the session stays.
    EXPECT_EQ(client.SendPacket(AllocPacket(16), kMaxPacketLength + 1, false), 0);
    // A length of 4 is less than the 8-byte header. The packet is taken and freed here too, and
    // the session goes on, as the next line checks.
    EXPECT_EQ(client.SendPacket(AllocPacket(16), 4, false), 0);
    EXPECT_TRUE(client.IsConnected());
    Packet* p = AllocPacket(12);
    p->command = 1520;
    // First byte of the 4-byte body. In the bytes expected below 12 is 0C, the command 1520 is F0
    // 05 and 102 is 66.
    p->Bytes()[8] = 102;
    EXPECT_EQ(client.SendPacket(p, 12, false), 1);
    // Close follows the send directly, yet the packet already accepted must still reach the
    // server, which the comparison with got checks once the script is done.
    client.Close();
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    Settle();
    EXPECT_EQ(got, std::string("\x0C\x00\x00\x06\xF0\x05\x00\x00\x66\x00\x00\x00", 12));
    EXPECT_EQ(recorder.notes, std::vector<Note>{Status(10, kLoginOk)});
}
