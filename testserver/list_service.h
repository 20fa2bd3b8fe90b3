// The list server: every connection receives one NET_SERVER_LIST packet naming the game
// servers, then the server waits for the client to close. Whatever the client sends is
// ignored; a connection still open listHoldMs after the list went out is closed.
#pragma once

#include "testserver/connection.h"
#include "testserver/listener.h"
#include "testserver/server_config.h"
#include "testserver/server_list.h"
#include "testserver/server_stats.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ListService {
public:
    using Source = std::function<std::vector<GameServerInfo>()>;

    ListService(EventLoop& loop, const ServerConfig& config, ServerStats& stats, Source source);
    ~ListService();
    ListService(const ListService&) = delete;
    ListService& operator=(const ListService&) = delete;

    bool Open(std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return listener_.Port(); }

private:
    class Client;

    void Accept(int fd);
    void OnClientClosed(Client& client);

    EventLoop& loop_;
    const ServerConfig& config_;
    ServerStats& stats_;
    Source source_;
    Listener listener_;
    std::map<Client*, std::unique_ptr<Client>> clients_;
};
