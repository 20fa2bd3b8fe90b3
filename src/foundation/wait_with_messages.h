// A wait that keeps the main thread's messages, timers, sockets and painting flowing.
#pragma once

#include <cstdint>

// Waits at least `ms` milliseconds while dispatching the thread's messages; returns the
// milliseconds that passed (more than asked). A quit asked for during the wait ends it early
// and stays pending for the caller's loop.
std::uint32_t WaitWithMessages(std::uint32_t ms);
