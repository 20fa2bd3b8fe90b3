// Bounded polls for what another thread does in real time, such as an audio device on SDL's
// dummy driver: the condition is checked every millisecond until it holds or time is up.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

template <class Condition>
bool Within(std::chrono::milliseconds limit, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Polls until the condition holds; the limit only keeps a broken build from hanging.
template <class Condition>
bool WaitFor(Condition condition) {
    return Within(std::chrono::seconds(30), condition);
}

} // namespace testsupport
