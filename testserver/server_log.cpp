#include "testserver/server_log.h"

#include "testserver/event_loop.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

constexpr const char kPrefix[] = "testserver: ";

} // namespace

ServerLog::Budget::Budget() : lines_(kBurstLines), last_(std::chrono::steady_clock::now()) {}

bool ServerLog::Budget::Take() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    lines_ = std::min(kBurstLines, lines_ + seconds * kLinesPerSecond);
    if (lines_ >= 1) {
        lines_ -= 1;
        return true;
    }
    ++leftOut_;
    return false;
}

ServerLog::Scope::Scope(const ServerLog& log, Budget& budget) : log_(log), previous_(log.current_) {
    log_.current_ = &budget;
}

ServerLog::Scope::~Scope() {
    log_.current_ = previous_;
}

ServerLog::~ServerLog() {
    Attach(nullptr);
    // A last try, still without waiting.
    Flush();
}

void ServerLog::Attach(EventLoop* loop) const {
    if (watching_ && loop_) loop_->Unwatch(fd_);
    watching_ = false;
    loop_ = loop;
}

void ServerLog::Line(const std::string& text) const {
    if (!enabled_) return;
    if (current_ && !current_->Take()) {
        ++leftOut_;
        return;
    }
    Append(kPrefix + text + "\n");
}

void ServerLog::Summary(const std::string& who, const Budget& budget) const {
    if (!enabled_ || budget.LeftOut() == 0) return;
    Append(kPrefix + who + ": " + std::to_string(budget.LeftOut()) + " log lines left out\n");
}

void ServerLog::Append(const std::string& line) const {
    if (droppedUntold_ > 0) {
        const std::string told = std::string(kPrefix) + std::to_string(droppedUntold_) +
                                 " log lines dropped: the log did not take them\n";
        if (PendingBytes() + told.size() + line.size() > kMaxPendingBytes) {
            ++dropped_;
            ++droppedUntold_;
            Flush();
            return;
        }
        pending_ += told;
        droppedUntold_ = 0;
    }
    if (PendingBytes() + line.size() > kMaxPendingBytes) {
        ++dropped_;
        ++droppedUntold_;
        Flush();
        return;
    }
    pending_ += line;
    Flush();
}

void ServerLog::Flush() const {
    while (PendingBytes() > 0) {
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, 0) < 0) break;
        const bool gone = ready.revents & (POLLERR | POLLNVAL);
        if (!gone && !(ready.revents & POLLOUT)) break;
        // A pipe that reports room takes PIPE_BUF bytes without blocking; a socket is asked
        // not to block at all.
        const std::size_t count = std::min<std::size_t>(PendingBytes(), PIPE_BUF);
        ssize_t put = -1;
        if (!gone) {
            if (!notSocket_) {
                put = send(fd_, pending_.data() + sent_, count, MSG_DONTWAIT | MSG_NOSIGNAL);
                notSocket_ = put < 0 && errno == ENOTSOCK;
            }
            if (notSocket_) put = write(fd_, pending_.data() + sent_, count);
            if (put < 0 && errno == EINTR) continue;
        }
        if (put <= 0) {
            if (!gone && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // The log is gone (closed, broken pipe): nothing will ever take the lines.
            dropped_ += static_cast<std::uint64_t>(std::count(
                pending_.begin() + static_cast<std::ptrdiff_t>(sent_), pending_.end(), '\n'));
            pending_.clear();
            sent_ = 0;
            break;
        }
        sent_ += static_cast<std::size_t>(put);
    }
    if (PendingBytes() == 0) {
        pending_.clear();
        sent_ = 0;
    } else if (sent_ > kMaxPendingBytes) {
        pending_.erase(0, sent_);
        sent_ = 0;
    }
    const bool wait = PendingBytes() > 0 && loop_ != nullptr;
    if (wait == watching_ || !loop_) return;
    watching_ = wait;
    if (wait)
        loop_->Watch(fd_, POLLOUT, [this](short) { Flush(); });
    else
        loop_->Unwatch(fd_);
}
