// What every game session shares: the loop, the settings, the accounts, who is online, the
// lobby, the random numbers, the counters and the fan-out meter. Owned by the game service.
#pragma once

#include "testserver/accounts.h"
#include "testserver/event_loop.h"
#include "testserver/fan_out.h"
#include "testserver/lobby_model.h"
#include "testserver/online_users.h"
#include "testserver/server_config.h"
#include "testserver/server_log.h"
#include "testserver/server_stats.h"

#include <random>

struct GameContext {
    EventLoop& loop;
    const ServerConfig& config;
    const AccountBook& accounts;
    OnlineUsers& online;
    LobbyModel& lobby;
    std::mt19937_64& random;
    ServerStats& stats;
    const ServerLog& log;
    // What the request being handled sends to the others (the sessions count it).
    FanOutMeter& fanOut;
};
