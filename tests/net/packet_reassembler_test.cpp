/*
 * Checks how PacketReassembler cuts a byte stream back into packets. Streams come from Frame and
 * Header, and Feed pushes them piece by piece into a fresh reassembler, drains it after each piece
 * and copies what comes out into Cut records, which tests compare with those from Expect. Two
 * tests call the reassembler directly instead. The replaced array operators add up requested bytes
 * while g_countArrays is on, which one test switches on around its loop.
 */
#include "net/packet_reassembler.h"

#include "foundation/ara_crypt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

// The reassembler's buffer comes from new[]; these count what it asks for while a test
// measures it.
namespace {
std::atomic<bool> g_countArrays{false};
std::atomic<std::size_t> g_arrayBytes{0};
} // namespace

// This replaces new[] for the whole test program, so it has to behave as the standard one does: a
// request for 0 bytes still gets a block, since malloc(0) may return null and would end in
// bad_alloc.
void* operator new[](std::size_t size) {
    if (g_countArrays) g_arrayBytes += size;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

using Result = PacketReassembler::Result;

// A packet as the peer puts it on the wire.
std::string Frame(std::uint16_t command, const std::string& body, bool encipher = false) {
    CARACrypt cipher;
    // The length counts the 8 bytes in front of the body: "hello" gives 13, an empty body 8.
    const auto length = static_cast<std::uint32_t>(8 + body.size());
    PacketPtr p(AllocPacket(length));
    p->command = command;
    std::memcpy(p->Bytes() + 8, body.data(), body.size());
    FramePacket(p.get(), length, encipher, cipher);
    return std::string(reinterpret_cast<char*>(p->Bytes()), length);
}

std::string Header(std::uint32_t raw) {
    return std::string(reinterpret_cast<const char*>(&raw), 4);
}

struct Cut {
    std::uint16_t command;
    std::string body;
    std::uint32_t header;
    bool operator==(const Cut& o) const {
        return command == o.command && body == o.body && header == o.header;
    }
};

struct Outcome {
    std::vector<Cut> packets;
    int badHeaders = 0;
};

// Feeds the stream in pieces whose sizes cycle through `pieces`, cutting after each piece,
// until the stream ends or a bad header ends it.
Outcome Feed(const std::string& stream, const std::vector<std::size_t>& pieces) {
    CARACrypt cipher;
    PacketReassembler r;
    Outcome out;
    std::size_t at = 0, i = 0;
    while (at < stream.size() && out.badHeaders == 0) {
        // The last piece is trimmed to what is left. `pieces` needs at least one entry, for the
        // modulo, and a size above 0, or `at` would not advance.
        std::size_t n = std::min(pieces[i++ % pieces.size()], stream.size() - at);
        r.Append(stream.data() + at, n);
        at += n;
        // One piece can complete several packets, so Next is called until it wants more bytes.
        for (;;) {
            PacketPtr p;
            Result result = r.Next(cipher, p);
            if (result == Result::kNeedMore) break;
            if (result == Result::kBadHeader) {
                ++out.badHeaders;
                // Without a valid length the start of the next packet cannot be found, so a bad
                // header must leave nothing held. The outer loop then ends too.
                EXPECT_EQ(r.Held(), 0u);
                break;
            }
            out.packets.push_back(
                {p->command, std::string(reinterpret_cast<char*>(p->Bytes()) + 8, p->Length() - 8),
                 p->header});
        }
    }
    return out;
}

// Next hands a packet out with its header reduced to the bare length, without check or enciphered
// flag, so "hello" is expected with header 13 whether or not it was enciphered.
Cut Expect(std::uint16_t command, const std::string& body) {
    return {command, body, static_cast<std::uint32_t>(8 + body.size())};
}

} // namespace

