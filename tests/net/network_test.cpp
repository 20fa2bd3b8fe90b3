#include "net/network.h"

#include "foundation/ara_crypt.h"
#include "platform/core/loop.h"
#include "support/scripted_peer.h"

#include "support/net_frames.h"
#include "support/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using testsupport::PeerConnection;
using testsupport::RefusingPort;
using testsupport::ScriptedPeer;

using testsupport::Frame;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::ReadPeerPacket;

namespace {

// Copies the four bytes in memory order, so on a little-endian machine 0x1700012C becomes 2C 01 00
// 17, the order in which a header travels. Nothing is checked here, which lets a row send a header
// that MakeHeader would not produce.
std::string Header(std::uint32_t raw) {
    return std::string(reinterpret_cast<const char*>(&raw), 4);
}

// One packet as copied out by TakeAll. The body excludes the 8 bytes of head, and the header is
// kept as the receiver left it, so a test can see that the check bits are gone.
struct Received {
    std::uint16_t command;
    std::uint32_t header;
    std::string body;
};

// Records every hook; leaves received packets queued unless told to take them.
class RecordingNetwork : public CNetwork {
public:
    // The count given to each OnPacket call. As packets stay queued until TakeAll, three packets
    // cut from one stream give 1, 2, 3.
    std::vector<int> packetCounts;
    std::vector<std::pair<int, int>> errors;
    // Commands in the order in which packets were handed back. That covers packets dropped from
    // the queue as well as those written, so the size alone does not prove delivery.
    std::vector<std::uint16_t> sentCommands;
    std::vector<bool> closes; // the byPeer of each OnClosed
    int connects = 0;
    std::function<void()> onPacket;

    // Frees the received packets a test never took. It has to happen in this destructor, while the
    // base and its queue still exist.
    ~RecordingNetwork() override { TakeAll(); }

    // Fills in the command and body but not the header: SendPacket gets the length as an argument
    // and the framed header is seen on the wire. The packet must not be touched after SendPacket,
    // which may write it at once and release it through OnSent before returning. Tests that expect
    // a refusal allocate their own packet, because they need the pointer afterwards.
    bool Send(std::uint16_t command, const std::string& body, bool encipher = false) {
        const auto length = static_cast<std::uint32_t>(8 + body.size());
        Packet* p = AllocPacket(length);
        p->command = command;
        std::memcpy(p->Bytes() + 8, body.data(), body.size());
        return SendPacket(p, length, encipher) == 1;
    }

    // Empties the receive queue. GetPacket passes ownership to the caller, so each packet goes
    // into a PacketPtr at once, and its body is copied before the pointer frees it at the end of
    // the turn.
    std::vector<Received> TakeAll() {
        std::vector<Received> all;
        Packet* p;
        std::uint32_t length;
        std::uint16_t command;
        while (GetPacket(p, length, command)) {
            PacketPtr owned(p);
            all.push_back({command, p->header,
                           std::string(reinterpret_cast<char*>(p->Bytes()) + 8, length - 8)});
        }
        return all;
    }

protected:
    // The count is noted before the callback runs, so a callback that closes the connection still
    // leaves a record of the packet that triggered it.
    void OnPacket(int count) override {
        packetCounts.push_back(count);
        if (onPacket) onPacket();
    }
    // The packet comes back to this class here and must be released exactly once. The command is
    // read first, since the packet may be gone after the release.
    void OnSent(Packet* packet, std::uint32_t) override {
        sentCommands.push_back(packet->command);
        ReleaseSentPacket(packet);
    }
    void OnError(int where, int code) override { errors.emplace_back(where, code); }
    void OnConnected() override { ++connects; }
    void OnClosed(bool byPeer) override { closes.push_back(byPeer); }
};

using Errors = std::vector<std::pair<int, int>>;

// A peer's script: takes the connection and reads nothing from it.
void AcceptAndNeverRead(ScriptedPeer& p) {
    // The connection object lives as long as this function, so the loop holds the socket open
    // without draining it until the peer is told to stop. A null result means that no connection
    // was accepted.
    auto conn = p.Accept();
    while (conn && !p.Stopping())
        conn->Pause(10);
}

} // namespace

