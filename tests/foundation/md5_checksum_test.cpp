/*
 * Checks CMD5Checksum from three sides: against the well-known RFC digests, against a second MD5
 * written here in its plainest form, and against itself. The last means that one buffer, the same
 * bytes in pieces, a file by path and an open file must give the same text. The lengths are chosen
 * around the 64-byte block and its padding, where an incremental digest has its edge cases. Input
 * that cannot be read must end in an exception and not in a digest.
 */
#include "foundation/md5_checksum.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

std::string Md5(const std::string& text) {
    return CMD5Checksum::GetMD5(text.data(), text.size());
}

// Repeatable bytes that start 7, 138, 13. As 131 is odd, the pattern runs through all 256 byte
// values before it repeats, so neighbouring 64-byte blocks differ and a swapped or repeated one
// would show.
std::string Bytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
}

// MD5 as RFC 1321 lays it out: one loop of 64 steps, constants from the sine table.
std::string ReferenceMd5(const std::string& message) {
    // Rotation amounts, one row for each round of 16 steps.
    static const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::uint32_t sine[64];
    // The whole part of |sin(i+1)| times 2^32, with the angle in radians.
    for (int i = 0; i < 64; ++i)
        sine[i] = std::uint32_t(std::fabs(std::sin(double(i + 1))) * 4294967296.0);
    // The marker byte is added even to a full block, then zeros until 8 bytes are left for the
    // length. A message of 55 bytes needs no zeros and fits one block; 56 bytes become 57, take 63
    // zeros up to 120, and fill two blocks.
    std::string padded = message + '\x80';
    while (padded.size() % 64 != 56)
        padded += '\0';
    // The length is counted in bits and stored lowest byte first: 3 bytes are 24 bits, so the
    // first byte is 0x18.
    for (int i = 0; i < 8; ++i)
        padded += char((std::uint64_t(message.size()) * 8) >> (8 * i));
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (std::size_t block = 0; block < padded.size(); block += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            w[i] = 0;
            // Words are little-endian, so the byte at the highest address is shifted in first.
            // Without the unsigned cast a byte of 0x80 or more could be sign-extended and spoil
            // the upper bits.
            for (int j = 3; j >= 0; --j)
                w[i] = (w[i] << 8) | static_cast<unsigned char>(padded[block + 4 * i + j]);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                // Each round reads the 16 words in its own order; this one starts with 1, 6, 11,
                // since (5*16+1)%16 is 1 and (5*17+1)%16 is 6.
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Taken before the four variables move along, because a is overwritten next. Unsigned
            // arithmetic drops the carry beyond 32 bits, as MD5 requires.
            const std::uint32_t sum = a + f + sine[i] + w[g];
            a = d;
            d = c;
            c = b;
            // A left rotation. The amounts lie between 4 and 23, so neither shift reaches 32,
            // which would be undefined.
            b = b + ((sum << kShift[i]) | (sum >> (32 - kShift[i])));
        }
        // The block's result is added to the state it started from, and the next block continues
        // from that sum.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Each word is printed lowest byte first: 0x67452301 would read 01234567.
        const unsigned byte = (h[i / 4] >> (8 * (i % 4))) & 0xFF;
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

} // namespace

TEST(MD5Checksum, Rfc1321TestSuite) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890"
         "1234567890"
         "1234567890"
         "1234567890"
         "1234567890"
         "1234567890"
         "1234567890"
         "1234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5(c.text), c.digest) << '"' << c.text << '"';
}

// A byte printed without padding would turn 0a into a and shorten the digest to 31 digits.
TEST(MD5Checksum, BytesBelowSixteenKeepTheirLeadingZero) {
    // Inputs picked for digests with a zero first byte and with "0a" first.
    EXPECT_EQ(Md5("qinvar196"), "00750120448936fbc77a0304f0de7d1f");
    EXPECT_EQ(Md5("qinvar719"), "0a5c004385b6a24150ad21bbec3d186a");
}

