#include "testserver/connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// A packet this large, sent while nothing waits in the queue, is written at once.
constexpr std::size_t kWriteAtOnce = 4 * 1024;
// Reads per readiness report: one busy client cannot keep the loop from the others.
constexpr int kReadsPerTurn = 4;
// How long a closing connection waits for the client's own close after the last byte went,
// and how long it gives a client that does not read to take what is still queued.
constexpr std::chrono::milliseconds kLinger{1000};
constexpr std::chrono::milliseconds kFlushLimit{5000};

} // namespace

const char* CloseReasonName(CloseReason reason) {
    switch (reason) {
    case CloseReason::kPeerClosed:
        return "closed by the client";
    case CloseReason::kFailed:
        return "socket error";
    case CloseReason::kOutputOverflow:
        return "output queue full";
    case CloseReason::kProtocol:
        return "protocol error";
    case CloseReason::kTimeout:
        return "time-out";
    case CloseReason::kServer:
        return "closed by the server";
    case CloseReason::kFlushed:
        return "done";
    }
    return "?";
}

Connection::Connection(EventLoop& loop, int fd, std::size_t maxOutputBytes)
    : loop_(loop), fd_(fd), maxOutputBytes_(maxOutputBytes) {}

Connection::~Connection() {
    *alive_ = false;
    if (lingerTimer_) loop_.CancelTimer(lingerTimer_);
    if (fd_ < 0) return;
    loop_.Unwatch(fd_);
    close(fd_);
}

void Connection::Start(Handler& handler) {
    handler_ = &handler;
    if (fd_ < 0) return;
    loop_.Watch(fd_, POLLIN, [this](short revents) { OnReady(revents); });
}

bool Connection::Send(std::string_view bytes) {
    if (fd_ < 0 || closeWhenFlushed_) return false;
    if (QueuedBytes() + bytes.size() > maxOutputBytes_) {
        Close(CloseReason::kOutputOverflow);
        return false;
    }
    if (QueuedBytes() == 0 && bytes.size() >= kWriteAtOnce && !lingering_) {
        // A large packet that would go out alone anyway is written from where it is, not
        // copied into the queue first; only what the socket does not take is queued.
        const ssize_t put = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            Close(errno == EPIPE || errno == ECONNRESET ? CloseReason::kPeerClosed
                                                        : CloseReason::kFailed);
            return false;
        }
        if (put > 0) bytes.remove_prefix(static_cast<std::size_t>(put));
        if (bytes.empty()) return true;
    }
    out_.append(bytes.data(), bytes.size());
    ScheduleWrite();
    return true;
}

void Connection::ScheduleWrite() {
    if (writePending_) return;
    writePending_ = true;
    std::weak_ptr<bool> alive = alive_;
    loop_.Defer([this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        writePending_ = false;
        if (fd_ < 0) return;
        if (WriteQueued()) UpdateEvents();
    });
}

void Connection::SetReading(bool on) {
    if (paused_ == !on) return;
    paused_ = !on;
    UpdateEvents();
}

void Connection::CloseAfterFlush() {
    if (fd_ < 0) return;
    closeWhenFlushed_ = true;
    discarding_ = true;
    // A paused connection takes (and drops) input again, so the client's close is seen.
    paused_ = false;
    if (QueuedBytes() > 0 && !WriteQueued()) return;
    if (QueuedBytes() == 0) {
        FinishFlush();
    } else if (!lingerTimer_) {
        lingerTimer_ = loop_.StartTimer(kFlushLimit, [this] {
            lingerTimer_ = 0;
            Close(CloseReason::kTimeout);
        });
    }
    UpdateEvents();
}

void Connection::FinishFlush() {
    if (lingering_ || fd_ < 0) return;
    if (!reading_) {
        Close(CloseReason::kFlushed);
        return;
    }
    lingering_ = true;
    shutdown(fd_, SHUT_WR);
    if (lingerTimer_) loop_.CancelTimer(lingerTimer_);
    lingerTimer_ = loop_.StartTimer(kLinger, [this] {
        lingerTimer_ = 0;
        Close(CloseReason::kFlushed);
    });
}

void Connection::Close(CloseReason reason) {
    if (fd_ < 0) return;
    loop_.Unwatch(fd_);
    close(fd_);
    fd_ = -1;
    if (lingerTimer_) loop_.CancelTimer(lingerTimer_);
    lingerTimer_ = 0;
    out_.clear();
    outStart_ = 0;
    if (!handler_) return;
    std::weak_ptr<bool> alive = alive_;
    loop_.Defer([this, alive, reason] {
        if (alive.expired() || !*alive.lock()) return;
        handler_->OnClosed(*this, reason);
    });
}

void Connection::OnReady(short revents) {
    if (revents & POLLERR) {
        Close(CloseReason::kFailed);
        return;
    }
    if ((revents & POLLOUT) && !WriteQueued()) return;
    if (paused_) {
        // Hung up while nothing is read: the client is gone for good.
        if (revents & POLLHUP) Close(CloseReason::kPeerClosed);
    } else if (reading_ && (revents & (POLLIN | POLLHUP))) {
        ReadSome();
    } else if ((revents & POLLHUP) && fd_ >= 0) {
        Close(CloseReason::kPeerClosed);
    }
    if (fd_ >= 0) UpdateEvents();
}

void Connection::ReadSome() {
    unsigned char buffer[kReadChunk];
    for (int i = 0; i < kReadsPerTurn && reading_ && !paused_ && fd_ >= 0; ++i) {
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (!discarding_) handler_->OnReceived(*this, buffer, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof buffer) return;
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno != ECONNRESET) {
            Close(CloseReason::kFailed);
            return;
        }
        // The client is done sending; what is still queued for it goes out first.
        reading_ = false;
        if (QueuedBytes() == 0)
            Close(closeWhenFlushed_ ? CloseReason::kFlushed : CloseReason::kPeerClosed);
        else
            CloseAfterFlush();
        return;
    }
}

bool Connection::WriteQueued() {
    while (QueuedBytes() > 0) {
        const ssize_t put = send(fd_, out_.data() + outStart_, QueuedBytes(), MSG_NOSIGNAL);
        if (put > 0) {
            outStart_ += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close(errno == EPIPE || errno == ECONNRESET ? CloseReason::kPeerClosed
                                                    : CloseReason::kFailed);
        return false;
    }
    if (QueuedBytes() == 0) {
        out_.clear();
        outStart_ = 0;
        if (closeWhenFlushed_) {
            FinishFlush();
            return fd_ >= 0;
        }
    } else if (outStart_ > 64 * 1024 && outStart_ > out_.size() / 2) {
        out_.erase(0, outStart_);
        outStart_ = 0;
    }
    return true;
}

void Connection::UpdateEvents() {
    if (fd_ < 0) return;
    short events = 0;
    if (reading_ && !paused_) events |= POLLIN;
    if (QueuedBytes() > 0) events |= POLLOUT;
    loop_.SetEvents(fd_, events);
}
