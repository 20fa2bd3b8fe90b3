#include "foundation/circular_queue.h"

CCircularQueue::CCircularQueue(int slotCount)
    : slots_(slotCount > 0 ? std::size_t(slotCount) : 0) {}

// Only the slots from the read position up to the write position hold values, so the slot at
// the read position is free exactly when the ring is empty, also when both positions meet.
bool CCircularQueue::Put(std::uint32_t value) {
    if (value == 0 || slots_.empty() || slots_[write_] != 0) return false;
    slots_[write_] = value;
    write_ = (write_ + 1) % slots_.size();
    return true;
}

std::uint32_t CCircularQueue::Get() {
    if (slots_.empty() || slots_[read_] == 0) return 0;
    const std::uint32_t value = slots_[read_];
    slots_[read_] = 0;
    read_ = (read_ + 1) % slots_.size();
    return value;
}

std::uint32_t CCircularQueue::Peek() const {
    return slots_.empty() ? 0 : slots_[read_];
}

int CCircularQueue::GetCount() const {
    if (slots_.empty()) return 0;
    if (write_ == read_) return slots_[read_] != 0 ? int(slots_.size()) : 0;
    if (write_ > read_) return int(write_ - read_);
    return int(slots_.size() + write_ - read_);
}
