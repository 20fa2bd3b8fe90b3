// Everything the test server can be told: ports, the accounts file, the random seed, and the
// timings and limits of its connections. The command line sets the first few; the tests set
// the timings too, so a ping cycle takes milliseconds instead of seconds.
#pragma once

#include "testserver/rules/tile.h"
#include "testserver/table_timings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ServerConfig {
    std::uint16_t gamePort = 7801;
    std::uint16_t listPort = 7800;
    std::uint16_t httpPort = 7880;
    std::string accountsFile; // empty: the accounts file shipped beside the server's sources
    std::uint64_t seed = 0;
    bool seeded = false; // false: the seed comes from the system's random source

    // The server's clock runs this many times as fast as real time: every pause, time-out and
    // interval below, and the tables' waits, take 1/pace of their time (EventLoop::SetPace).
    unsigned pace = 1;

    // Game server: a ping every pingIntervalMs after login; a client that leaves
    // missedPingLimit pings in a row unanswered is dropped. A connection that has not logged
    // in within loginTimeoutMs is dropped.
    unsigned pingIntervalMs = 30000;
    unsigned missedPingLimit = 3;
    unsigned loginTimeoutMs = 30000;

    // List server: the connection is closed this long after the list went out, whether the
    // client has closed it or not.
    unsigned listHoldMs = 5000;

    // HTTP service: a request must be complete within this time.
    unsigned httpRequestTimeoutMs = 10000;

    // Connections of one service beyond this count are closed as soon as they are accepted.
    std::size_t maxConnections = 1024;
    // A connection whose unsent output grows beyond this is dropped (a client that stopped
    // reading).
    std::size_t maxOutputBytes = 1024 * 1024;
    // What a game client's requests may make the server send to the other clients (chat,
    // avatars, lobby and table updates), in bytes as FanOutMeter counts them: a burst, then
    // this much a second. A client past it is read no further until it is back within it;
    // 0 switches the budget off.
    std::size_t fanOutBytesPerSecond = 16 * 1024;
    std::size_t fanOutBurstBytes = 64 * 1024;
    // The largest packet a game client may send once logged in, and before it.
    std::uint32_t maxPacketLength = 1024 * 1024;
    std::uint32_t maxLoginPacketLength = 4096;

    // Tables: the countdowns told to the clients and how long the server waits for a reply
    // before it plays for the seat.
    TableTimings table;
    // Tables: the points a player needs to play another hand (TableGameSettings).
    std::uint32_t continuePoints = 0;
    // Tests: stacked walls for the tables' hands, asked on the server's thread as each hand
    // starts, with the table's number, the hand's index in its game and the user ids in turn
    // order from the dealer (TableGame::SeatedWalls); an empty wall is shuffled from the seed.
    // Unset: every wall is shuffled.
    std::function<std::vector<rules::Tile>(std::uint16_t table, int hand,
                                           const std::array<std::uint16_t, 4>& usersFromDealer)>
        tableWalls;
};
