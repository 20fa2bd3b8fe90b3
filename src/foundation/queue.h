// CQueue: a first-in first-out queue of non-zero 32-bit values; 0 means "empty" in results.
#pragma once

#include <cstdint>
#include <deque>

class CQueue {
public:
    CQueue() = default;
    virtual ~CQueue() = default;

    // Appends the value at the tail; always succeeds.
    bool Push(std::uint32_t value);
    // Takes the value at the head; 0 when empty.
    std::uint32_t Pop();
    // The value at the head without taking it; 0 when empty.
    std::uint32_t Peek() const;
    int GetCount() const;

private:
    std::deque<std::uint32_t> values_;
};