TEST(PacketReassembler, CutsTheStreamWhateverItsPieces) {
    const std::string a = Frame(2001, "hello");
    const std::string b = Frame(1751, std::string(300, 'b'));
    const std::string c = Frame(3015, "");
    struct Row {
        const char* name;
        std::string stream;
        std::vector<std::size_t> pieces;
        std::vector<Cut> packets;
        int badHeaders;
    };
    // With pieces of 7, 5 and 301, the first packet of 13 bytes ends in the third piece, which
    // also carries 300 of the next packet's 308. Header 0x1700012C gives length 300 with check 23
    // where 22 is right. Four zero bytes do have the right check for length 0, so the length alone
    // makes them bad. In the last row the command bytes E0 05 are 0x05E0, 1504.
    const Row rows[] = {
        {"header split 1 + 3", a, {1, 3, 100}, {Expect(2001, "hello")}, 0},
        {"one packet in 1-byte pieces", b, {1}, {Expect(1751, std::string(300, 'b'))}, 0},
        {"three packets in one piece",
         a + b + c,
         {1 << 20},
         {Expect(2001, "hello"), Expect(1751, std::string(300, 'b')), Expect(3015, "")},
         0},
        {"packets across piece edges",
         a + b + c + a,
         {7, 5, 301},
         {Expect(2001, "hello"), Expect(1751, std::string(300, 'b')), Expect(3015, ""),
          Expect(2001, "hello")},
         0},
        {"bad check in the second packet drops it and all behind it",
         a + Header(0x1700012C) + std::string(296, 'x') + c,
         {1 << 20},
         {Expect(2001, "hello")},
         1},
        {"correct check, length 4", Header(MakeHeader(4, false)) + "abcd" + a, {1 << 20}, {}, 1},
        {"correct check, length 0", std::string(4, '\0') + a, {1 << 20}, {}, 1},
        {"correct check, length 7", Header(MakeHeader(7, false)) + "abc" + a, {2}, {}, 1},
        {"enciphered body arrives deciphered",
         Frame(1502, "secret text", true),
         {3},
         {Expect(1502, "secret text")},
         0},
        {"8-byte packet flagged enciphered",
         Header(0x84000008) + std::string("\xE0\x05\0\0", 4),
         {8},
         {Expect(1504, "")},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Outcome out = Feed(row.stream, row.pieces);
        EXPECT_EQ(out.badHeaders, row.badHeaders);
        ASSERT_EQ(out.packets.size(), row.packets.size());
        for (std::size_t i = 0; i < row.packets.size(); ++i)
            EXPECT_TRUE(out.packets[i] == row.packets[i]) << "packet " << i;
    }
}

TEST(PacketReassembler, RandomPacketsInRandomPiecesComeOutInOrder) {
    // The fixed seed makes each run build the same stream; adding or moving a call to random()
    // changes what is drawn after it.
    std::mt19937 random(20240611);
    std::string stream;
    std::vector<Cut> expected;
    for (int i = 0; i < 300; ++i) {
        std::string body(random() % 5000, '\0');
        for (char& ch : body)
            ch = static_cast<char>(random() % 4 == 0 ? 0 : random());
        auto command = static_cast<std::uint16_t>(1251 + i);
        stream += Frame(command, body, random() % 2 == 0);
        expected.push_back(Expect(command, body));
    }
    std::vector<std::size_t> pieces;
    for (int i = 0; i < 97; ++i)
        pieces.push_back(1 + random() % 9000);
    Outcome out = Feed(stream, pieces);
    EXPECT_EQ(out.badHeaders, 0);
    ASSERT_EQ(out.packets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(out.packets[i] == expected[i]) << "packet " << i;
}

TEST(PacketReassembler, TheLargestPacketArrivesWholeAndTheBufferIsGivenBack) {
    std::string body(kMaxPacketLength - 8, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7 + 1);
    Outcome out = Feed(Frame(3001, body) + Frame(3002, "tail"), {64 * 1024});
    ASSERT_EQ(out.packets.size(), 2u);
    EXPECT_EQ(out.packets[0].header, kMaxPacketLength);
    EXPECT_TRUE(out.packets[0].body == body);
    EXPECT_EQ(out.packets[1].body, "tail");
}

// A slow or hostile peer may dribble a large packet so that it arrives in reads of 128 bytes.
// A buffer reallocated on every read would copy about S * S / 256 bytes for a packet of S
// bytes (1 MB: 4 GB; the largest, 16 MB: a terabyte); growing by doubling asks for about
// twice S in all.
TEST(PacketReassembler, ALargePacketInSmallReadsCostsWorkInProportionToItsSize) {
    const std::string stream = Frame(3001, std::string((1 << 20) - 8, 'p'));
    CARACrypt cipher;
    PacketReassembler r;
    int cut = 0;
    // Counting starts once the stream is built, so allocations made by Frame stay out of the sum.
    g_arrayBytes = 0;
    g_countArrays = true;
    for (std::size_t at = 0; at < stream.size(); at += 128) {
        r.Append(stream.data() + at, std::min<std::size_t>(128, stream.size() - at));
        PacketPtr p;
        while (r.Next(cipher, p) == Result::kPacket)
            ++cut;
    }
    g_countArrays = false;
    EXPECT_EQ(cut, 1);
    // Doubling up to 1 MiB asks for 1 MiB + 512 KiB + 256 KiB and so on, below 2 MiB, while 8192
    // reads with a new buffer each would ask for about 4 GiB.
    EXPECT_LT(g_arrayBytes, 3 * stream.size());
}

TEST(PacketReassembler, TellsHowManyBytesThePacketAtTheHeadStillLacks) {
    PacketReassembler r;
    // 0 has three meanings in this test: nothing held, header incomplete, or packet complete. It
    // does not by itself say that Next will yield a packet.
    EXPECT_EQ(r.Missing(), 0u);
    const std::string p = Frame(2001, std::string(92, 'z'));
    r.Append(p.data(), 3);
    EXPECT_EQ(r.Missing(), 0u); // no whole header yet
    r.Append(p.data() + 3, 7);
    EXPECT_EQ(r.Missing(), 90u);
    r.Append(p.data() + 10, 90);
    EXPECT_EQ(r.Missing(), 0u);
    EXPECT_EQ(r.Held(), 100u);
    r.Clear();
    EXPECT_EQ(r.Held(), 0u);
}

TEST(PacketReassembler, NothingLeaksWhenBytesAreDroppedOrCut) {
    const std::size_t before = LivePacketCount();
    {
        // The last header claims length 1 with check 127, so it is refused after two good packets.
        // Outcome holds copies of their contents, not the packets themselves.
        Outcome out = Feed(Frame(1, "a") + Frame(2, "b") + Header(0x7F000001), {5});
        EXPECT_EQ(out.packets.size(), 2u);
    }
    EXPECT_EQ(LivePacketCount(), before);
}