TEST(Network, StreamsFromARealPeerAreCutIntoPackets) {
    const std::string a = Frame(2001, "hello");
    const std::string b = Frame(1751, std::string(300, 'b'));
    const std::string c = Frame(3015, "");
    // 108 bytes in all, 8 of head and 100 of body, sent one byte per write in the first row.
    const std::string big = Frame(2002, std::string(100, 'q'));
    struct Row {
        const char* name;
        std::vector<std::string> writes; // each write is followed by a pause
        std::vector<std::uint16_t> commands;
        std::vector<int> counts;
        Errors errors;
    };
    std::vector<std::string> bytewise;
    for (char ch : big)
        bytewise.emplace_back(1, ch);
    // In the bad check row the low 24 bits of the header say 300, and 4 header bytes plus 296
    // filler bytes are indeed 300, so the top byte alone is wrong. The valid packet c follows but
    // is not expected: after a bad header the rest of the stream is given up, with a single error.
    // The two rows after it put a valid packet behind the bad header for the same reason.
    const Row rows[] = {
        {"a packet split over many reads", bytewise, {2002}, {1}, {}},
        {"header split 1 + 3", {a.substr(0, 1), a.substr(1, 3), a.substr(4)}, {2001}, {1}, {}},
        {"several packets in one read", {a + b + c}, {2001, 1751, 3015}, {1, 2, 3}, {}},
        {"bad check in the middle of a stream",
         {a + Header(0x1700012C) + std::string(296, 'x') + c},
         {2001},
         {1},
         {{kNetReceiving, kNetErrBadHeader}}},
        {"correct check and a length below 8",
         {Header(MakeHeader(4, false)) + "abcd" + a},
         {},
         {},
         {{kNetReceiving, kNetErrBadHeader}}},
        {"four zero bytes",
         {std::string(4, '\0') + a},
         {},
         {},
         {{kNetReceiving, kNetErrBadHeader}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto conn = p.Accept();
            if (!conn) return;
            for (const std::string& w : row.writes) {
                conn->Write(w);
                // The pause makes it likely that each write arrives as a read of its own. The
                // bytewise row has 108 writes and gets 1 instead of 30 to keep the test short.
                conn->Pause(row.writes.size() > 10 ? 1 : 30);
            }
            // Holds the connection open, so that a close by the peer cannot mix with the results
            // being compared.
            conn->WaitForClose(20000);
        });
        RecordingNetwork net;
        ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
        ASSERT_TRUE(PumpUntil([&] {
            return net.packetCounts.size() == row.commands.size() &&
                   net.errors.size() == row.errors.size();
        }));
        // The wait above ends as soon as the expected numbers are reached. Pumping on gives a
        // surplus packet or a second error the chance to show up.
        PumpFor(50);
        EXPECT_EQ(net.packetCounts, row.counts);
        EXPECT_EQ(net.errors, row.errors);
        std::vector<std::uint16_t> commands;
        for (const Received& r : net.TakeAll()) {
            commands.push_back(r.command);
            EXPECT_EQ(r.header, 8 + r.body.size()); // only the length is left in the header
        }
        EXPECT_EQ(commands, row.commands);
        net.Close();
    }
}

