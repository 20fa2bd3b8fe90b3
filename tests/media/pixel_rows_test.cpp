#include "media/pixel_rows.h"
#include "media/pixel_rows_avx2.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

#if defined(QINVAR_PIXEL_ROWS_AVX2)
using pixelrows::VectorWidth;
#else
enum class VectorWidth { k128, k256, k512 };
#endif

// Every case runs with the widest loops the processor has (AVX-512, AVX2), and again with no
// vectors wider than 256 and 128 bits: the SSE2 and plain code.
class PixelRowsTest : public testing::TestWithParam<VectorWidth> {
protected:
    void SetUp() override { Limit(GetParam()); }
    void TearDown() override { Limit(VectorWidth::k512); }
    static void Limit(VectorWidth width) {
#if defined(QINVAR_PIXEL_ROWS_AVX2)
        pixelrows::LimitVectorWidth(width);
#else
        (void)width;
#endif
    }
};

// Rows of 0 to 140 pixels cover every tail after whole blocks of 16, 32 and 64 pixels, and
// two blocks of 64; 800 is a screen row.
std::vector<std::size_t> Counts() {
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 140; ++n)
        counts.push_back(n);
    counts.push_back(800);
    return counts;
}

void ReferenceFill(std::uint8_t* row, std::size_t count, PixelBgr c) {
    for (std::size_t i = 0; i < count; ++i) {
        row[3 * i] = c.blue;
        row[3 * i + 1] = c.green;
        row[3 * i + 2] = c.red;
    }
}

void ReferenceKeyedCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                        PixelBgr key) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = from + 3 * i;
        if (s[0] == key.blue && s[1] == key.green && s[2] == key.red) continue;
        to[3 * i] = s[0];
        to[3 * i + 1] = s[1];
        to[3 * i + 2] = s[2];
    }
}

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST_P(PixelRowsTest, FillMatchesThePlainLoopAndStaysInItsRow) {
    std::mt19937 random(3);
    for (std::size_t count : Counts()) {
        for (std::size_t offset = 0; offset < 4; ++offset) {
            const PixelBgr colour{std::uint8_t(random()), std::uint8_t(random()),
                                  std::uint8_t(random())};
            // Guard bytes on both sides must survive.
            std::vector<std::uint8_t> fast = RandomBytes(random, offset + 3 * count + 8);
            std::vector<std::uint8_t> expected = fast;
            FillPixels(fast.data() + offset, count, colour);
            ReferenceFill(expected.data() + offset, count, colour);
            ASSERT_EQ(fast, expected) << count << " pixels at offset " << offset;
        }
    }
}

// Blocks of rows up or down in memory, with room between rows that must stay as it was.
TEST_P(PixelRowsTest, FillBlockMatchesThePlainLoopRowByRow) {
    std::mt19937 random(6);
    for (std::size_t count : Counts()) {
        for (std::size_t rows : {1, 2, 5}) {
            const std::size_t stride = 3 * count + random() % 8;
            const PixelBgr colour{std::uint8_t(random()), std::uint8_t(random()),
                                  std::uint8_t(random())};
            for (bool upwards : {false, true}) {
                std::vector<std::uint8_t> fast = RandomBytes(random, stride * rows + 8);
                std::vector<std::uint8_t> expected = fast;
                const std::size_t first = upwards ? stride * (rows - 1) : 0;
                const std::ptrdiff_t step =
                    upwards ? -static_cast<std::ptrdiff_t>(stride) : std::ptrdiff_t(stride);
                FillPixelBlock(fast.data() + first, step, count, rows, colour);
                for (std::size_t r = 0; r < rows; ++r)
                    ReferenceFill(expected.data() + first + static_cast<std::ptrdiff_t>(r) * step,
                                  count, colour);
                ASSERT_EQ(fast, expected) << count << " pixels, " << rows << " rows";
            }
        }
    }
}

// Sources where the key's bytes turn up alone, in pairs, across pixel boundaries and as whole
// pixels, in runs and scattered, at every start within a vector.
TEST_P(PixelRowsTest, KeyedCopyMatchesThePlainLoop) {
    std::mt19937 random(4);
    const PixelBgr keys[] = {{0xFF, 0x00, 0xFF}, {0x00, 0x00, 0x00}, {7, 7, 7}, {1, 2, 3}};
    for (const PixelBgr& key : keys) {
        const std::uint8_t keyBytes[3] = {key.blue, key.green, key.red};
        for (std::size_t count : Counts()) {
            const std::size_t offset = random() % 64, sourceOffset = random() % 64;
            std::vector<std::uint8_t> source(sourceOffset + 3 * count);
            for (std::size_t i = 0; i < 3 * count; ++i) {
                const unsigned pick = random() % 8;
                // Mostly key bytes in their own place, some a place off, some random.
                std::uint8_t byte = keyBytes[(i + (pick == 0 ? 1 : 0)) % 3];
                if (pick >= 5) byte = static_cast<std::uint8_t>(random());
                source[sourceOffset + i] = byte;
            }
            for (std::size_t i = 0; i + 2 < count; i += 5) { // whole key pixels in runs
                for (int b = 0; b < 3; ++b)
                    source[sourceOffset + 3 * i + b] = keyBytes[b];
            }
            std::vector<std::uint8_t> fast = RandomBytes(random, offset + 3 * count + 8);
            std::vector<std::uint8_t> expected = fast;
            CopyKeyedPixels(fast.data() + offset, source.data() + sourceOffset, count, key);
            ReferenceKeyedCopy(expected.data() + offset, source.data() + sourceOffset, count, key);
            ASSERT_EQ(fast, expected) << count << " pixels, key " << int(key.blue);
        }
    }
}

