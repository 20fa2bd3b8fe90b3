// CLockedList: a doubly linked list of pointer-sized values that several threads may share.
// Every operation holds the list's own lock from start to end, so one thread may add while
// another takes. The list stores the values only: whatever they point to belongs to the
// caller and is never freed by the list. A value of 0 means "none" in every result, so
// callers store non-zero values only.
#pragma once

#include <cstdint>
#include <mutex>

class CLockedList {
    struct Node;

public:
    // A place in the list for stepping through it: a node, or null past the end. An
    // iteration holds the lock only during each step, so it is safe only where no other
    // thread removes nodes meanwhile.
    using Position = Node*;

    CLockedList() = default;
    ~CLockedList();
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;

    // Both return the count after the call.
    int AddHead(std::uintptr_t value);
    int AddTail(std::uintptr_t value);

    // The value at that end, or 0 when the list is empty.
    std::uintptr_t GetHead() const;
    std::uintptr_t GetTail() const;
    std::uintptr_t RemoveHead();
    std::uintptr_t RemoveTail();

    bool IsEmpty() const;
    int GetCount() const;

    // Counted from the head; 0 (and no change) when the index is not below the count.
    std::uintptr_t GetAt(int index) const;
    // Returns the value replaced.
    std::uintptr_t SetAt(int index, std::uintptr_t value);

    Position GetHeadPosition() const;
    // The value at the position (0 for none); the position moves on to the next node.
    std::uintptr_t GetNext(Position& position) const;
    // Unlinks the node at the position and returns its value (0 for none); the position
    // becomes none.
    std::uintptr_t RemoveAt(Position& position);

    void RemoveAll();

private:
    struct Node {
        Node* next = nullptr;
        Node* prev = nullptr;
        std::uintptr_t value = 0;
    };

    Node* NodeAt(int index) const;
    void Unlink(Node* node);

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
    mutable std::mutex lock_;
};
