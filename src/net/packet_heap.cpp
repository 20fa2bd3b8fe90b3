#include "net/packet_heap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace packetheap {
namespace {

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

// Every thread's counter, and what threads that have ended left behind. Never destroyed, so
// threads ending during exit still find it.
struct Registry {
    std::mutex mutex;
    std::vector<const std::atomic<std::int64_t>*> counters;
    std::int64_t ended = 0;
};

Registry& GetRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// A thread's kept blocks and count. Trivially made, so that reaching it costs no check of
// whether it is made yet; the first use registers it and arms its clean-up at thread end.
struct ThreadBlocks {
    bool registered;
    bool ended; // its thread is ending: blocks go to and from the heap, counted in the registry
    // Written by its own thread only, read by any: a plain load and store, no locked add.
    std::atomic<std::int64_t> live;
    void* kept[kClasses + 1][std::max<std::size_t>(kKept, 1)];
    std::size_t keptCount[kClasses + 1];

    void Count(std::int64_t change) {
        live.store(live.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    }
};

// The program's own libraries are linked into the executable, so the initial-exec model
// holds, and reaching the blocks is one instruction instead of a call.
__attribute__((tls_model("initial-exec"))) thread_local ThreadBlocks blocks;

// Gives the kept blocks back to the heap and hands the count on when its thread ends.
struct ThreadEnd {
    ~ThreadEnd() {
        ThreadBlocks& own = blocks;
        for (std::size_t c = 1; c <= kClasses; ++c) {
            for (std::size_t i = 0; i < own.keptCount[c]; ++i)
                std::free(own.kept[c][i]);
            own.keptCount[c] = 0;
        }
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.ended += own.live.load(std::memory_order_relaxed);
        own.live.store(0, std::memory_order_relaxed);
        auto& counters = registry.counters;
        counters.erase(std::find(counters.begin(), counters.end(), &own.live));
        own.ended = true;
    }
};

// The thread's blocks; null once the thread is ending.
inline ThreadBlocks* OwnBlocks() {
    ThreadBlocks& own = blocks;
    if (own.ended) return nullptr;
    if (!own.registered) {
        own.registered = true;
        thread_local ThreadEnd end;
        (void)end;
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.counters.push_back(&own.live);
    }
    return &own;
}

void CountAfterThreadEnd(std::int64_t change) {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.ended += change;
}

// 1 to kClasses for blocks that are kept, 0 for larger ones.
std::size_t ClassOf(std::size_t size) {
    const std::size_t c = (size + kClassBytes - 1) / kClassBytes;
    return c <= kClasses ? std::max<std::size_t>(c, 1) : 0;
}

} // namespace

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    ThreadBlocks* own = OwnBlocks();
    unsigned char* block = nullptr;
    if (own && c != 0 && own->keptCount[c] > 0) {
        block = static_cast<unsigned char*>(own->kept[c][--own->keptCount[c]]);
    } else {
        const std::size_t bytes = c != 0 ? c * kClassBytes : size;
        if (bytes > SIZE_MAX - kPrefix) return nullptr;
        block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes));
        if (!block) return nullptr;
        *reinterpret_cast<std::size_t*>(block) = c;
    }
    if (own) {
        own->Count(1);
    } else {
        CountAfterThreadEnd(1);
    }
    return block + kPrefix;
}

void Give(void* data) {
    if (!data) return;
    unsigned char* block = static_cast<unsigned char*>(data) - kPrefix;
    const std::size_t c = *reinterpret_cast<const std::size_t*>(block);
    ThreadBlocks* own = OwnBlocks();
    if (!own) {
        CountAfterThreadEnd(-1);
        std::free(block);
        return;
    }
    own->Count(-1);
    if (c != 0 && own->keptCount[c] < kKept) {
        own->kept[c][own->keptCount[c]++] = block;
        return;
    }
    std::free(block);
}

std::size_t Live() {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::int64_t total = registry.ended;
    for (const auto* counter : registry.counters)
        total += counter->load(std::memory_order_relaxed);
    return static_cast<std::size_t>(std::max<std::int64_t>(total, 0));
}

} // namespace packetheap