TEST(Network, EncipheredAndPlainBodiesBothWays) {
    std::vector<std::string> seen;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto conn = p.Accept();
        if (!conn) return;
        conn->Write(Frame(1502, "secret text", true) + Frame(1503, "plain text"));
        for (int i = 0; i < 4; ++i)
            seen.push_back(ReadPeerPacket(*conn, 10000));
    });
    RecordingNetwork net;
    ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return net.connects == 1; }));
    // Asks for enciphering, yet the first packet's top header byte is expected as 0x04, without
    // the 0x80 that marks the enciphered packets below.
    ASSERT_TRUE(net.Send(1504, "", true));    // no body: goes out plain
    ASSERT_TRUE(net.Send(1600, "A", true));   // one body byte: enciphered
    ASSERT_TRUE(net.Send(1601, "AB", false)); // plain
    ASSERT_TRUE(net.Send(1602, std::string(292, 'Z'), true));
    // With room in the socket, each send is written at once, inside the call.
    EXPECT_EQ(net.sentCommands.size(), 4u);
    // Done() has to be true before seen is read, because the script fills it from its own thread.
    ASSERT_TRUE(PumpUntil([&] { return net.packetCounts.size() == 2 && peer.Done(); }));

    std::vector<Received> got = net.TakeAll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].body, "secret text");
    // 8 bytes of head plus the 11 of "secret text": the check and the cipher mark have been
    // stripped from the header, and the body is already deciphered.
    EXPECT_EQ(got[0].header, 19u);
    EXPECT_EQ(got[1].body, "plain text");

    ASSERT_EQ(seen.size(), 4u);
    // Header and command are little-endian: 08 00 00 is the length, 04 the check, and E0 05 is
    // 0x05E0, or 1504. The explicit size is needed because the literal contains zero bytes, which
    // would otherwise end the string early.
    EXPECT_EQ(seen[0], std::string("\x08\x00\x00\x04\xE0\x05\x00\x00", 8));
    // Length 9 with the 0x80 bit set in the top byte. The body byte 'A', 0x41, travels as 0x10,
    // while the head stays readable.
    EXPECT_EQ(seen[1], std::string("\x09\x00\x00\x84\x40\x06\x00\x00\x10", 9));
    EXPECT_EQ(seen[2], std::string("\x0A\x00\x00\x05\x41\x06\x00\x00"
                                   "AB",
                                   10));
    ASSERT_EQ(seen[3].size(), 300u);
    // 292 bytes of body and 8 of head make 300, or 0x12C, hence 2C 01 00. The top byte 0x96
    // includes the 0x80 cipher bit.
    EXPECT_EQ(seen[3].substr(0, 4), std::string("\x2C\x01\x00\x96", 4));
    std::string body = seen[3].substr(8);
    EXPECT_NE(body, std::string(292, 'Z'));
    CARACrypt cipher;
    // Works in place and with the same key as the network, so getting the Z's back proves that the
    // body was enciphered with kPacketKey from its first byte to its last.
    cipher.TransformText(kPacketKey, body);
    EXPECT_EQ(body, std::string(292, 'Z'));
    EXPECT_EQ(net.sentCommands, (std::vector<std::uint16_t>{1504, 1600, 1601, 1602}));
}

TEST(Network, TheLargestLengthGoesBothWaysAndOneByteMoreIsRefused) {
    const std::string largeBody(kMaxPacketLength - 8, 'L');
    std::string seenHead, seenTail, seenAfter;
    std::size_t seenSize = 0;
    // Set after the script has stored the size, head and tail, so that the main thread knows the
    // large packet has arrived in full. What is stored later, in seenAfter, is read after Done().
    std::atomic<bool> peerHasPacket{false};
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto conn = p.Accept();
        if (!conn) return;
        conn->Write(Frame(2100, largeBody));
        std::string packet = ReadPeerPacket(*conn, 20000);
        seenSize = packet.size();
        seenHead = packet.substr(0, 8);
        // The size test keeps the subtraction from wrapping round when the read came back short.
        seenTail = packet.size() > 8 ? packet.substr(packet.size() - 3) : "";
        peerHasPacket = true;
        // Anything after the largest packet would be the refused one.
        conn->WaitForClose(20000);
        seenAfter = conn->Leftover();
    });
    RecordingNetwork net;
    ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return net.connects == 1; }));

    ASSERT_TRUE(net.Send(2200, std::string(kMaxPacketLength - 8, 'S')));
    // AllocPacket accepts the excess length; the limit is enforced by SendPacket, which returns 0
    // and reports the error within the call, before the loop is pumped again.
    Packet* tooLong = AllocPacket(kMaxPacketLength + 1);
    ASSERT_NE(tooLong, nullptr);
    EXPECT_EQ(net.SendPacket(tooLong, kMaxPacketLength + 1, false), 0);
    FreePacket(tooLong); // a refused packet stays the caller's
    EXPECT_EQ(net.errors, (Errors{{kNetSending, kNetErrPacketTooLong}}));

    // Both directions must be finished before Close, which is also what ends the script's
    // WaitForClose.
    ASSERT_TRUE(PumpUntil([&] { return net.packetCounts.size() == 1 && peerHasPacket; }));
    std::vector<Received> got = net.TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].header, kMaxPacketLength);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on a failure.
    EXPECT_TRUE(got[0].body == largeBody);
    net.Close();
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
    EXPECT_EQ(seenSize, kMaxPacketLength);
    // The three length bytes are all FF, so the largest length is 16,777,215, the most that 24
    // bits can hold. 98 08 is command 2200.
    EXPECT_EQ(seenHead, std::string("\xFF\xFF\xFF\x7E\x98\x08\x00\x00", 8));
    EXPECT_EQ(seenTail, "SSS");
    EXPECT_TRUE(seenAfter.empty());
    // The refused packet does not pass through OnSent, so just the one that was sent is listed.
    EXPECT_EQ(net.sentCommands, (std::vector<std::uint16_t>{2200}));
}

