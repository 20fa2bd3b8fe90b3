// CCircularQueue: a fixed ring of non-zero 32-bit values. A slot holding 0 is free, so 0 is
// never stored and a result of 0 means "nothing there".
//
// A ring whose every slot is filled stays readable: it answers GetCount with the slot count
// and Get and Peek with its oldest value, and takes the next Put only after a Get.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CCircularQueue {
public:
    explicit CCircularQueue(int slotCount);
    virtual ~CCircularQueue() = default;

    // Stores the value at the write position; false when that slot is taken (the ring is
    // full), the ring has no slots, or the value is 0.
    bool Put(std::uint32_t value);
    // Takes the oldest value; 0 when the ring is empty.
    std::uint32_t Get();
    // The oldest value without taking it; 0 when the ring is empty.
    std::uint32_t Peek() const;
    int GetCount() const;

private:
    std::vector<std::uint32_t> slots_;
    std::size_t write_ = 0;
    std::size_t read_ = 0;
};
