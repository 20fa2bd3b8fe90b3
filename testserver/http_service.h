// The web service: a minimal HTTP/1.0 responder. One request per connection: the request
// must arrive within httpRequestTimeoutMs and within kMaxRequestBytes (request line and
// headers; a body is never read), is answered from the route table, and the connection
// closes once the answer has gone out.
#pragma once

#include "testserver/connection.h"
#include "testserver/http_routes.h"
#include "testserver/listener.h"
#include "testserver/server_config.h"
#include "testserver/server_stats.h"

#include <map>
#include <memory>
#include <string>

class HttpService {
public:
    static constexpr std::size_t kMaxRequestBytes = 8192;

    HttpService(EventLoop& loop, const ServerConfig& config, ServerStats& stats, HttpRoutes routes);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    bool Open(std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return listener_.Port(); }

private:
    class Client;

    void Accept(int fd);
    void OnClientClosed(Client& client);

    EventLoop& loop_;
    const ServerConfig& config_;
    ServerStats& stats_;
    HttpRoutes routes_;
    Listener listener_;
    std::map<Client*, std::unique_ptr<Client>> clients_;
};
