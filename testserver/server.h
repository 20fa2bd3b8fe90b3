// The whole test server: the list server, the game server and the web service on one event
// loop.
//
// Start reads the accounts and opens the three listeners (on the calling thread); Run turns
// the loop on the calling thread until Stop, which any thread or a signal handler may call.
// The tests run a Server on a thread of their own; the program runs it on its main thread.
#pragma once

#include "testserver/accounts.h"
#include "testserver/event_loop.h"
#include "testserver/server_config.h"
#include "testserver/server_log.h"
#include "testserver/server_stats.h"

#include <cstdint>
#include <memory>
#include <string>

class GameService;
class ListService;
class HttpService;

class Server {
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // False with `error` set (one line) when the accounts cannot be read or a port cannot be
    // had; nothing is left listening then.
    bool Start(std::string& error);
    void Run();
    void Stop();

    std::uint16_t GamePort() const;
    std::uint16_t ListPort() const;
    std::uint16_t HttpPort() const;

    const ServerStats& Stats() const { return stats_; }
    void SetLogging(bool enabled) { log_.SetEnabled(enabled); }
    // Where the log goes (stderr by default); before Start.
    void SetLogDescriptor(int fd) { log_.SetDescriptor(fd); }
    const ServerLog& Log() const { return log_; }

private:
    ServerConfig config_;
    ServerStats stats_;
    ServerLog log_;
    AccountBook accounts_;
    EventLoop loop_;
    std::unique_ptr<GameService> game_;
    std::unique_ptr<ListService> list_;
    std::unique_ptr<HttpService> http_;
};

// The accounts file shipped with the server's sources (testserver/accounts.txt).
std::string DefaultAccountsFile();
