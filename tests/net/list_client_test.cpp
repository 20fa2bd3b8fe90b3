/*
 * Runs server list queries against a scripted list server and checks what each call returns and
 * which messages the notify window gets, in order. The server's script runs beside the waiting
 * query, while the recorder gets its notes only when messages are pumped. So a test makes the
 * query, waits for peer.Done(), pumps a little longer and then compares notes. The fixture also
 * compares the live packet count before and after each test, because a posted list belongs to
 * whoever receives it.
 */
#include "net/list_client.h"

#include "foundation/ara_crypt.h"
#include "platform/core/loop.h"
#include "support/scripted_peer.h"

#include "support/net_frames.h"
#include "support/pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::PeerConnection;
using testsupport::RefusingPort;
using testsupport::ScriptedPeer;

using testsupport::Frame;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// What the welcome screen would see: statuses as numbers, the list as its body.
class ListRecorder : public platform::MessageTarget {
public:
    std::vector<std::string> notes;
    std::intptr_t OnMessage(const platform::Message& m) override {
        if (m.id != WM_APP_SERVERLIST) return 0;
        if (m.wParam != NET_SERVER_LIST) {
            notes.push_back(std::to_string(m.wParam) + ":" + std::to_string(m.lParam));
            return 0;
        }
        // The message carries a raw pointer in lParam and hands over ownership with it. PacketPtr
        // frees the packet on leaving; without that each list would count as lost in TearDown.
        PacketPtr list(reinterpret_cast<Packet*>(m.lParam));
        notes.push_back(
            "list:" + std::string(reinterpret_cast<char*>(list->Bytes()) + 8, list->Length() - 8));
        return 0;
    }
};

std::string Code(std::uintptr_t kind, std::intptr_t value) {
    return std::to_string(kind) + ":" + std::to_string(value);
}

// Each list of expected notes below begins with this one, even for an empty host, so a query posts
// it before it has reached any server. A second one marks the end of the connection attempt; a
// query that timed out has none until its connection ends.
const std::string kClosed = Code(kNotifyClosed, 0);

class ListQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = std::make_unique<ListRecorder>();
        query.SetNotifyWindow(recorder->Handle(), WM_APP_SERVERLIST);
        packetsBefore = LivePacketCount();
    }
    // The window goes first, and lists still queued for it are freed with it. Close and 20 ms of
    // pumping come before the count, so that a packet still on its way is not taken for a lost
    // one.
    void TearDown() override {
        recorder.reset();
        query.Close();
        PumpFor(20);
        EXPECT_EQ(LivePacketCount(), packetsBefore) << "a packet was lost without being freed";
    }

    std::unique_ptr<ListRecorder> recorder;
    CNetworkISClient query;
    std::size_t packetsBefore = 0;
};

} // namespace

TEST_F(ListQueryTest, EveryWayAQueryEnds) {
    struct Row {
        const char* name;
        std::string bytes; // what the list server writes after accepting
        bool close;        // and whether it then hangs up
        bool result;
        std::vector<std::string> notes;
    };
    // The result is true in each row, failures included: it says that the query ended before its
    // time was up, not that a list came. Only the notes tell the endings apart.
    const Row rows[] = {
        {"a list",
         Frame(NET_SERVER_LIST, "servers"),
         false,
         true,
         {kClosed, "list:servers", kClosed}},
        {"an enciphered list",
         Frame(NET_SERVER_LIST, "servers", true),
         false,
         true,
         {kClosed, "list:servers", kClosed}},
        {"only the first of two lists in one read",
         Frame(NET_SERVER_LIST, "first") + Frame(NET_SERVER_LIST, "second"),
         false,
         true,
         {kClosed, "list:first", kClosed}},
        {"another command", Frame(1751, "not a list"), false, true, {kClosed, kClosed}},
        {"the server hangs up without an answer",
         "",
         true,
         true,
         {kClosed, kClosed,
          Code(kNotifyLoginStatus, NetErrorValue(kNetClosing, platform::WSAEDISCON))}},
        {"a bad header",
         std::string(8, '\x7F'),
         false,
         true,
         {kClosed, kClosed,
          Code(kNotifyLoginStatus, NetErrorValue(kNetReceiving, kNetErrBadHeader))}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder->notes.clear();
        // Declared before the peer, so it outlives the script that writes to it. It is atomic
        // because the script runs while this thread is inside the query.
        std::atomic<bool> clientClosed{false};
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            c->Write(row.bytes);
            if (!row.close) clientClosed = c->WaitForClose();
        });
        EXPECT_EQ(query.QueryServerList("127.0.0.1", peer.Port(), 5000), row.result);
        // Done() shows that the script has ended, not that the window has seen everything. The
        // further 50 ms deliver what is still queued and would also reveal a note too many.
        ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
        PumpFor(50);
        EXPECT_EQ(recorder->notes, row.notes);
        // Where the server keeps the connection open, the client must be the one to end it, after
        // a list, another command or a bad header alike.
        EXPECT_TRUE(row.close || clientClosed);
    }
}

