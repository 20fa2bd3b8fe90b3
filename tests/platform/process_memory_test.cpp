// The process's memory as the kernel counts it: the peak resident set, and the heap's free
// pages given back.
#include "platform/core/process_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using platform::GetResidentKb;

TEST(ProcessMemory, ThePeakIsAtLeastWhatIsResidentNow) {
    const long now = GetResidentKb();
    ASSERT_GT(now, 0);
    EXPECT_GE(platform::GetPeakResidentKb(), now);
}

// Blocks freed below one still in use stay resident: the C library gives back only a free
// stretch at the heap's top. ReturnFreeMemory gives back the pages between.
TEST(ProcessMemory, FreePagesBelowLiveBlocksGoBack) {
    constexpr std::size_t kBlock = 64 * 1024; // below the C library's mapping threshold
    constexpr int kBlocks = 400;              // 25 MB
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kBlock);
    }
    // Every fourth block stays, so no free stretch reaches the top or joins a neighbour's.
    for (int i = 0; i < kBlocks; ++i) {
        if (i % 4 != 3) {
            std::free(blocks[static_cast<std::size_t>(i)]);
            blocks[static_cast<std::size_t>(i)] = nullptr;
        }
    }
    const long before = GetResidentKb();
    platform::ReturnFreeMemory();
    const long after = GetResidentKb();
    for (char* block : blocks)
        std::free(block);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed blocks back itself";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator holds freed blocks back itself";
#endif
#endif
    // 300 free blocks of 64 kB: nearly 19 MB.
    EXPECT_GT(before - after, 15 * 1024) << before << " kB before, " << after << " kB after";
}