// Within one row, a target ahead of its source sees the pixels already copied; one behind it
// does not.
TEST_P(PixelRowsTest, KeyedCopyWithinOneRowMatchesThePlainLoop) {
    std::mt19937 random(5);
    const PixelBgr key{0xFF, 0x00, 0xFF};
    for (std::ptrdiff_t shift : {-48, -21, -3, 3, 6, 45, 48, 51}) {
        std::vector<std::uint8_t> row = RandomBytes(random, 3 * 200);
        for (std::size_t i = 0; i < 200; i += 3) {
            row[3 * i] = key.blue;
            row[3 * i + 1] = key.green;
            row[3 * i + 2] = key.red;
        }
        std::vector<std::uint8_t> expected = row;
        const std::size_t from = 3 * 60, count = 100;
        CopyKeyedPixels(row.data() + from + shift, row.data() + from, count, key);
        ReferenceKeyedCopy(expected.data() + from + shift, expected.data() + from, count, key);
        EXPECT_EQ(row, expected) << "shift " << shift;
    }
}

// Blocks of rows up or down in memory, apart or overlapping within one picture (shifted by
// rows and by pixels either way): the same bytes as the plain copy row by row from the first.
TEST_P(PixelRowsTest, KeyedBlockMatchesThePlainLoopRowByRow) {
    std::mt19937 random(8);
    const PixelBgr key{0xFF, 0x00, 0xFF};
    constexpr std::size_t kRows = 9, kStride = 3 * 90;
    for (std::size_t count : {1, 17, 64, 70, 90}) {
        for (bool upwards : {false, true}) {
            for (std::ptrdiff_t rowShift : {-3, -1, 0, 1, 3, 20}) {
                for (std::ptrdiff_t pixelShift : {-2, 0, 1}) {
                    if (3 * (count + 2) > kStride) continue;
                    // One picture of 40 rows; the source block starts at row 10, pixel 2.
                    std::vector<std::uint8_t> fast = RandomBytes(random, 40 * kStride);
                    for (std::size_t i = 0; i + 3 <= fast.size(); i += 3 * (1 + random() % 3)) {
                        fast[i] = key.blue;
                        fast[i + 1] = key.green;
                        fast[i + 2] = key.red;
                    }
                    std::vector<std::uint8_t> expected = fast;
                    const std::ptrdiff_t step = upwards ? -std::ptrdiff_t(kStride) : kStride;
                    const std::size_t from = (upwards ? 10 + kRows : 10) * kStride + 6;
                    const std::size_t to = static_cast<std::size_t>(
                        std::ptrdiff_t(from) + rowShift * std::ptrdiff_t(kStride) + 3 * pixelShift);
                    CopyKeyedPixelBlock(fast.data() + to, step, fast.data() + from, step, count,
                                        kRows, key);
                    for (std::size_t r = 0; r < kRows; ++r) {
                        const std::ptrdiff_t at = std::ptrdiff_t(r) * step;
                        ReferenceKeyedCopy(expected.data() + to + at, expected.data() + from + at,
                                           count, key);
                    }
                    ASSERT_EQ(fast, expected) << count << " pixels, shifted by " << rowShift
                                              << " rows and " << pixelShift << " pixels";
                }
            }
        }
    }
}

// Rows that end where readable memory ends, or begin where it begins: a copy of any length
// neither reads nor writes a byte outside its rows.
TEST_P(PixelRowsTest, KeyedCopyStaysWithinItsRows) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Two readable pages between two inaccessible ones, for the source and for the target.
    auto map = [page] {
        void* at =
            mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(at, MAP_FAILED);
        auto* bytes = static_cast<std::uint8_t*>(at);
        mprotect(bytes, page, PROT_NONE);
        mprotect(bytes + 3 * page, page, PROT_NONE);
        return bytes;
    };
    std::uint8_t* source = map();
    std::uint8_t* target = map();
    std::uint8_t* const sourceBegin = source + page;
    std::uint8_t* const targetBegin = target + page;
    std::uint8_t* const sourceEnd = source + 3 * page;
    std::uint8_t* const targetEnd = target + 3 * page;
    std::mt19937 random(7);
    const PixelBgr key{0xFF, 0x00, 0xFF};
    for (std::uint8_t* at = sourceBegin; at + 3 <= sourceEnd; at += 3) {
        at[0] = random() % 2 ? key.blue : static_cast<std::uint8_t>(random());
        at[1] = key.green;
        at[2] = key.red;
    }
    for (std::size_t count : Counts()) {
        for (bool atEnd : {true, false}) {
            for (std::size_t slack : {0, 1, 2}) {
                const std::size_t bytes = 3 * count;
                std::uint8_t* from = atEnd ? sourceEnd - bytes - slack : sourceBegin + slack;
                std::uint8_t* to = atEnd ? targetEnd - bytes - slack : targetBegin + slack;
                std::vector<std::uint8_t> expected(bytes);
                for (std::size_t i = 0; i < bytes; ++i)
                    expected[i] = to[i] = static_cast<std::uint8_t>(random());
                ReferenceKeyedCopy(expected.data(), from, count, key);
                CopyKeyedPixels(to, from, count, key);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), to))
                    << count << " pixels " << (atEnd ? "at the end" : "at the start");
            }
        }
    }
    munmap(source, 4 * page);
    munmap(target, 4 * page);
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, PixelRowsTest,
                         testing::Values(VectorWidth::k512, VectorWidth::k256, VectorWidth::k128));

} // namespace
