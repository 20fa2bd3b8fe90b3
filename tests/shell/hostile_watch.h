// What a hostile server's attack may not do to the program: stall its interface thread and
// grow its memory. The watchdog's own thread posts a message to the interface thread and times
// how long it takes to be handled, one in flight at a time; a stall past the hard limit ends the
// program at once with what it knows (a frozen thread would never come back to report). The
// resident set's high-water mark is reset at the start of an attack and read after it.
#pragma once

#include "platform/core/loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace hostile {

// Kilobytes of a field of /proc/self/status ("VmHWM", "VmRSS"); 0 when it cannot be read.
inline long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// Starts a new high-water mark at the resident set of now; false when the system does not let.
inline bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

class Watchdog : public platform::MessageTarget {
public:
    // `onHardStall` runs on the watchdog's thread when the interface thread has not handled
    // a message for `hardLimitMs` while armed (with that time), or when the deadline has passed
    // (with -1); the program then ends.
    Watchdog(int hardLimitMs, std::function<void(int stalledMs)> onHardStall)
        : hardLimitMs_(hardLimitMs), onHardStall_(std::move(onHardStall)),
          thread_([this] { Run(); }) {}
    ~Watchdog() override {
        stop_ = true;
        thread_.join();
    }

    // Stalls count from now on, the longest starting again at 0.
    void Arm() {
        longest_ = 0;
        armed_ = true;
    }
    void Disarm() { armed_ = false; }
    // The program ends (as on a freeze) when the deadline passes first, even while it answers:
    // a step of the test that never ends (a loop nothing closes) must not hold the run up.
    void SetDeadline(int fromNowMs) { deadline_ = Now() + fromNowMs; }
    void ClearDeadline() { deadline_ = 0; }
    // The longest time a posted message waited since Arm, one still waiting counted as of now.
    int LongestMs() const { return std::max<int>(longest_, Waiting()); }

    std::intptr_t OnMessage(const platform::Message& message) override {
        if (message.id != kBeat) return MessageTarget::OnMessage(message);
        handled_ = static_cast<long>(message.wParam);
        const int waited = Now() - postedAt_;
        if (armed_) longest_ = std::max<int>(longest_, waited);
        return 0;
    }

private:
    static constexpr std::uint32_t kBeat = platform::WM_APP + 0x2A1;

    static int Now() {
        static const auto start = std::chrono::steady_clock::now();
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
    }
    int Waiting() const { return handled_ == posted_ ? 0 : Now() - postedAt_; }

    void Run() {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Read once: a deadline cleared between two reads would read as 0 and pass at once.
            const int deadline = deadline_;
            if (deadline != 0 && Now() > deadline) {
                onHardStall_(-1);
                std::fflush(nullptr);
                std::_Exit(3);
            }
            if (handled_ == posted_) {
                postedAt_ = Now();
                platform::Message beat;
                beat.id = kBeat;
                beat.wParam = static_cast<std::uintptr_t>(posted_ + 1);
                ++posted_;
                platform::PostMessage(Handle(), beat);
                continue;
            }
            const int waiting = Waiting();
            if (armed_) longest_ = std::max<int>(longest_, waiting);
            if (armed_ && waiting > hardLimitMs_) {
                onHardStall_(waiting);
                std::fflush(nullptr);
                std::_Exit(3);
            }
        }
    }

    const int hardLimitMs_;
    std::function<void(int)> onHardStall_;
    std::atomic<long> posted_{0}, handled_{0};
    std::atomic<int> postedAt_{0}, longest_{0}, deadline_{0};
    std::atomic<bool> armed_{false}, stop_{false};
    std::thread thread_;
};

} // namespace hostile