TEST(Network, ASlowReaderGetsEveryPacketInOrderAndEachIsHandedBackOnce) {
    constexpr int kPackets = 48;
    constexpr std::uint32_t kLength = 128 * 1024; // 6 MB in all
    std::atomic<bool> startReading{false};
    std::vector<std::uint16_t> order;
    bool bodiesIntact = true;
    ScriptedPeer peer(
        [&](ScriptedPeer& p) {
            auto conn = p.Accept();
            if (!conn) return;
            // Reading starts once all sends have been made. A peer that read at once could keep
            // the socket empty, and the queue would never be put to use.
            while (!startReading && !p.Stopping())
                conn->Pause(5);
            for (int i = 0; i < kPackets; ++i) {
                std::string head = conn->ReadSlowly(8, 8, 0);
                if (head.size() < 8) return;
                std::uint16_t command;
                std::memcpy(&command, head.data() + 4, 2);
                order.push_back(command);
                std::string body = conn->ReadSlowly(kLength - 8, 64 * 1024, 1);
                // The letters repeat after 26 packets, so packet 26 carries 'a' like packet 0. The
                // commands, 3027 and 3001, still tell them apart.
                bodiesIntact = bodiesIntact && body == std::string(kLength - 8, char('a' + i % 26));
            }
            conn->WaitForClose();
        },
        4096);
    RecordingNetwork net;
    ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return net.connects == 1; }));
    for (int i = 0; i < kPackets; ++i)
        ASSERT_TRUE(net.Send(static_cast<std::uint16_t>(3001 + i),
                             std::string(kLength - 8, char('a' + i % 26))));
    // The socket has pushed back: most of the packets still wait in the queue.
    EXPECT_LT(net.sentCommands.size(), static_cast<std::size_t>(kPackets));
    startReading = true;
    // Without a send error, a packet handed back has been written to the socket. Closing now
    // therefore cuts nothing off, and the peer can still read what the socket holds.
    ASSERT_TRUE(PumpUntil([&] { return net.sentCommands.size() == kPackets; }, 60000));
    net.Close();
    ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));

    std::vector<std::uint16_t> expected;
    for (int i = 0; i < kPackets; ++i)
        expected.push_back(static_cast<std::uint16_t>(3001 + i));
    // Comparing whole lists catches a packet handed back twice or out of order, as well as a
    // missing one.
    EXPECT_EQ(net.sentCommands, expected);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(bodiesIntact);
    EXPECT_TRUE(net.errors.empty());
}

