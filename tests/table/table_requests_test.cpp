// Every request the table sends, byte for byte: length, command and body, zero elsewhere.
#include "table/table_requests.h"

#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The packet as hex bytes, the head included (the header holds the length until it is framed).
std::string Hex(Packet* packet) {
    // A null packet becomes the word null, which equals no expected string, so that row fails by
    // name instead of crashing the run.
    if (!packet) return "null";
    std::string text;
    for (std::uint32_t i = 0; i < packet->Length(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", packet->Bytes()[i]);
        // A space goes before every fourth byte except the first, so a 12-byte packet reads as
        // three groups of eight digits.
        text += (i && i % 4 == 0 ? " " : "") + std::string(byte);
    }
    // The packet is used up here, so each one can be turned into text only once.
    FreePacket(packet);
    return text;
}

TEST(TableRequests, EveryRequestByteForByte) {
    // These are 17, 18 and 19 in hex; the chow row expects them at bytes 15 to 17, right after the
    // claim value at byte 14.
    const TileCode run[3] = {23, 24, 25};
    const TileCode kong[3] = {47, 0, 0};
    struct Case {
        const char* name;
        Packet* packet;
        const char* bytes;
    };
    // All packets are built here, before the first check. Numbers go low byte first: 3003 is
    // 0x0BBB and reads bb0b, and 0x1234 reads 3412.
    const Case cases[] = {
        {"3003 start", MakeTableRequest(3003, 0, 0x1234), "0c000000 bb0b0000 00003412"},
        {"3005 roll", MakeTableRequest(3005, 0xBEEF, 0x1234), "0c000000 bd0b0000 efbe3412"},
        {"3008 roll again", MakeTableRequest(3008, 7, 9), "0c000000 c00b0000 07000900"},
        {"3021 draw", MakeTableRequest(3021, 0x0102, 0xFFFB), "0c000000 cd0b0000 0201fbff"},
        {"3029 pass", MakeTableRequest(3029, 0, 77), "0c000000 d50b0000 00004d00"},
        {"3032 tips", MakeTableRequest(3032, 0, 77), "0c000000 d80b0000 00004d00"},
        {"3034 auto act", MakeTableRequest(3034, 300, 77), "0c000000 da0b0000 2c014d00"},
        {"3038 continue", MakeTableRequest(3038, 65535, 1), "0c000000 de0b0000 ffff0100"},
        {"3015 discard", MakeDiscardRequest(0x0A0B, 0x0C0D, 39),
         "10000000 c70b0000 0b0a0d0c 27000000"},
        {"3019 listen", MakeListenReply(5, 6, 8), "10000000 cb0b0000 05000600 08000000"},
        {"3019 decline", MakeListenReply(5, 6, 0), "10000000 cb0b0000 05000600 00000000"},
        {"3027 chow", MakeClaimReply(0x2222, 0x3333, 1, run),
         "14000000 d30b0000 22223333 00000117 18190000"},
        {"3027 kong", MakeClaimReply(1, 2, 4, kong),
         "14000000 d30b0000 01000200 0000042f 00000000"},
        {"3027 pass", MakeClaimReply(1, 2, 0, nullptr),
         "14000000 d30b0000 01000200 00000000 00000000"},
        {"3030 auto play on", MakeAutoPlayRequest(0x4321, 1),
         "10000000 d60b0000 00002143 01000000"},
        {"3030 auto play off", MakeAutoPlayRequest(0x4321, 0),
         "10000000 d60b0000 00002143 00000000"},
        {"1518 leave during the game", MakeTableLeaveRequest(1), "0c000000 ee050000 01000000"},
        {"1518 leave", MakeTableLeaveRequest(0), "0c000000 ee050000 00000000"},
        {"1531 leave after the game", MakeLeaveAfterGameRequest(2), "0c000000 fb050000 02000000"},
        {"1521 seats ack", MakeSeatsAck(), "08000000 f1050000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so the later rows are
        // still checked and their packets still freed.
        EXPECT_EQ(Hex(c.packet), c.bytes);
    }
}

} // namespace
