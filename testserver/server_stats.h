// Counters of what the server has done, readable from any thread while it runs (the tests
// watch them from the client's thread).
#pragma once

#include <atomic>
#include <cstdint>

struct ServerStats {
    std::atomic<std::uint64_t> gameConnections{0}; // accepted on the game port
    std::atomic<std::uint64_t> loginsAccepted{0};
    std::atomic<std::uint64_t> loginsRefused{0};
    std::atomic<std::uint64_t> pingsSent{0};
    std::atomic<std::uint64_t> pongsReceived{0};
    std::atomic<std::uint64_t> lobbiesSent{0};
    std::atomic<std::uint64_t> listsSent{0};
    std::atomic<std::uint64_t> httpRequests{0};
    // Connections the server ended because of the client, by cause.
    std::atomic<std::uint64_t> droppedProtocol{0};
    std::atomic<std::uint64_t> droppedSilent{0};
    std::atomic<std::uint64_t> droppedOverflow{0};
    std::atomic<std::uint64_t> refusedFull{0}; // closed at accept: too many connections
    // Times a game client was read no further because its requests' fan-out to the other
    // clients had spent its budget.
    std::atomic<std::uint64_t> fanOutPauses{0};
    // Tables: hands settled (won or drawn), requests ignored because they did not fit (seat,
    // serial, prompt, tile, size), and waits that ran out so the server played for a seat.
    std::atomic<std::uint64_t> handsPlayed{0};
    std::atomic<std::uint64_t> tableRequestsIgnored{0};
    std::atomic<std::uint64_t> tableTimeouts{0};
};
