/*
 * Checks the login request from the inside out: first the text of twelve fields joined by \x01,
 * then the packet that wraps it, then the same packet after framing has enciphered it in place.
 * Expected bytes are written out in full, so a change to an offset, a field's order or the cipher
 * shows up here.
 */
#include "net/login_request.h"

#include "foundation/ara_crypt.h"
#include "support/test_login.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LoginRecord SampleRecord() {
    return testsupport::TestLoginRecord("alice", "pw");
}

// The explicit count keeps zero bytes in the result, which the layout checks depend on.
std::string Bytes(const Packet* p, std::size_t from, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(p->Bytes()) + from, count);
}

// Skips index separators and returns what lies before the next one. For the last field find gives
// npos, and substr then takes the rest. The field must exist: a missing separator gives npos + 1,
// which wraps to 0, the start of the text.
std::string Field(const std::string& text, int index) {
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i)
        begin = text.find('\x01', begin) + 1;
    return text.substr(begin, text.find('\x01', begin) - begin);
}

} // namespace

TEST(LoginRequest, TheTextJoinsTwelveFieldsInTheServersOrder) {
    EXPECT_EQ(BuildLoginText(SampleRecord()), "alice\x01pw\x01"
                                              "1.0.0.1\x01TW\x01Linux\x01x\x01Taiwan [Chinese]\x01"
                                              "d\x01m\x01"
                                              "127.0.0.1,\x01"
                                              "001122334455,\x01"
                                              "0");
}

TEST(LoginRequest, LayoutAndTheKnownEncipheredBytes) {
    std::uint32_t length = 0;
    PacketPtr p(MakeLoginRequest(SampleRecord(), "ABCDEFGH", length));
    ASSERT_TRUE(p);
    // The 64 bytes are 8 + 37 + 9 + 2 + 4 + 1 before the text, its terminator, and 2 zero bytes at
    // the end. The text thus starts at 61 and ends before 136.
    ASSERT_EQ(length, 139u); // a 75-byte login text and 64 more
    EXPECT_EQ(p->command, NET_LOGIN_REQ);
    EXPECT_EQ(Bytes(p.get(), 8, 37), std::string("7D3E19A0-4B62-4f1c-8E25-C09A61F4B2D7\0", 37));
    EXPECT_EQ(Bytes(p.get(), 45, 9), std::string("ABCDEFGH\0", 9));
    EXPECT_EQ(Bytes(p.get(), 54, 2), std::string(2, '\0'));
    EXPECT_EQ(LoadU32(p->Bytes() + 56), 950u);
    EXPECT_EQ(p->Bytes()[60], 1);
    EXPECT_EQ(Bytes(p.get(), 61, 76), BuildLoginText(SampleRecord()) + '\0');
    EXPECT_EQ(Bytes(p.get(), 137, 2), std::string(2, '\0'));

    CARACrypt cipher;
    FramePacket(p.get(), length, true, cipher);
    EXPECT_EQ(Bytes(p.get(), 0, 20),
              std::string("\x8B\x00\x00\xC5\xDD\x05\x00\x00\x66\x3C\xD6\x57\x0A\xC5\x5F\xD3"
                          "\x02\xCB\x9E\xB8",
                          20));
    EXPECT_EQ(Bytes(p.get(), 45, 9), "\xB7\xAC\x60\xB9\xB9\x53\xB9\xA7" + std::string(1, '\0'));
    EXPECT_EQ(Bytes(p.get(), 56, 5), std::string("\x7C\x27\x00\x00\xFE", 5));
    // Zero bytes stay zero under the cipher: terminators, padding and the two high bytes of 950
    // can be read in the enciphered packet as before.
    for (std::size_t zero : {44u, 53u, 54u, 55u, 58u, 59u, 136u, 137u, 138u})
        EXPECT_EQ(p->Bytes()[zero], 0) << zero;
}

TEST(LoginRequest, FieldsKeepToTheSizesTheServersKnow) {
    LoginRecord r = SampleRecord();
    // 127 ASCII bytes, then the Big5 character A4 A4: the 128-byte limit falls inside it.
    r.operatingSystem = std::string(127, 'o') + "\xA4\xA4" + "tail";
    r.account = std::string(40, 'a');
    r.password = std::string(20, 'p');
    r.edition = "TW";
    // A zero byte inside a field ends it, so the part behind it must not reach the text.
    r.edition.push_back('\0');
    r.edition += "hidden";
    std::string addresses;
    for (int i = 0; i < 12; ++i)
        addresses += "00112233445" + std::to_string(i % 10) + ",";
    r.adapterAddresses = addresses;           // 12 x 13 = 156 bytes
    r.localAddresses = std::string(200, '1'); // no separator at all
    const std::string text = BuildLoginText(r);
    EXPECT_EQ(Field(text, 0), std::string(32, 'a'));
    EXPECT_EQ(Field(text, 1), std::string(16, 'p'));
    EXPECT_EQ(Field(text, 3), "TW");
    EXPECT_EQ(Field(text, 4), std::string(127, 'o'));
    EXPECT_EQ(Field(text, 9), "");
    // Address lists are cut after a whole entry: nine entries make 117 bytes, ten would make 130.
    // With no comma to cut at, field 9 above comes out empty.
    EXPECT_EQ(Field(text, 10), addresses.substr(0, 9 * 13));
    EXPECT_EQ(Field(text, 11), "0");
}

TEST(LoginRequest, ALongSessionKeyIsCutToEightCharacters) {
    std::uint32_t length = 0;
    PacketPtr p(MakeLoginRequest(SampleRecord(), "0123456789", length));
    EXPECT_EQ(Bytes(p.get(), 45, 9), std::string("01234567\0", 9));
}
