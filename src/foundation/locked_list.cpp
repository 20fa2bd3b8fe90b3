/*
 * Keeps values in a chain of heap nodes that the list owns, with head, tail and count changing
 * together under one mutex. Public operations take the lock and then work on the pointers. NodeAt
 * and Unlink take no lock and rely on the caller holding it, because a std::mutex must not be
 * locked twice by one thread. Single removals all end in Unlink, while RemoveAll frees the chain
 * itself.
 */
#include "foundation/locked_list.h"

CLockedList::~CLockedList() {
    RemoveAll();
}

int CLockedList::AddHead(std::uintptr_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    // The fields are next, prev, value, so the old head becomes the follower. Allocation comes
    // before any change: if it throws, the list is as it was.
    Node* node = new Node{head_, nullptr, value};
    if (head_)
        head_->prev = node;
    else
        tail_ = node;
    head_ = node;
    return ++count_;
}

int CLockedList::AddTail(std::uintptr_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    Node* node = new Node{nullptr, tail_, value};
    // In an empty list the new node becomes head as well as tail.
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    return ++count_;
}

std::uintptr_t CLockedList::GetHead() const {
    std::lock_guard<std::mutex> guard(lock_);
    return head_ ? head_->value : 0;
}

std::uintptr_t CLockedList::GetTail() const {
    std::lock_guard<std::mutex> guard(lock_);
    return tail_ ? tail_->value : 0;
}

std::uintptr_t CLockedList::RemoveHead() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!head_) return 0;
    Node* node = head_;
    // The value is copied first because Unlink deletes the node.
    const std::uintptr_t value = node->value;
    Unlink(node);
    return value;
}

std::uintptr_t CLockedList::RemoveTail() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!tail_) return 0;
    Node* node = tail_;
    const std::uintptr_t value = node->value;
    Unlink(node);
    return value;
}

bool CLockedList::IsEmpty() const {
    std::lock_guard<std::mutex> guard(lock_);
    return !head_;
}

int CLockedList::GetCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

std::uintptr_t CLockedList::GetAt(int index) const {
    std::lock_guard<std::mutex> guard(lock_);
    const Node* node = NodeAt(index);
    return node ? node->value : 0;
}

std::uintptr_t CLockedList::SetAt(int index, std::uintptr_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    Node* node = NodeAt(index);
    if (!node) return 0;
    const std::uintptr_t old = node->value;
    node->value = value;
    return old;
}

CLockedList::Position CLockedList::GetHeadPosition() const {
    std::lock_guard<std::mutex> guard(lock_);
    return head_;
}

std::uintptr_t CLockedList::GetNext(Position& position) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!position) return 0;
    const std::uintptr_t value = position->value;
    // Past the last node the position becomes null, which ends a loop. To remove while stepping,
    // keep a copy of the position, call GetNext, then pass the copy to RemoveAt.
    position = position->next;
    return value;
}

std::uintptr_t CLockedList::RemoveAt(Position& position) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!position) return 0;
    const std::uintptr_t value = position->value;
    Unlink(position);
    // The node is gone, so the caller's position must not keep pointing at it.
    position = nullptr;
    return value;
}

void CLockedList::RemoveAll() {
    std::lock_guard<std::mutex> guard(lock_);
    while (head_) {
        // The follower has to be read before the delete frees it.
        Node* next = head_->next;
        delete head_;
        head_ = next;
    }
    // The loop has already left head_ null; these two must match it.
    tail_ = nullptr;
    count_ = 0;
}

// The index is taken as unsigned, so a negative one is out of range too.
CLockedList::Node* CLockedList::NodeAt(int index) const {
    // An empty list has count 0 and so refuses every index.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(count_)) return nullptr;
    Node* node = head_;
    for (int i = 0; i < index; ++i)
        node = node->next;
    return node;
}

// A missing neighbour means the node sits at that end, so head_ or tail_ moves instead; for a sole
// node both become null. The node must belong to this list.
void CLockedList::Unlink(Node* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        head_ = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail_ = node->prev;
    delete node;
    --count_;
}
