// A listening TCP socket on 127.0.0.1 that hands every accepted connection to a callback.
#pragma once

#include "testserver/event_loop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The listen backlog for a service that takes `connections` at once: all of them.
inline int BacklogFor(std::size_t connections) {
    return static_cast<int>(std::clamp<std::size_t>(connections, 16, 65535));
}

class Listener {
public:
    // Receives the accepted descriptor (non-blocking, close-on-exec) and owns it from there.
    using AcceptCallback = std::function<void(int fd)>;

    explicit Listener(EventLoop& loop) : loop_(loop) {}
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and starts accepting. False with `error` set
    // when the port cannot be had. `backlog`: the connections the kernel holds complete until
    // they are accepted (it may hold it to net.core.somaxconn); room for every connection the
    // service takes, so a burst of connects never waits for the client's SYN to be repeated.
    // Each time the socket is ready, every waiting connection is accepted.
    bool Open(std::uint16_t port, AcceptCallback onAccept, std::string& error,
              int backlog = kDefaultBacklog);

    static constexpr int kDefaultBacklog = 1024;
    void Close();

    // The port actually bound.
    std::uint16_t Port() const { return port_; }

private:
    void AcceptWaiting();

    EventLoop& loop_;
    AcceptCallback onAccept_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    EventLoop::TimerId pause_ = 0;
};