TEST(Network, ARefusedConnectIsReportedAsAConnectError) {
    RefusingPort port;
    RecordingNetwork net;
    // The connect merely starts here and returns true even for a port that refuses. The failure
    // comes later, through OnError, while the loop is pumped.
    ASSERT_TRUE(net.ConnectTo(port.Port(), "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return !net.errors.empty(); }));
    EXPECT_EQ(net.errors, (Errors{{kNetConnecting, platform::WSAECONNREFUSED}}));
    EXPECT_EQ(net.connects, 0);
}

TEST(Network, CloseReportsClosedEvenWithoutASocket) {
    RecordingNetwork net;
    net.Close();
    // false means that the close came from this side. With an empty address, ConnectTo fails at
    // once by its return value.
    EXPECT_EQ(net.closes, std::vector<bool>{false});
    EXPECT_FALSE(net.ConnectTo(80, ""));
}

TEST(Network, ThePeersCloseAndResetAreReported) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "orderly close");
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto conn = p.Accept();
            if (!conn) return;
            conn->Write(Frame(2001, "last words"));
            // Gives the client time to read the packet first, as a reset can discard data that the
            // receiver has not yet read.
            conn->Pause(50);
            reset ? conn->Reset() : conn->Close();
        });
        RecordingNetwork net;
        ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
        ASSERT_TRUE(PumpUntil([&] { return !net.closes.empty() || !net.errors.empty(); }));
        PumpFor(50);
        EXPECT_EQ(net.packetCounts, std::vector<int>{1});
        if (reset) {
            // A reset is reported as an error of the closing phase instead of through OnClosed, so
            // a caller has to handle both hooks to notice each kind of ending.
            EXPECT_EQ(net.errors, (Errors{{kNetClosing, platform::WSAECONNRESET}}));
            EXPECT_TRUE(net.closes.empty());
        } else {
            EXPECT_TRUE(net.errors.empty());
            EXPECT_EQ(net.closes, std::vector<bool>{true});
            EXPECT_FALSE(net.IsOpen());
        }
    }
}

// An orderly close in the middle of a packet: the whole packets before it arrive, the part is
// dropped without an error, and the close is the peer's.
TEST(Network, APeersCloseInTheMiddleOfAPacketDropsThePart) {
    // The second frame has 17 bytes, 8 of head and 9 of body. The cuts at 3, 8 and 12 fall inside
    // the head, right after it, and four bytes into the body.
    const std::string whole = Frame(2001, "whole"), next = Frame(2002, "cut short");
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> packetCounts;
    } rows[] = {
        {"three bytes of a head", next.substr(0, 3), {}},
        {"a head without its body", next.substr(0, 8), {}},
        {"a packet and half the next", whole + next.substr(0, 12), {1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedPeer peer([&](ScriptedPeer& p) {
            auto conn = p.Accept();
            if (!conn) return;
            conn->Write(row.bytes);
            conn->Pause(50);
            conn->Close();
        });
        RecordingNetwork net;
        ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
        ASSERT_TRUE(PumpUntil([&] { return !net.closes.empty() || !net.errors.empty(); }));
        PumpFor(50);
        EXPECT_EQ(net.packetCounts, row.packetCounts);
        EXPECT_TRUE(net.errors.empty());
        EXPECT_EQ(net.closes, std::vector<bool>{true});
        EXPECT_EQ(net.TakeAll().size(), row.packetCounts.size());
    }
}

TEST(Network, AClosedConnectionCutsNoMorePacketsFromBytesAlreadyRead) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        auto conn = p.Accept();
        if (!conn) return;
        // One write, so that all three packets can arrive in a single read and the later two are
        // already in memory when the first is announced.
        conn->Write(Frame(170, "list") + Frame(170, "second") + Frame(170, "third"));
        conn->WaitForClose();
    });
    RecordingNetwork net;
    // Closes from inside OnPacket, while the network is still cutting packets. The cutting loop
    // has to notice this when the hook returns, or the counts would go on to 2 and 3.
    net.onPacket = [&] { net.Close(); };
    ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return !net.packetCounts.empty(); }));
    PumpFor(100);
    EXPECT_EQ(net.packetCounts, std::vector<int>{1});
    EXPECT_EQ(net.closes, std::vector<bool>{false});
    EXPECT_TRUE(net.errors.empty());
}

