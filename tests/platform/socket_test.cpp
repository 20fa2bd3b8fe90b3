/*
 * Drives AsyncSocket against real loopback peers and checks both what its calls return and what it
 * notifies. RecordingSocket turns each callback into an entry in events, while ScriptedPeer plays
 * the other end from a lambda that runs alongside the test. A test connects, pumps the loop until
 * an expected entry shows up, then looks at the list. Callbacks are expected only while the loop
 * is pumped, so a list checked straight after Connect must be empty. A PumpFor after the expected
 * entry gives an unwanted extra one time to appear.
 */
#include "platform/core/socket.h"

#include "platform/core/loop.h"
#include "support/scripted_peer.h"

#include "support/pump.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using testsupport::PeerConnection;
using testsupport::RefusingPort;
using testsupport::ScriptedPeer;

using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// Records every notification as a letter and its error: c connect, r receive, s send,
// x close. Reads what arrives unless told not to.
class RecordingSocket : public AsyncSocket {
public:
    std::vector<std::pair<char, int>> events;
    std::string received;
    // Tests clear this to read by hand, and so decide when the next read notification may come.
    bool readOnReceive = true;

    int Count(char kind) const {
        int n = 0;
        for (const auto& e : events)
            n += e.first == kind;
        return n;
    }
    // The error must match exactly, so Has('c', 0) is false after a connect that failed.
    bool Has(char kind, int error) const {
        for (const auto& e : events)
            if (e == std::make_pair(kind, error)) return true;
        return false;
    }

protected:
    void OnConnect(int error) override { events.emplace_back('c', error); }
    void OnSend(int error) override { events.emplace_back('s', error); }
    void OnClose(int error) override { events.emplace_back('x', error); }
    // Makes one read of at most 4096 bytes per notification. A result of 0 or -1 adds nothing, so
    // received holds stream data only.
    void OnReceive(int error) override {
        events.emplace_back('r', error);
        if (!readOnReceive) return;
        char buffer[4096];
        long n = Receive(buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    }
};

} // namespace

// Several errno values share one number: EPIPE reads as a reset, and EBADF and ENOTSOCK are the
// same to callers. EDOM is no socket error and shows the fallback, WSASYSCALLFAILURE.
TEST(SocketErrors, ErrnoValuesMapToWindowsSocketsNumbers) {
    const std::pair<int, int> table[] = {
        {0, 0},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ECONNABORTED, WSAECONNABORTED},
        {ENETUNREACH, WSAENETUNREACH},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {ENOTCONN, WSAENOTCONN},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENOBUFS, WSAENOBUFS},
        {ENETDOWN, WSAENETDOWN},
        {EBADF, WSAENOTSOCK},
        {ENOTSOCK, WSAENOTSOCK},
        {EDOM, WSASYSCALLFAILURE},
    };
    for (const auto& [error, wsa] : table)
        EXPECT_EQ(WsaErrorFromErrno(error), wsa) << "errno " << error;
}

TEST(Socket, ConnectIsReportedLaterAndFollowedByOneWriteNotification) {
    // The peer holds the connection open until the socket goes, so no close entry can join the two
    // expected ones.
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (c) c->WaitForClose();
    });
    RecordingSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    EXPECT_TRUE(s.events.empty()); // nothing is reported inside the call
    // Waiting for the later of the two notifications is enough; the index checks below then prove
    // their order.
    ASSERT_TRUE(PumpUntil([&] { return s.Count('s') == 1; }));
    ASSERT_GE(s.events.size(), 2u);
    EXPECT_EQ(s.events[0], std::make_pair('c', 0));
    EXPECT_EQ(s.events[1], std::make_pair('s', 0));
    PumpFor(100);
    EXPECT_EQ(s.Count('s'), 1); // no write notification without a send that would block
    EXPECT_EQ(s.events.size(), 2u);
}

TEST(Socket, HostNamesResolveToIPv4) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (c) c->WaitForClose();
    });
    RecordingSocket s;
    // A true result only means the attempt began. Whether the name led to the peer shows in the
    // error of the 'c' entry.
    ASSERT_TRUE(s.Connect("localhost", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('c') == 1; }));
    EXPECT_TRUE(s.Has('c', 0));
}

TEST(Socket, RefusedConnectIsReportedThroughTheNotification) {
    RefusingPort port;
    RecordingSocket s;
    // Connect succeeds although nobody will accept, because the refusal is known only once the
    // loop runs. The failed attempt must then yield a single entry, with no write or close
    // notification after it.
    ASSERT_TRUE(s.Connect("127.0.0.1", port.Port()));
    EXPECT_TRUE(s.events.empty());
    ASSERT_TRUE(PumpUntil([&] { return s.Count('c') == 1; }));
    EXPECT_TRUE(s.Has('c', WSAECONNREFUSED));
    PumpFor(50);
    EXPECT_EQ(s.events.size(), 1u);
}

TEST(Socket, AHostThatCannotBeResolvedFailsAtOnce) {
    RecordingSocket s;
    // The host is looked up inside the call, so this failure is a return value plus LastError, and
    // the port plays no part.
    EXPECT_FALSE(s.Connect("", 7801));
    EXPECT_EQ(s.LastError(), WSAHOST_NOT_FOUND);
    EXPECT_FALSE(s.IsOpen());
}

