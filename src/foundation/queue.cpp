/*
 * Appends at the back of a deque and takes from its front; a stored 0 looks like an empty queue to
 * Pop and Peek, and only GetCount tells them apart.
 */
#include "foundation/queue.h"

bool CQueue::Push(std::uint32_t value) {
    values_.push_back(value);
    return true;
}

std::uint32_t CQueue::Pop() {
    if (values_.empty()) return 0;
    const std::uint32_t value = values_.front();
    values_.pop_front();
    return value;
}

std::uint32_t CQueue::Peek() const {
    return values_.empty() ? 0 : values_.front();
}

int CQueue::GetCount() const {
    return int(values_.size());
}