TEST(Network, AFailedWriteDropsTheQueueAndIsReportedOnce) {
    constexpr int kPackets = 40;
    std::atomic<bool> queued{false};
    ScriptedPeer peer(
        [&](ScriptedPeer& p) {
            auto conn = p.Accept();
            if (!conn) return;
            // The reset must come while packets still wait in the queue; otherwise there would be
            // nothing to drop.
            while (!queued && !p.Stopping()) // let the client's queue back up
                conn->Pause(5);
            conn->Reset();
        },
        4096);
    const std::size_t before = LivePacketCount();
    {
        RecordingNetwork net;
        ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
        ASSERT_TRUE(PumpUntil([&] { return net.connects == 1; }));
        for (int i = 0; i < kPackets; ++i)
            ASSERT_TRUE(
                net.Send(static_cast<std::uint16_t>(3001 + i), std::string(256 * 1024, 'x')));
        ASSERT_LT(net.sentCommands.size(), static_cast<std::size_t>(kPackets));
        queued = true;
        // 40 packets of 256 KB are about 10 MB, more than was taken at once. Those still queued
        // when the write fails also come back through OnSent, which is how the number reaches 40.
        ASSERT_TRUE(PumpUntil([&] { return net.sentCommands.size() == kPackets; }));
        PumpFor(100);
        int sendErrors = 0;
        // Counts the sending errors alone, so an error reported for another phase of the same
        // broken connection does not disturb the check.
        for (const auto& e : net.errors)
            sendErrors += e.first == kNetSending;
        EXPECT_EQ(sendErrors, 1);
    }
    EXPECT_EQ(LivePacketCount(), before);
}

TEST(Network, ASendQueueThatCannotDrainEndsAtItsBound) {
    // Every packet past the socket's buffers stays in the queue.
    ScriptedPeer stuck(AcceptAndNeverRead, 4096);
    const std::size_t before = LivePacketCount();
    {
        RecordingNetwork net;
        ASSERT_TRUE(net.ConnectTo(stuck.Port(), "127.0.0.1"));
        ASSERT_TRUE(PumpUntil([&] { return net.connects == 1; }));
        constexpr std::uint32_t kLength = 1u << 20;
        // The bound's worth, and more than the socket's buffers can take besides.
        constexpr int kMostSends = static_cast<int>(kMaxQueuedPacketBytes / kLength) + 32;
        int queued = 0;
        Packet* refused = nullptr;
        while (queued < kMostSends && !refused) {
            Packet* packet = AllocPacket(kLength);
            packet->command = 3001;
            if (net.SendPacket(packet, kLength, false) == 1)
                ++queued;
            else
                refused = packet;
        }
        ASSERT_NE(refused, nullptr) << "the queue kept growing";
        // Just the refused packet is still alive, so overflowing the bound does more than reject
        // one packet: the whole waiting queue has been dropped and released by the time SendPacket
        // returns.
        EXPECT_EQ(LivePacketCount(), before + 1) << "the refused packet stays the caller's";
        FreePacket(refused);
        // The 64 leaves room for the queue to charge each packet slightly more than its length, so
        // the test does not depend on the exact bookkeeping.
        EXPECT_GE(queued, static_cast<int>(kMaxQueuedPacketBytes / (kLength + 64)));
        EXPECT_EQ(net.errors, (Errors{{kNetSending, kNetErrQueueFull}}));
        // Every queued packet was handed back, those written and those dropped alike.
        EXPECT_EQ(net.sentCommands.size(), static_cast<std::size_t>(queued));
    }
    EXPECT_EQ(LivePacketCount(), before);
}

