// The heap blocks behind packets.
//
// Packets come and go by the thousand, most of them small, so each thread keeps a few small
// blocks it has freed for the packets it makes next, and counts the blocks it takes and gives
// back in a counter of its own: no lock and no locked instruction on the way, where the heap
// and a shared counter would cost two locked operations a packet. Taking and giving back a
// kept block is a handful of instructions, made inline where a packet is made or freed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace packetheap {

// A block of at least `size` bytes, its contents undefined; null when memory runs out.
inline void* Take(std::size_t size);
// Gives back a block from Take (null does nothing), on any thread.
inline void Give(void* block);
// Blocks taken and not yet given back, in the whole process.
std::size_t Live();

namespace detail {

// Ahead of each block, its size class; 16 bytes keep the block as aligned as the heap's.
constexpr std::size_t kPrefix = 16;
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 8; // blocks of up to 512 bytes are kept
#if defined(__SANITIZE_ADDRESS__)
#define PACKET_HEAP_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACKET_HEAP_CHECKED 1
#endif
#endif
#if defined(PACKET_HEAP_CHECKED)
// Every block goes back to the heap, where the address checker sees its use after free.
constexpr std::size_t kKept = 0;
#else
constexpr std::size_t kKept = 16; // a class, a thread
#endif

// 1 to kClasses for blocks that are kept (a block of 0 bytes is of class 1), 0 for larger ones.
constexpr std::size_t ClassOf(std::size_t size) {
    return size == 0                        ? 1
           : size <= kClasses * kClassBytes ? (size + kClassBytes - 1) / kClassBytes
                                            : 0;
}

enum : std::uint8_t { kUnregistered = 0, kReady = 1, kEnded = 2 };

// A thread's kept blocks and count. Trivially made, so that reaching it costs no check of
// whether it is made yet; the first use registers it and arms its clean-up at thread end.
struct ThreadBlocks {
    std::uint8_t state; // kEnded while its thread ends: blocks go to and from the heap
    std::size_t keptCount[kClasses + 1];
    void* kept[kClasses + 1][kKept > 0 ? kKept : 1];
    // Written by its own thread only, read by any: a plain load and store, no locked add.
    std::atomic<std::int64_t> live;

    void Count(std::int64_t change) {
        live.store(live.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    }
};

// The program's own libraries are linked into its executables (and into the shared libraries
// they start with), so the initial-exec model holds, and reaching the blocks is one
// instruction instead of a call.
extern __thread ThreadBlocks blocks __attribute__((tls_model("initial-exec")));

void* TakeFromHeap(std::size_t size);
void GiveToHeap(void* block);

} // namespace detail

inline void* Take(std::size_t size) {
    using namespace detail;
    ThreadBlocks& own = blocks;
    const std::size_t c = ClassOf(size);
    if (own.state == kReady && c != 0 && own.keptCount[c] > 0) {
        auto* block = static_cast<unsigned char*>(own.kept[c][--own.keptCount[c]]);
        own.Count(1);
        return block + kPrefix;
    }
    return TakeFromHeap(size);
}

inline void Give(void* data) {
    using namespace detail;
    if (!data) return;
    unsigned char* block = static_cast<unsigned char*>(data) - kPrefix;
    std::size_t c;
    __builtin_memcpy(&c, block, sizeof c);
    ThreadBlocks& own = blocks;
    if (own.state == kReady && c != 0 && own.keptCount[c] < kKept) {
        own.kept[c][own.keptCount[c]++] = block;
        own.Count(-1);
        return;
    }
    GiveToHeap(data);
}

} // namespace packetheap
