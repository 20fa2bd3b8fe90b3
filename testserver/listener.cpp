#include "testserver/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Accepts per readiness report: the queue is emptied, but a connect storm that never ends
// cannot keep the loop from the other descriptors.
constexpr int kAcceptsPerTurn = 8192;
// Out of descriptors: accepting pauses this long instead of spinning on a ready listener.
constexpr std::chrono::milliseconds kPauseWhenFull{100};

} // namespace

Listener::~Listener() {
    Close();
}

bool Listener::Open(std::uint16_t port, AcceptCallback onAccept, std::string& error, int backlog) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, backlog) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        Close();
        return false;
    }
    port_ = ntohs(address.sin_port);
    onAccept_ = std::move(onAccept);
    loop_.Watch(fd_, POLLIN, [this](short) { AcceptWaiting(); });
    return true;
}

void Listener::Close() {
    if (pause_) loop_.CancelTimer(pause_);
    pause_ = 0;
    if (fd_ < 0) return;
    loop_.Unwatch(fd_);
    close(fd_);
    fd_ = -1;
}

void Listener::AcceptWaiting() {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // Small commands and small answers in turn: waiting to fill a segment (Nagle)
            // against the peer's delayed acknowledgement would cost tens of milliseconds each.
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            onAccept_(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            loop_.SetEvents(fd_, 0);
            pause_ = loop_.StartTimer(kPauseWhenFull, [this] {
                pause_ = 0;
                loop_.SetEvents(fd_, POLLIN);
            });
        }
        return;
    }
}
