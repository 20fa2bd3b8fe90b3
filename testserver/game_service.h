// The game server: accepts clients on its port and runs a session for each, sharing the
// accounts, the online users and the lobby between them.
#pragma once

#include "testserver/community_service.h"
#include "testserver/game_context.h"
#include "testserver/game_session.h"
#include "testserver/listener.h"
#include "testserver/server_list.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

class GameService {
public:
    GameService(EventLoop& loop, const ServerConfig& config, const AccountBook& accounts,
                ServerStats& stats, const ServerLog& log, std::uint64_t seed);
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    bool Open(std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return listener_.Port(); }
    // The web service's port, for the addresses the information block gives.
    void SetWebPort(std::uint16_t port) { office_.webPort = port; }

    // This server as the list server announces it.
    GameServerInfo Describe() const;

private:
    void Accept(int fd);
    void OnSessionClosed(GameSession& session);
    // Sends to a logged-in user, counted against the sender of the request being handled.
    void SendToUser(std::uint16_t userId, std::string_view framed);

    EventLoop& loop_;
    const ServerConfig& config_;
    OnlineUsers online_;
    LobbyModel lobby_;
    std::mt19937_64 random_;
    FanOutMeter fanOut_;
    AccountOffice office_;
    GameContext context_;
    Listener listener_;
    std::map<GameSession*, std::unique_ptr<GameSession>> sessions_;
    std::map<std::uint16_t, GameSession*> byUserId_;
    // Last: they send through the sessions, and the games go before them.
    CommunityService community_;
    LobbyService lobbyService_;
};