TEST_F(ListQueryTest, ASilentServerTimesOutAndARefusedConnectIsReported) {
    ScriptedPeer silent([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (c) c->WaitForClose();
    });
    // A time-out returns false and posts its status, but the connection stays open, so no second
    // kClosed follows here.
    EXPECT_FALSE(query.QueryServerList("127.0.0.1", silent.Port(), 200));
    PumpFor(50);
    EXPECT_EQ(recorder->notes, (std::vector<std::string>{kClosed, Code(10, kLoginTimedOut)}));

    recorder->notes.clear();
    RefusingPort refusing;
    EXPECT_TRUE(query.QueryServerList("127.0.0.1", refusing.Port(), 5000));
    PumpFor(50);
    EXPECT_EQ(
        recorder->notes,
        (std::vector<std::string>{
            kClosed, kClosed, Code(10, NetErrorValue(kNetConnecting, platform::WSAECONNREFUSED))}));

    recorder->notes.clear();
    // An empty host also returns false, at once and not after 5000 ms; the status value is what
    // separates it from a time-out.
    EXPECT_FALSE(query.QueryServerList("", 7800, 5000));
    PumpFor(50);
    EXPECT_EQ(recorder->notes, (std::vector<std::string>{kClosed, Code(10, kLoginCannotConnect)}));
}

TEST_F(ListQueryTest, WhatComesAfterTheTimeOut) {
    const struct {
        const char* name;
        std::string bytes; // what the list server writes once the query has timed out
        bool close;        // and whether it then hangs up
        std::vector<std::string> notes;
    } rows[] = {
        {"a late list is still posted",
         Frame(NET_SERVER_LIST, "late"),
         false,
         {kClosed, Code(10, kLoginTimedOut), "list:late", kClosed}},
        {"a hang-up fails the query no second time",
         "",
         true,
         {kClosed, Code(10, kLoginTimedOut), kClosed}},
        {"an error while the answer is still awaited",
         std::string(8, '\x7F'),
         false,
         {kClosed, Code(10, kLoginTimedOut), kClosed,
          Code(kNotifyLoginStatus, NetErrorValue(kNetReceiving, kNetErrBadHeader))}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder->notes.clear();
        std::atomic<bool> timedOut{false};
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            // Holding the bytes back until the query has returned makes sure they come after the
            // time-out, however slow the machine is. Stopping() is the other way out, so the
            // script cannot hang if the flag is never set.
            while (!timedOut && !p.Stopping())
                c->Pause(5);
            c->Write(row.bytes);
            if (row.close)
                c->Close();
            else
                c->WaitForClose();
        });
        EXPECT_FALSE(query.QueryServerList("127.0.0.1", peer.Port(), 100));
        timedOut = true;
        ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
        PumpFor(50);
        EXPECT_EQ(recorder->notes, row.notes);
    }
}

TEST_F(ListQueryTest, AQueryStartedWhileOneWaitsIsRefused) {
    // The welcome screen's refresh timer firing inside the wait.
    class Refresh : public platform::MessageTarget {
    public:
        CNetworkISClient* query = nullptr;
        std::uint16_t port = 0;
        // Starts at -1 so that a timer that never fired is not mistaken for a refusal, which is
        // stored as 0.
        int result = -1;
        std::atomic<bool> done{false};
        void OnTimer(std::uint32_t id) override {
            // Stopping the timer first makes it fire once; the call below could otherwise be
            // entered again if it pumped messages.
            KillTimer(id);
            result = query->QueryServerList("127.0.0.1", port, 5000);
            done = true;
        }
    } refresh;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        // The list is held back until the inner query has returned, so the outer one is certainly
        // still waiting when the inner one is tried.
        while (!refresh.done && !p.Stopping())
            c->Pause(5);
        c->Write(Frame(NET_SERVER_LIST, "servers"));
        c->WaitForClose();
    });
    refresh.query = &query;
    refresh.port = peer.Port();
    refresh.SetTimer(1, 50);
    EXPECT_TRUE(query.QueryServerList("127.0.0.1", peer.Port(), 5000));
    EXPECT_EQ(refresh.result, 0);
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    PumpFor(50);
    // The refused query leaves no trace: no status and no extra kClosed, only the notes of the one
    // that was running.
    EXPECT_EQ(recorder->notes, (std::vector<std::string>{kClosed, "list:servers", kClosed}));
}

TEST_F(ListQueryTest, AListForAWindowThatIsGoneIsFreed) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(Frame(NET_SERVER_LIST, std::string(5000, 's')));
        c->WaitForClose();
    });
    // The query returns once the list is posted, before the window has handled it. Pumping here
    // would deliver the list and leave nothing to test.
    ASSERT_TRUE(query.QueryServerList("127.0.0.1", peer.Port(), 5000));
    EXPECT_GT(LivePacketCount(), packetsBefore); // the list waits in the queue
    recorder.reset();                            // the welcome screen is replaced meanwhile
    EXPECT_EQ(LivePacketCount(), packetsBefore);
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
}
