// The heap blocks behind packets.
//
// Packets come and go by the thousand, most of them small, so each thread keeps a few small
// blocks it has freed for the packets it makes next, and counts the blocks it takes and gives
// back in a counter of its own: no lock and no locked instruction on the way, where the heap
// and a shared counter would cost two locked operations a packet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace packetheap {

// A block of at least `size` bytes, its contents undefined; null when memory runs out.
void* Take(std::size_t size);
// Gives back a block from Take (null does nothing), on any thread.
void Give(void* block);
// Blocks taken and not yet given back, in the whole process.
std::size_t Live();

} // namespace packetheap
