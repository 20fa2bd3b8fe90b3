#include "net/packet_heap.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace packetheap {
namespace detail {

__thread ThreadBlocks blocks __attribute__((tls_model("initial-exec")));

namespace {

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
        own.state = kEnded;
    }
};

// The thread's blocks, registered on first use; null once the thread is ending.
ThreadBlocks* OwnBlocks() {
    ThreadBlocks& own = blocks;
    if (own.state == kEnded) return nullptr;
    if (own.state == kUnregistered) {
        own.state = kReady;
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

} // namespace

// Take when no kept block serves: the heap's own block, with its class ahead of it.
void* TakeFromHeap(std::size_t size) {
    const std::size_t c = ClassOf(size);
    ThreadBlocks* own = OwnBlocks();
    if (own && c != 0 && own->keptCount[c] > 0) return Take(size); // registered just now
    const std::size_t bytes = c != 0 ? c * kClassBytes : size;
    if (bytes > SIZE_MAX - kPrefix) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = c;
    if (own) {
        own->Count(1);
    } else {
        CountAfterThreadEnd(1);
    }
    return block + kPrefix;
}

// Give when the block is not kept: back to the heap.
void GiveToHeap(void* data) {
    unsigned char* block = static_cast<unsigned char*>(data) - kPrefix;
    const std::size_t c = *reinterpret_cast<const std::size_t*>(block);
    ThreadBlocks* own = OwnBlocks();
    if (!own) {
        CountAfterThreadEnd(-1);
        std::free(block);
        return;
    }
    if (c != 0 && own->keptCount[c] < kKept) { // registered just now
        Give(data);
        return;
    }
    own->Count(-1);
    std::free(block);
}

} // namespace detail

std::size_t Live() {
    using namespace detail;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::int64_t total = registry.ended;
    for (const auto* counter : registry.counters)
        total += counter->load(std::memory_order_relaxed);
    return static_cast<std::size_t>(std::max<std::int64_t>(total, 0));
}

} // namespace packetheap
