#include "foundation/zip_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// Every case with the folding loop where the processor has it, and with zlib's loop alone.
class ZipCrcTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { zipcrc::AllowFolding(GetParam()); }
    void TearDown() override { zipcrc::AllowFolding(true); }
};

std::uint32_t Reference(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
    return static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(length)));
}

TEST_P(ZipCrcTest, KnownValues) {
    const char check[] = "123456789";
    EXPECT_EQ(ZipCrc32(0, check, 9), 0xCBF43926u);
    EXPECT_EQ(ZipCrc32(0, nullptr, 0), 0u);
    const std::vector<unsigned char> zeros(4096, 0), ones(4096, 0xFF);
    EXPECT_EQ(ZipCrc32(0, zeros.data(), zeros.size()), Reference(0, zeros.data(), zeros.size()));
    EXPECT_EQ(ZipCrc32(0, ones.data(), ones.size()), Reference(0, ones.data(), ones.size()));
}

// Random bytes of every length from 0 to past ten folding steps, and some large ones, at every
// alignment, from a random CRC of the bytes before.
TEST_P(ZipCrcTest, MatchesZlibAtEveryLengthAndAlignment) {
    std::mt19937 random(10);
    std::vector<unsigned char> bytes((1 << 20) + 64);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 700; ++n)
        lengths.push_back(n);
    for (std::size_t n : {4095, 4096, 4097, 65536 + 13, 1 << 20})
        lengths.push_back(n);
    for (std::size_t length : lengths) {
        const std::size_t offset = random() % 16;
        const std::uint32_t before = length % 3 == 0 ? 0 : static_cast<std::uint32_t>(random());
        ASSERT_EQ(ZipCrc32(before, bytes.data() + offset, length),
                  Reference(before, bytes.data() + offset, length))
            << length << " bytes at offset " << offset;
    }
}

// A CRC taken piece by piece, as a member is read, is the CRC of the whole.
TEST_P(ZipCrcTest, PiecesChainToTheWhole) {
    std::mt19937 random(11);
    std::vector<unsigned char> bytes(100000);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    const std::uint32_t whole = Reference(0, bytes.data(), bytes.size());
    for (int round = 0; round < 20; ++round) {
        std::uint32_t crc = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = std::min<std::size_t>(random() % 3000, bytes.size() - at);
            crc = ZipCrc32(crc, bytes.data() + at, piece);
            at += piece;
        }
        ASSERT_EQ(crc, whole) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(FoldingAndTable, ZipCrcTest, testing::Bool());

} // namespace