TEST(Socket, ReadNotificationComesAgainOnlyAfterARead) {
    std::atomic<bool> writeMore{false};
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write("abc");
        // Holding "def" back until "abc" has been read keeps the two writes from arriving as one
        // six-byte read. Stopping() lets the script end if the test gives up before setting the
        // flag.
        while (!writeMore && !p.Stopping())
            c->Pause(5);
        c->Write("def");
        c->WaitForClose();
    });
    RecordingSocket s;
    s.readOnReceive = false;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('r') == 1; }));
    // Three bytes lie unread all this time, yet without a Receive they must not be announced
    // again.
    PumpFor(100);
    EXPECT_EQ(s.Count('r'), 1);

    char buffer[16];
    ASSERT_EQ(s.Receive(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    writeMore = true;
    ASSERT_TRUE(PumpUntil([&] { return s.Count('r') == 2; }));
    ASSERT_EQ(s.Receive(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "def");
    // The peer is still connected, so an empty stream gives -1 and WSAEWOULDBLOCK; 0 is kept for
    // the end of the stream.
    EXPECT_EQ(s.Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(s.LastError(), WSAEWOULDBLOCK);
}

TEST(Socket, OrderlyCloseComesAfterTheDataAsACloseNotification) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write("xyz");
        c->Close();
    });
    RecordingSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('x') == 1; }));
    EXPECT_EQ(s.received, "xyz");
    EXPECT_EQ(s.events.back(), std::make_pair('x', 0));
    PumpFor(50);
    EXPECT_EQ(s.Count('x'), 1);
    // The end of the stream must not be announced as a second read as well.
    EXPECT_EQ(s.Count('r'), 1);
}

TEST(Socket, AReadThatFindsTheEndOfTheStreamReportsTheCloseOnce) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write("a");
        c->Close();
    });
    RecordingSocket s;
    s.readOnReceive = false;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('r') == 1; }));
    char buffer[16];
    ASSERT_EQ(s.Receive(buffer, sizeof buffer), 1);
    // The peer's close may still be on its way; read until the stream says it ended.
    long n = -1;
    // Each try stores its result in n: -1 while nothing has come, 0 at the end. The read or the
    // loop may notice the end first, but the close must be counted once either way.
    ASSERT_TRUE(PumpUntil([&] { return (n = s.Receive(buffer, sizeof buffer)) == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('x') == 1; }));
    EXPECT_TRUE(s.Has('x', 0));
    PumpFor(50);
    EXPECT_EQ(s.Count('x'), 1);
}

TEST(Socket, AResetIsACloseWithAnErrorAndLaterWritesFailWithoutASignal) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        // Waiting for one byte keeps the reset from overtaking the connect and write notifications
        // the test needs first.
        c->Read(1);
        c->Reset();
    });
    RecordingSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('s') == 1; }));
    ASSERT_EQ(s.Send("!", 1), 1);
    ASSERT_TRUE(PumpUntil([&] { return s.Count('x') == 1; }));
    EXPECT_TRUE(s.Has('x', WSAECONNRESET));
    // Without MSG_NOSIGNAL this write would end the test program with SIGPIPE.
    EXPECT_EQ(s.Send("more", 4), -1);
    // The exact number is left open; it must be an error, and not the one that tells a caller to
    // try again later.
    EXPECT_NE(s.LastError(), 0);
    EXPECT_NE(s.LastError(), WSAEWOULDBLOCK);
}

TEST(Socket, WriteNotificationFollowsASendThatWouldBlock) {
    std::atomic<bool> drain{false};
    std::atomic<std::size_t> drained{0};
    ScriptedPeer peer(
        [&](ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            // While the peer reads nothing, the sent bytes pile up between the two ends until Send
            // runs out of room.
            while (!drain && !p.Stopping())
                c->Pause(5);
            while (true) {
                std::string got = c->Read(1 << 20, 500);
                if (got.empty()) break;
                drained += got.size();
            }
        },
        4096);
    RecordingSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.Count('s') == 1; }));
    const std::string chunk(64 * 1024, 'w');
    std::size_t sent = 0;
    // Send may take only part of a chunk, so its return value is added up. The limit, 256 << 20 or
    // 268,435,456 bytes, ends the loop if the socket never refuses.
    for (;;) {
        long n = s.Send(chunk.data(), chunk.size());
        if (n < 0) break;
        sent += static_cast<std::size_t>(n);
        ASSERT_LT(sent, 256u << 20) << "the socket never pushed back";
    }
    EXPECT_EQ(s.LastError(), WSAEWOULDBLOCK);
    PumpFor(50);
    // The one entry is still that of the connect: a blocked send brings nothing until the peer
    // makes room.
    EXPECT_EQ(s.Count('s'), 1);
    drain = true;
    ASSERT_TRUE(PumpUntil([&] { return s.Count('s') == 2; }));
    EXPECT_TRUE(s.Has('s', 0));
}

TEST(Socket, CloseDropsNotificationsStillQueuedAndTheSocketCanConnectAgain) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        for (int i = 0; i < 2; ++i) {
            auto c = p.Accept();
            if (!c) return;
            c->Write("hello");
            c->WaitForClose(1000);
        }
    });
    RecordingSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    // The loop has not turned since Connect, so whatever this attempt would report is still
    // undelivered and must stay so.
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    PumpFor(100);
    EXPECT_TRUE(s.events.empty());

    ASSERT_TRUE(s.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil([&] { return s.received == "hello"; }));
    // The count covers both connections, so a connect entry surviving from the closed one would
    // make it 2.
    EXPECT_EQ(s.Count('c'), 1);
}

TEST(Socket, OperationsWithoutASocketFail) {
    RecordingSocket s;
    char byte = 0;
    EXPECT_EQ(s.Send(&byte, 1), -1);
    EXPECT_EQ(s.LastError(), WSAENOTSOCK);
    EXPECT_EQ(s.Receive(&byte, 1), -1);
    EXPECT_EQ(s.LastError(), WSAENOTSOCK);
    s.Close(); // harmless
}
