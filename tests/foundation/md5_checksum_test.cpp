#include "foundation/md5_checksum.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

std::string Md5(const std::string& text) {
    return CMD5Checksum::GetMD5(text.data(), text.size());
}

std::string Bytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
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

TEST(MD5Checksum, BytesBelowSixteenKeepTheirLeadingZero) {
    // Inputs picked for digests with a zero first byte and with "0a" first.
    EXPECT_EQ(Md5("qinvar196"), "00750120448936fbc77a0304f0de7d1f");
    EXPECT_EQ(Md5("qinvar719"), "0a5c004385b6a24150ad21bbec3d186a");
}

TEST(MD5Checksum, PiecesGiveTheSameDigestAsTheWhole) {
    const std::string bytes = Bytes(1000);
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
    EXPECT_EQ(checksum.Final(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Checksum, FilesEqualTheBufferForm) {
    TempDir dir;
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
    EXPECT_EQ(CMD5Checksum::GetMD5(file), Md5(bytes.substr(100)));
    std::fclose(file);
}

TEST(MD5Checksum, UnreadableFilesThrow) {
    TempDir dir;
    try {
        CMD5Checksum::GetMD5(dir.File("missing"));
        FAIL() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
    // A folder opens but cannot be read.
    EXPECT_THROW(CMD5Checksum::GetMD5(dir.Path()), std::system_error);
    EXPECT_THROW(CMD5Checksum::GetMD5(static_cast<std::FILE*>(nullptr)), std::system_error);
}
