// What one client's request makes the server send to the other clients (its fan-out: lobby
// and table chat, avatars, lobby updates, table commands), and the budget each client pays
// it from, so that the cost of a fan-out falls on the client that caused it.
//
// The cost of a request is the most any one receiver got from it, plus a 1/kTotalShare part
// of all it sent: the first bounds what one sender can make any other client read, the second
// what it can make the server write. A client whose budget is spent is read no further until
// the budget has come back (the session pauses its connection): it is slowed down, and no
// receiver ever has to take more than the budget's rate from it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class FanOutMeter {
public:
    static constexpr std::size_t kTotalShare = 32;

    // Starts counting the request of `sender`; requests do not nest.
    void Begin(std::uint16_t sender) {
        sender_ = sender;
        active_ = true;
        most_ = total_ = 0;
        if (++stamp_ == 0) {
            std::fill(received_.begin(), received_.end(), Received{});
            stamp_ = 1;
        }
    }

    // A packet of `bytes` going to `receiver`; counted only within a request, and never what
    // goes back to the sender itself.
    void Count(std::uint16_t receiver, std::size_t bytes) {
        if (!active_ || receiver == sender_) return;
        if (received_.empty()) received_.resize(0x10000);
        Received& r = received_[receiver];
        if (r.stamp != stamp_) r = Received{stamp_, 0};
        r.bytes += bytes;
        most_ = std::max(most_, r.bytes);
        total_ += bytes;
    }

    // Ends the request: its cost in bytes.
    std::size_t End() {
        active_ = false;
        return most_ + total_ / kTotalShare;
    }

private:
    struct Received {
        std::uint32_t stamp = 0;
        std::size_t bytes = 0;
    };

    std::uint16_t sender_ = 0;
    bool active_ = false;
    std::uint32_t stamp_ = 0;
    std::size_t most_ = 0;
    std::size_t total_ = 0;
    std::vector<Received> received_; // by user id, made at the first fan-out
};

// A token bucket of bytes: `perSecond` come back each second, up to `burst`. Spending may
// leave it in debt; Wait says how long until the debt is paid.
class FanOutBudget {
public:
    using Clock = std::chrono::steady_clock;

    FanOutBudget(std::size_t perSecond, std::size_t burst)
        : perSecond_(static_cast<double>(perSecond)), burst_(static_cast<double>(burst)),
          bytes_(burst_), last_(Clock::now()) {}

    void Spend(std::size_t bytes, Clock::time_point now) {
        Refill(now);
        bytes_ -= static_cast<double>(bytes);
    }

    // Zero while the budget is not in debt.
    std::chrono::milliseconds Wait(Clock::time_point now) {
        Refill(now);
        if (bytes_ >= 0 || perSecond_ <= 0) return std::chrono::milliseconds(0);
        return std::chrono::milliseconds(static_cast<long long>(-bytes_ * 1000 / perSecond_) + 1);
    }

private:
    void Refill(Clock::time_point now) {
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        bytes_ = std::min(burst_, bytes_ + seconds * perSecond_);
    }

    double perSecond_;
    double burst_;
    double bytes_;
    Clock::time_point last_;
};
