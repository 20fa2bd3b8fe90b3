// A listening TCP socket on 127.0.0.1 that hands every accepted connection to a callback.
#pragma once

#include "testserver/event_loop.h"

#include <cstdint>
#include <functional>
#include <string>

class Listener {
public:
    // Receives the accepted descriptor (non-blocking, close-on-exec) and owns it from there.
    using AcceptCallback = std::function<void(int fd)>;

    explicit Listener(EventLoop& loop) : loop_(loop) {}
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and starts accepting. False with `error` set
    // when the port cannot be had.
    bool Open(std::uint16_t port, AcceptCallback onAccept, std::string& error);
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
