// A queue of packets that counts the bytes it holds, and the bound every such queue keeps.
//
// A server decides how many packets it sends and how long each is (up to 16 MiB), so any queue
// that holds them while something else runs (a modal box, a held prompt, a peer that does not
// read) must be bounded in bytes, not in packets. Each packet is charged its length and a fixed
// overhead for its block and its slot in the queue, so a flood of empty packets is bounded too;
// the charge is fixed when the packet goes in, so the count stays exact whatever the packet's
// header says later.
//
// kMaxQueuedPacketBytes (32 MiB) lets one packet of the largest length through with as much
// again in front of it. An honest server never comes near it: what waits behind a box or a
// prompt is a few kilobytes of table and lobby commands, and the client's own requests are
// small and drain as fast as the server reads.
#pragma once

#include "net/packet.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

constexpr std::size_t kMaxQueuedPacketBytes = std::size_t{32} << 20;
// The heap block's prefix and the allocator's own header, and the queue's slot.
constexpr std::size_t kQueuedPacketOverhead = 64;

// What a packet counts for in a queue's bytes.
inline std::size_t QueuedCharge(const Packet& packet) {
    return std::size_t{packet.Length()} + kQueuedPacketOverhead;
}

// The client session's send queue holds only what the client writes: its largest request is the
// own picture (at most 64 KB), so a far smaller bound serves, and a flood of pongs to a server
// that never reads ends after some 30,000 of them rather than half a million, each of which
// would have to be freed at once when the session ends.
constexpr std::size_t kMaxQueuedSendBytes = std::size_t{2} << 20;

// Whether a packet of `length` bytes may join queues that hold `held` bytes between them.
inline bool FitsQueueBound(std::size_t held, std::uint32_t length,
                           std::size_t bound = kMaxQueuedPacketBytes) {
    return held + length + kQueuedPacketOverhead <= bound;
}

// Ptr is Packet* (the owner frees what it takes out) or PacketPtr.
template <typename Ptr>
class PacketQueue {
public:
    using const_iterator = typename std::deque<Ptr>::const_iterator;

    bool Empty() const { return packets_.empty(); }
    std::size_t Size() const { return packets_.size(); }
    // The charges of the packets held (see QueuedCharge).
    std::size_t Bytes() const { return bytes_; }

    const Ptr& Front() const { return packets_.front(); }
    const_iterator begin() const { return packets_.begin(); }
    const_iterator end() const { return packets_.end(); }

    void PushBack(Ptr packet) {
        charges_.push_back(QueuedCharge(*packet));
        bytes_ += charges_.back();
        packets_.push_back(std::move(packet));
    }
    void PushFront(Ptr packet) {
        charges_.push_front(QueuedCharge(*packet));
        bytes_ += charges_.front();
        packets_.push_front(std::move(packet));
    }
    Ptr TakeFront() {
        Ptr packet = std::move(packets_.front());
        packets_.pop_front();
        bytes_ -= charges_.front();
        charges_.pop_front();
        return packet;
    }
    Ptr TakeBack() {
        Ptr packet = std::move(packets_.back());
        packets_.pop_back();
        bytes_ -= charges_.back();
        charges_.pop_back();
        return packet;
    }
    // Removes the packet there (the caller has taken or freed it); the one after it.
    const_iterator Erase(const_iterator at) {
        const auto index = at - packets_.begin();
        bytes_ -= charges_[static_cast<std::size_t>(index)];
        charges_.erase(charges_.begin() + index);
        return packets_.erase(at);
    }
    // Every packet, oldest first; the queue is left empty.
    std::deque<Ptr> TakeAll() {
        std::deque<Ptr> all;
        all.swap(packets_);
        charges_.clear();
        bytes_ = 0;
        return all;
    }
    // Of a queue of PacketPtr: frees every packet.
    void Clear() { TakeAll(); }

private:
    std::deque<Ptr> packets_;
    std::deque<std::size_t> charges_;
    std::size_t bytes_ = 0;
};
