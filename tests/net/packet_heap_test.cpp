#include "net/packet.h"
#include "net/packet_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Sizes at and around every kept class, and larger blocks that go straight back to the heap.
const std::size_t kSizes[] = {0, 1, 8, 63, 64, 65, 127, 128, 129, 500, 512, 513, 4096, 70000};

TEST(PacketHeap, BlocksOfEverySizeAreWholeAndApart) {
    const std::size_t before = packetheap::Live();
    for (int round = 0; round < 3; ++round) { // later rounds reuse kept blocks
        std::vector<unsigned char*> taken;
        for (std::size_t size : kSizes) {
            for (int i = 0; i < 20; ++i) {
                auto* block = static_cast<unsigned char*>(packetheap::Take(size));
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
                std::memset(block, static_cast<int>(taken.size() & 0xFF), size);
                taken.push_back(block);
            }
        }
        EXPECT_EQ(packetheap::Live(), before + taken.size());
        // Every block still holds its own bytes: none shares memory with another.
        std::size_t n = 0;
        for (std::size_t size : kSizes) {
            for (int i = 0; i < 20; ++i, ++n) {
                for (std::size_t b = 0; b < size; ++b)
                    ASSERT_EQ(taken[n][b], n & 0xFF) << size;
            }
        }
        for (unsigned char* block : taken)
            packetheap::Give(block);
        EXPECT_EQ(packetheap::Live(), before);
    }
    packetheap::Give(nullptr);
    EXPECT_EQ(packetheap::Live(), before);
}

// A block freed and handed out again must not show its old bytes through AllocPacket.
TEST(PacketHeap, ReusedBlocksComeOutZeroedOrCopied) {
    for (std::size_t size : {8, 60, 64, 300}) {
        Packet* first = AllocPacket(size);
        std::memset(first, 0xAB, size);
        FreePacket(first);
        Packet* again = AllocPacket(size);
        const std::vector<unsigned char> zeros(size, 0);
        EXPECT_EQ(std::memcmp(again, zeros.data(), size), 0) << size;
        FreePacket(again);
    }
    const unsigned char bytes[12] = {12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    Packet* copy = CopyPacket(bytes, sizeof bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, bytes, sizeof bytes), 0);
    FreePacket(copy);
    EXPECT_EQ(CopyPacket(bytes, 7), nullptr); // shorter than the head
}

// Packets made on one thread and freed on another, and threads that end holding blocks: the
// process-wide count stays right throughout.
TEST(PacketHeap, CountIsRightAcrossThreads) {
    const std::size_t before = LivePacketCount();
    std::vector<Packet*> made;
    std::thread maker([&made] {
        for (int i = 0; i < 100; ++i)
            made.push_back(AllocPacket(40 + i));
        // Kept blocks of an ending thread go back to the heap.
        for (int i = 0; i < 10; ++i)
            FreePacket(AllocPacket(64));
    });
    maker.join();
    EXPECT_EQ(LivePacketCount(), before + 100);
    std::thread freer([&made] {
        for (std::size_t i = 0; i < made.size(); i += 2)
            FreePacket(made[i]);
    });
    freer.join();
    EXPECT_EQ(LivePacketCount(), before + 50);
    for (std::size_t i = 1; i < made.size(); i += 2)
        FreePacket(made[i]);
    EXPECT_EQ(LivePacketCount(), before);
}

// Packets of every length up to past the small blocks, copied from every alignment: the
// same bytes as the plain copy, and blocks handed out again dirty come out cleared.
TEST(PacketHeap, CopiesAndClearsOfEveryLengthAndAlignment) {
    std::mt19937 random(9);
    std::vector<unsigned char> source(300 + 16);
    for (unsigned char& b : source)
        b = static_cast<unsigned char>(random());
    for (std::size_t size = 0; size <= 300; ++size) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            Packet* copy = CopyPacket(source.data() + offset, size);
            if (size < kPacketHeadSize) {
                EXPECT_EQ(copy, nullptr) << size;
                continue;
            }
            ASSERT_NE(copy, nullptr);
            ASSERT_EQ(std::memcmp(copy, source.data() + offset, size), 0)
                << size << " bytes from offset " << offset;
            std::memset(copy, 0xCD, size); // dirty, for the next one of its class
            FreePacket(copy);
        }
        Packet* cleared = AllocPacket(size);
        ASSERT_NE(cleared, nullptr);
        const std::vector<unsigned char> zeros(std::max<std::size_t>(size, kPacketHeadSize), 0);
        ASSERT_EQ(std::memcmp(cleared, zeros.data(), zeros.size()), 0) << size;
        FreePacket(cleared);
    }
}

} // namespace