TEST(Network, ANewConnectionStartsWithoutThePacketsOfTheOldOne) {
    std::string secondGot;
    // The queue of the first connection cannot drain, however fast this thread and the peer's
    // run.
    ScriptedPeer stuck(AcceptAndNeverRead, 4096);
    ScriptedPeer fresh([&](ScriptedPeer& p) {
        auto conn = p.Accept();
        if (!conn) return;
        secondGot = ReadPeerPacket(*conn, 10000);
    });
    const std::size_t before = LivePacketCount();
    RecordingNetwork net;
    ASSERT_TRUE(net.ConnectTo(stuck.Port(), "127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] { return net.connects == 1; }));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(net.Send(3001, std::string(256 * 1024, 'o')));
    // Makes sure that packets of the first connection are really waiting when it is closed.
    ASSERT_LT(net.sentCommands.size(), 40u);
    net.Close();

    ASSERT_TRUE(net.ConnectTo(fresh.Port(), "127.0.0.1"));
    EXPECT_EQ(LivePacketCount(), before); // the old queue is gone
    // The counter runs on across connections, so 2 means that the second one is up.
    ASSERT_TRUE(PumpUntil([&] { return net.connects == 2; }));
    ASSERT_TRUE(net.Send(1501, "new"));
    ASSERT_TRUE(PumpUntil([&] { return fresh.Done(); }));
    // The script reads one packet. A leftover of the old queue would have arrived first, with
    // command 3001 and a body of o's.
    EXPECT_EQ(secondGot, Frame(1501, "new"));
}

namespace {

using Ms = std::chrono::milliseconds;

// Ticks every 20 ms and at each tick posts itself a message: the longest gap between two ticks
// and the longest wait of a posted message show whether the main thread is held.
class LoopWatch : public platform::MessageTarget {
public:
    // Lies in the range from WM_APP upwards, which is left to applications for their own messages.
    static constexpr std::uint32_t kProbe = platform::WM_APP + 0x77;
    Ms longestTickGap{0};
    Ms longestPostWait{0};
    int ticks = 0;

    LoopWatch() { SetTimer(1, 20); }
    void OnTimer(std::uint32_t) override {
        const auto now = std::chrono::steady_clock::now();
        // The first tick has no predecessor: lastTick_ still holds the clock's epoch, and the
        // difference would be a huge false gap.
        if (ticks++ > 0)
            longestTickGap =
                std::max(longestTickGap, std::chrono::duration_cast<Ms>(now - lastTick_));
        // One time serves both measurements: the gap up to the next tick and the wait of the
        // message posted just below.
        lastTick_ = posted_ = now;
        platform::PostMessage(Handle(), {kProbe, 0, 0});
    }
    std::intptr_t OnMessage(const platform::Message& m) override {
        // The wait runs from the latest tick to the moment the loop delivers the message, so a
        // read that blocks the thread in between makes it longer.
        if (m.id == kProbe)
            longestPostWait = std::max(
                longestPostWait,
                std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - posted_));
        return 0;
    }

private:
    std::chrono::steady_clock::time_point lastTick_, posted_;
};

} // namespace

// A server that sends a chat packet one byte at a time: every byte is one short read, and the
// loop (run as the program's modal loop runs it, waiting for whatever comes) keeps its timers
// and posted messages on time until the packet is whole.
TEST(Network, APacketTricklingInByteByByteLeavesTheLoopLive) {
    const std::string chat = Frame(1751, std::string(392, 'c')); // 400 bytes
    ScriptedPeer peer([&](ScriptedPeer& p) {
        auto conn = p.Accept();
        if (!conn) return;
        conn->WriteInPieces(chat, 1, 4);
        conn->WaitForClose(20000);
    });
    RecordingNetwork net;
    ASSERT_TRUE(net.ConnectTo(peer.Port(), "127.0.0.1"));
    LoopWatch watch;
    const std::uint32_t start = platform::GetTickCount();
    // PumpOne(-1) waits without a limit of its own. The watch's 20 ms timer keeps waking it, so
    // the time limit is tested even when no byte arrives.
    while (net.packetCounts.empty() && net.errors.empty() &&
           platform::GetTickCount() - start < 20000)
        platform::PumpOne(-1);
    EXPECT_EQ(net.packetCounts, (std::vector<int>{1}));
    EXPECT_TRUE(net.errors.empty());
    // More than 20 ticks at 20 ms each means that the packet took some 400 ms to arrive. Had it
    // come in one piece, the two limits below would prove nothing.
    EXPECT_GT(watch.ticks, 20);
    EXPECT_LT(watch.longestTickGap, Ms(250));
    EXPECT_LT(watch.longestPostWait, Ms(150));
    net.Close();
}
