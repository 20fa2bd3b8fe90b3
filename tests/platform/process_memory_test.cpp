// The process's memory as the kernel counts it: the peak resident set, and the heap's free
// pages given back.
#include "platform/core/process_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using platform::GetResidentKb;

TEST(ProcessMemory, ThePeakIsAtLeastWhatIsResidentNow) {
    const long now = GetResidentKb();
    ASSERT_GT(now, 0);
    EXPECT_GE(platform::GetPeakResidentKb(), now);
}

// Another thread keeps taking new pages while both figures are read: each reading's present
// set is a new peak, and the peak read beside it must not fall behind it.
TEST(ProcessMemory, BothFiguresAtOneMomentKeepThePeakAboveThePresent) {
    constexpr std::size_t kRegion = 256u << 20;
    constexpr std::size_t kPage = 4096;
    void* region = mmap(nullptr, kRegion, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    auto* bytes = static_cast<volatile char*>(region);
    std::atomic<std::size_t> touched{0};
    std::atomic<bool> stop{false};
    std::thread grower([&] {
        for (std::size_t at = 0; at < kRegion && !stop.load(); at += kPage) {
            bytes[at] = 1;
            touched.store(at + kPage);
        }
    });
    while (touched.load() < (1u << 20))
        std::this_thread::yield();
    int readings = 0, behind = 0;
    platform::ResidentSetKb first;
    for (; readings < 1000 && touched.load() < kRegion; ++readings) {
        const platform::ResidentSetKb figures = platform::GetResidentSetKb();
        if (figures.peak < figures.now && behind++ == 0) first = figures;
    }
    stop.store(true);
    grower.join();
    munmap(region, kRegion);
    EXPECT_GT(readings, 10) << "the pages ran out before the readings were taken";
    EXPECT_EQ(behind, 0) << "of " << readings << " readings; the first: peak " << first.peak
                         << " kB, now " << first.now << " kB";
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
