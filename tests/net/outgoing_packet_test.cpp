#include "net/outgoing_packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(OutgoingPacket, HeadBodyAndZeroFill) {
    struct Row {
        std::uint32_t length;
        std::string body;
    } rows[] = {
        {8, ""},                      // the head alone
        {12, std::string("\x05", 1)}, // one field, the rest zero
        {20, std::string("ab\x01"
                         "cd",
                         5)},     // a text and its NUL with zeros after it
        {11, std::string("xyz")}, // a body that fills the packet exactly
    };
    for (const Row& row : rows) {
        PacketPtr packet(MakeOutgoingPacket(1516, row.length, row.body));
        ASSERT_TRUE(packet) << row.length;
        EXPECT_EQ(packet->Length(), row.length);
        EXPECT_EQ(packet->header, row.length) << "no check bits before framing";
        EXPECT_EQ(packet->command, 1516);
        EXPECT_EQ(packet->useCount, 0);
        const std::string rest(reinterpret_cast<const char*>(packet->Bytes()) + kPacketHeadSize,
                               row.length - kPacketHeadSize);
        std::string expected = row.body;
        expected.resize(row.length - kPacketHeadSize, '\0');
        EXPECT_EQ(rest, expected) << row.length;
    }
}

TEST(OutgoingPacket, RefusesLengthsAndBodiesThatDoNotFit) {
    const std::size_t live = LivePacketCount();
    struct Row {
        std::uint32_t length;
        std::string body;
    } rows[] = {
        {0, ""},
        {7, ""},                    // shorter than the head
        {kMaxPacketLength + 1, ""}, // more than a header can say
        {8, "a"},                   // no room for any body
        {12, "hello"},              // a body one byte too long
    };
    for (const Row& row : rows)
        EXPECT_EQ(MakeOutgoingPacket(1, row.length, row.body), nullptr) << row.length;
    EXPECT_EQ(LivePacketCount(), live) << "nothing is allocated for a refused packet";
}

} // namespace
