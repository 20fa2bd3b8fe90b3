// One line per notable event on stderr (or another descriptor), when the server runs as a
// program; silent in tests unless switched on.
//
// Logging never holds up the loop, and no client decides how much is logged:
// - Lines wait in a bounded buffer and go out only as far as the descriptor takes them at
//   once (asked with poll, never a blocking write); with a loop attached, the rest goes when
//   the descriptor can take it. A line that finds the buffer full is dropped and counted, and
//   a line telling how many went missing follows once there is room again.
// - Lines logged while a client's request is handled (a Scope) are charged to that client's
//   Budget: a burst of kBurstLines, then kLinesPerSecond. Lines past it are left out and
//   counted; Summary tells how many, for one line when the client goes.
// Everything but SetEnabled runs on the loop's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class EventLoop;

class ServerLog {
public:
    static constexpr double kBurstLines = 20;
    static constexpr double kLinesPerSecond = 2;
    static constexpr std::size_t kMaxPendingBytes = 64 * 1024;

    class Budget {
    public:
        Budget();
        // False when the line must be left out (and counts it).
        bool Take();
        std::uint64_t LeftOut() const { return leftOut_; }

    private:
        double lines_;
        std::chrono::steady_clock::time_point last_;
        std::uint64_t leftOut_ = 0;
    };

    // Lines logged while it lives are charged to `budget`.
    class Scope {
    public:
        Scope(const ServerLog& log, Budget& budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ServerLog& log_;
        Budget* previous_;
    };

    explicit ServerLog(bool enabled = false, int fd = 2) : enabled_(enabled), fd_(fd) {}
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // Any thread, before the loop runs or while it does.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Where the lines go (stderr by default); before the loop runs.
    void SetDescriptor(int fd) {
        fd_ = fd;
        notSocket_ = false;
    }
    // Lets what the descriptor cannot take at once go out later, from the loop; null detaches
    // (before the loop goes).
    void Attach(EventLoop* loop) const;

    void Line(const std::string& text) const;
    // "user N: M log lines left out", when the budget left any out.
    void Summary(const std::string& who, const Budget& budget) const;

    // Lines dropped because the descriptor did not take them in time.
    std::uint64_t Dropped() const { return dropped_; }
    // Lines left out because a client's budget was spent.
    std::uint64_t LeftOut() const { return leftOut_; }
    std::size_t PendingBytes() const { return pending_.size() - sent_; }

private:
    void Append(const std::string& line) const;
    void Flush() const;

    std::atomic<bool> enabled_;
    int fd_;
    mutable EventLoop* loop_ = nullptr;
    mutable bool watching_ = false;
    mutable bool notSocket_ = false;
    mutable Budget* current_ = nullptr;
    mutable std::string pending_;
    mutable std::size_t sent_ = 0;
    // Read by the tests from their own thread.
    mutable std::atomic<std::uint64_t> dropped_{0};
    mutable std::uint64_t droppedUntold_ = 0;
    mutable std::atomic<std::uint64_t> leftOut_{0};
};