TEST(MD5Checksum, PiecesGiveTheSameDigestAsTheWhole) {
    const std::string bytes = Bytes(1000);
    // Pieces just below, at and above one block, and 999, which leaves a last piece of a single
    // byte.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 127u, 999u}) {
        CMD5Checksum checksum;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            checksum.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(checksum.Final(), Md5(bytes)) << piece;
    }
    // Final starts the object over.
    CMD5Checksum checksum;
    checksum.Update("abc", 3);
    checksum.Final();
    // The abc from before must be gone, so this is the digest of no input at all.
    EXPECT_EQ(checksum.Final(), "d41d8cd98f00b204e9800998ecf8427e");
}

// Random bytes of many lengths, starting at every alignment, whole and in random pieces.
TEST(MD5Checksum, MatchesTheReferenceOnRandomData) {
    // The reference is itself held to a known digest first, so that a mismatch further down speaks
    // about the class.
    ASSERT_EQ(ReferenceMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A fixed seed gives the same data in each run, so a failure can be repeated.
    std::mt19937 random(515);
    // 55 and 56, like 119 and 120, lie on the two sides of the point where padding needs another
    // block.
    const std::size_t lengths[] = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 4096, 65537};
    for (std::size_t length : lengths) {
        for (std::size_t offset = 0; offset < 8; offset += 3) {
            std::string buffer(offset + length, '\0');
            for (char& c : buffer)
                c = char(random());
            const std::string message = buffer.substr(offset);
            const std::string expected = ReferenceMd5(message);
            EXPECT_EQ(CMD5Checksum::GetMD5(buffer.data() + offset, length), expected) << length;
            CMD5Checksum pieces;
            for (std::size_t at = 0; at < length;) {
                // A piece has 0 to 199 bytes, cut to what is left. An empty one leaves the
                // position where it is and checks that Update with length 0 changes nothing.
                const std::size_t piece = std::min<std::size_t>(random() % 200, length - at);
                pieces.Update(buffer.data() + offset + at, piece);
                at += piece;
            }
            EXPECT_EQ(pieces.Final(), expected) << length << " in pieces";
        }
    }
}

TEST(MD5Checksum, FilesEqualTheBufferForm) {
    TempDir dir;
    // An empty file has a digest like any other and is no error. 1024 is 16 whole blocks, tested
    // with one byte less and one more.
    for (std::size_t length : {0u, 55u, 56u, 64u, 1023u, 1024u, 1025u, 2048u, 5000u}) {
        const std::string bytes = Bytes(length);
        const std::string path = dir.File("data" + std::to_string(length));
        WriteFile(path, bytes);
        EXPECT_EQ(CMD5Checksum::GetMD5(path), Md5(bytes)) << length;
    }
}

TEST(MD5Checksum, OpenFileFormStartsAtTheCurrentPosition) {
    TempDir dir;
    const std::string bytes = Bytes(3000);
    WriteFile(dir.File("data"), bytes);
    std::FILE* file = std::fopen(dir.File("data").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 100, SEEK_SET);
    // 3000 bytes minus the 100 skipped leaves 2900 to digest. The stream still belongs to the
    // caller, which closes it afterwards.
    EXPECT_EQ(CMD5Checksum::GetMD5(file), Md5(bytes.substr(100)));
    std::fclose(file);
}

TEST(MD5Checksum, UnreadableFilesThrow) {
    TempDir dir;
    // Caught by hand because the error code is checked too, not just the exception's type.
    try {
        CMD5Checksum::GetMD5(dir.File("missing"));
        FAIL() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
    // A folder opens but cannot be read.
    EXPECT_THROW(CMD5Checksum::GetMD5(dir.Path()), std::system_error);
    // The cast selects the FILE* form; a bare nullptr could also convert to a std::string path.
    EXPECT_THROW(CMD5Checksum::GetMD5(static_cast<std::FILE*>(nullptr)), std::system_error);
}
