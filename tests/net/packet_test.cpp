/*
 * Checks the packet header format, the allocation and release of packet blocks, the framing of a
 * packet and the unaligned field helpers against fixed values. The block tests compare
 * LivePacketCount with its value at their start, so blocks live elsewhere do not matter. The
 * framing test runs FramePacket and undoes its enciphering with the same cipher.
 */
#include "net/packet.h"

#include "foundation/ara_crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// `bits` must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
std::uint32_t RotateLeft(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

std::string Wire(PacketHeader header) {
    char bytes[4];
    std::memcpy(bytes, &header, 4);
    return std::string(bytes, 4);
}

} // namespace

TEST(PacketHeader, ChecksAndHeadersOfKnownLengths) {
    struct Row {
        std::uint32_t length;
        bool encipher;
        std::uint32_t check;
        PacketHeader header;
        const char* wire;
    };
    // The check is half the sum of the length's three bytes, modulo 128: 300 is 0x00012C, 0x2C +
    // 0x01 = 45, and half of that is 22 (0x16). It sits above the 24-bit length, and the
    // enciphered flag adds the top bit, giving 0x96.
    const Row rows[] = {
        {8, false, 4, 0x04000008, "\x08\x00\x00\x04"},
        {12, false, 6, 0x0600000C, "\x0C\x00\x00\x06"},
        {18, false, 9, 0x09000012, "\x12\x00\x00\x09"},
        {139, true, 69, 0xC500008B, "\x8B\x00\x00\xC5"},
        {300, false, 22, 0x1600012C, "\x2C\x01\x00\x16"},
        {300, true, 22, 0x9600012C, "\x2C\x01\x00\x96"},
        {70000, false, 65, 0x41011170, "\x70\x11\x01\x41"},
        {0xFFFFFF, false, 126, 0x7EFFFFFF, "\xFF\xFF\xFF\x7E"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.length);
        EXPECT_EQ(PacketCheck(r.length), r.check);
        EXPECT_EQ(MakeHeader(r.length, r.encipher), r.header);
        EXPECT_EQ(Wire(r.header), std::string(r.wire, 4));
        // Starts as the opposite, so a VerifyHeader that leaves it unset fails.
        bool enciphered = !r.encipher;
        EXPECT_TRUE(VerifyHeader(r.header, enciphered));
        EXPECT_EQ(enciphered, r.encipher);
    }
}

TEST(PacketHeader, TheRotatedFormOfTheCheckAgreesForEveryByteSum) {
    for (std::uint32_t s = 0; s <= 765; ++s) {
        // A length whose three bytes add up to s.
        std::uint32_t b0 = std::min<std::uint32_t>(s, 255);
        std::uint32_t b1 = std::min<std::uint32_t>(s - b0, 255);
        std::uint32_t b2 = s - b0 - b1;
        // For s = 45, 720 rotated left by 27 is 720 rotated right by 5: 22, with the odd bit moved
        // to the top, where % 128 drops it.
        EXPECT_EQ(PacketCheck(b0 | b1 << 8 | b2 << 16), RotateLeft(s * 16, 27) % 128) << s;
    }
}

TEST(PacketHeader, AnyFlippedCheckBitFailsVerification) {
    const PacketHeader good = MakeHeader(300, false);
    // Bit 31 is left out: it is the enciphered flag, and with it flipped the header is still
    // valid.
    for (int bit = 24; bit < 31; ++bit) {
        bool enciphered;
        EXPECT_FALSE(VerifyHeader(good ^ (1u << bit), enciphered)) << bit;
    }
}

TEST(Packet, AllocatedBlocksAreZeroFilledAndCounted) {
    const std::size_t before = LivePacketCount();
    Packet* p = AllocPacket(64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LivePacketCount(), before + 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(p->Bytes()[i], 0) << i;
    FreePacket(p);
    FreePacket(nullptr);
    EXPECT_EQ(LivePacketCount(), before);
}

TEST(Packet, ASentBlockIsFreedWhenItsUseCountRunsOut) {
    const std::size_t before = LivePacketCount();
    Packet* p = AllocPacket(8);
    p->useCount = 2;
    // The first release leaves one use, so p may still be read; the second frees the block.
    ReleaseSentPacket(p);
    EXPECT_EQ(p->useCount, 1);
    ReleaseSentPacket(p);
    EXPECT_EQ(LivePacketCount(), before);
    ReleaseSentPacket(AllocPacket(8)); // count 0: freed at once
    EXPECT_EQ(LivePacketCount(), before);
}

TEST(PacketFraming, EnciphersTheBodyOnlyWhenThereIsOne) {
    CARACrypt cipher;
    struct Row {
        std::uint32_t length;
        bool encipher;
        PacketHeader header;
    };
    const Row rows[] = {
        {8, true, 0x04000008},   // no body: never marked enciphered
        {9, true, 0x84000009},   // one body byte: enciphered
        {12, false, 0x0600000C}, // plain
        {300, true, 0x9600012C},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.length);
        PacketPtr p(AllocPacket(r.length));
        p->command = 1234;
        std::memset(p->Bytes() + 8, 'A', r.length - 8);
        EXPECT_EQ(FramePacket(p.get(), r.length, r.encipher, cipher), r.header);
        EXPECT_EQ(p->header, r.header);
        EXPECT_EQ(p->command, 1234);
        std::string body(reinterpret_cast<char*>(p->Bytes()) + 8, r.length - 8);
        std::string plain(r.length - 8, 'A');
        // Goes by the expected header, not by r.encipher: the 8-byte row asks for enciphering but
        // has no body[0] to check.
        if ((r.header & kEncipheredFlag) == 0) {
            EXPECT_EQ(body, plain);
            continue;
        }
        // The first keystream byte of "Brambly" is 0x51: 'A' (0x41) becomes 0x10.
        EXPECT_EQ(static_cast<unsigned char>(body[0]), 0x10);
        // Applying the cipher again restores the text, as each call starts its keystream afresh;
        // so one cipher serves all rows.
        cipher.TransformText(kPacketKey, body);
        EXPECT_EQ(body, plain);
    }
}

TEST(PacketFields, LittleEndianAtAnyOffset) {
    unsigned char bytes[7] = {};
    StoreU16(bytes + 1, 0x1234);
    StoreU32(bytes + 3, 0xA1B2C3D4);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    EXPECT_EQ(bytes[3], 0xD4);
    EXPECT_EQ(bytes[6], 0xA1);
    EXPECT_EQ(LoadU16(bytes + 1), 0x1234);
    EXPECT_EQ(LoadU32(bytes + 3), 0xA1B2C3D4u);
}
